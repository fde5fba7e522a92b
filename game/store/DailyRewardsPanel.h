#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/online/DailyReward.h"
#include "game/store/DailyRewardCard.h"
#include "game/store/RewardsPanel.h"

namespace qx {

// The daily-reward calendar: the server's cards with today's highlighted and
// a collect button that gives today's reward. A reward is collected at most
// once per calendar day (UTC) on this device, even if the server offers it
// again.
class DailyRewardsPanel : public qe::Behaviour {
    QE_COMPONENT(DailyRewardsPanel)

    static constexpr const char* CollectedDayKey = "DailyRewardCollectedDay";

    // Opens the calendar under `parent` (over everything without one) when the
    // server client holds a daily reward not yet collected today; null otherwise.
    static DailyRewardsPanel* Open(qe::GameObject* parent);
    static DailyRewardsPanel* Current();
    // Whether a reward was collected on today's UTC date.
    static bool CollectedToday();

    void Collect();
    void OnEnable() override;
    void OnDisable() override;

    const std::optional<DailyReward>& reward() const { return dailyReward; }
    DailyRewardCard* todayCard() const { return today.get(); }

private:
    static int64_t Today();
    void Build();
    qe::Ref<qe::GameObject> smallCardsHolder;
    qe::Ref<qe::GameObject> largeCardHolder;
    qe::Ref<RewardsPanel> rewardsPanel;
    qe::Ref<qe::Button> collectButton;
    std::optional<DailyReward> dailyReward;
    qe::Ref<DailyRewardCard> today;
    bool collecting_ = false;
};

}  // namespace qx
