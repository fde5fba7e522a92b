/*
 * Creates a calendar card from a prefab and carries it through its states. Instantiate picks the
 * template and calls Setup, which derives the state from the card's day and today's. Collect
 * stores a callback that is released once, by the animation's end event or at once when nothing
 * can play.
 */
#include "game/store/DailyRewardCard.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"

namespace qx {

QE_REGISTER_COMPONENT(DailyRewardCard);

DailyRewardCard* DailyRewardCard::Instantiate(const DailyReward::Card& cardData, int32_t day, int32_t today,
                                              const std::string& size, qe::GameObject* parent) {
    // Checks existence first, so a kind without a template gives null and the fallback can be
    // tried.
    auto load = [](const std::string& path) {
        return qe::ContentStore::Exists(path) ? qe::ContentStore::LoadPrefab(path) : nullptr;
    };
    // The size is a folder prefix: "Daily Rewards/Small/" and "gift" make "Daily
    // Rewards/Small/gift".
    qe::GameObject* prefab = load(size + cardData.card);
    if (!prefab) prefab = load(size + FallbackKind);
    if (!prefab) {
        qe::Log::Warning("DailyRewardCard: no template for the card \"" + cardData.card + "\" in " + size);
        return nullptr;
    }
    qe::GameObject* go = qe::Instantiate(prefab, parent ? parent->transform() : nullptr);
    if (!go) return nullptr;
    auto* card = go->GetComponent<DailyRewardCard>();
    if (!card) card = go->GetComponentInChildren<DailyRewardCard>(true);
    if (card) card->Setup(cardData, day, today);
    return card;
}

// With today at 3, day 2 is collected, day 3 highlighted, and day 4 gets an empty state that
// leaves the animator at its default.
void DailyRewardCard::Setup(const DailyReward::Card& card, int32_t day, int32_t today) {
    if (day == today) state_ = "highlighted";
    else if (day < today) state_ = "collected";
    else state_.clear();
    if (animator && !state_.empty()) animator->Play(state_);
    if (number) number->text = std::to_string(day);
    if (amount) amount->text = std::to_string(card.amount);
}

void DailyRewardCard::OnEnable() {
    // An animator enabled after Setup starts over at its default state.
    if (animator && !state_.empty() && !collectCallback) animator->Play(state_);
}

void DailyRewardCard::Start() { OnEnable(); }

void DailyRewardCard::Collect(std::function<void()> callback) {
    collectCallback = std::move(callback);
    // Set before playing, so a later enable shows the card as collected.
    state_ = "collected";
    if (animator && animator->controller && gameObject()->activeInHierarchy()) animator->Play("collect");
    else OnCollectAnimationEnded();  // nothing to play: done at once
}

void DailyRewardCard::OnCollectAnimationEnded() {
    // The member is emptied before the call, so a repeated end event does nothing and the callback
    // may itself start a new Collect.
    auto done = std::move(collectCallback);
    collectCallback = nullptr;
    if (done) done();
}

void DailyRewardCard::OnAnimationEvent(const qe::AnimationEvent& e) {
    if (e.functionName == "OnCollectAnimationEnded") OnCollectAnimationEnded();
}

void DailyRewardCard::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, animator);
    QE_FIELD(v, number);
    QE_FIELD(v, amount);
}

}  // namespace qx
