#pragma once
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "game/online/DailyReward.h"

namespace qx {

// One day of the daily-reward calendar, made from a card template of its
// kind: today's card is highlighted, past days show as collected.
class DailyRewardCard : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(DailyRewardCard)

    static constexpr const char* Small = "Daily Rewards/Small/";
    static constexpr const char* Large = "Daily Rewards/Large/";
    static constexpr const char* FallbackKind = "gift";

    qe::Ref<qe::Animator> animator;
    qe::Ref<qe::Text> number;
    qe::Ref<qe::Text> amount;

    // The card made from the template of `size` + its kind (the "gift"
    // template when its kind has none) under `parent`; null without a template.
    static DailyRewardCard* Instantiate(const DailyReward::Card& cardData, int32_t day, int32_t today,
                                        const std::string& size, qe::GameObject* parent);
    void Setup(const DailyReward::Card& card, int32_t day, int32_t today);
    // Plays the collect animation; `callback` runs when it has ended.
    void Collect(std::function<void()> callback);
    void OnCollectAnimationEnded();
    void OnEnable() override;
    void Start() override;
    void OnAnimationEvent(const qe::AnimationEvent& e) override;
    void Fields(qe::FieldVisitor& v) override;

private:
    std::function<void()> collectCallback;
    std::string state_;
};

}  // namespace qx
