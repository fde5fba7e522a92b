#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/online/DailyReward.h"

namespace qx {

// The overlay that shows what the player has just received: coins or gems
// with their amount, or the santa look or hat.
class RewardsPanel : public qe::Behaviour {
    QE_COMPONENT(RewardsPanel)

    qe::Ref<qe::GameObject> coins;
    qe::Ref<qe::GameObject> gems;
    qe::Ref<qe::GameObject> hat;
    qe::Ref<qe::GameObject> santa;
    qe::Ref<qe::Text> amount;

    // Builds the overlay under `parent` (over everything without one) and
    // shows `items`; the panel is returned (already closing when nothing matched).
    static RewardsPanel* Open(const std::vector<DailyReward::Item>& items, qe::GameObject* parent);
    // Shows the first item this overlay can show; hides it when none can be.
    void Show(const std::vector<DailyReward::Item>& items, qe::GameObject* parent);
    void Hide();
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};

}  // namespace qx
