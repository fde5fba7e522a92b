#include "game/store/DailyRewardCard.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"

namespace qx {

QE_REGISTER_COMPONENT(DailyRewardCard);

DailyRewardCard* DailyRewardCard::Instantiate(const DailyReward::Card& cardData, int32_t day, int32_t today,
                                              const std::string& size, qe::GameObject* parent) {
    qe::GameObject* prefab = qe::ContentStore::LoadPrefab(size + cardData.card);
    if (!prefab) prefab = qe::ContentStore::LoadPrefab(size + FallbackKind);
    if (!prefab) {
        qe::Log::Warning("DailyRewardCard: no template for the card \"" + cardData.card + "\" in " + size);
        return nullptr;
    }
    qe::GameObject* go = qe::Instantiate(prefab, parent ? parent->transform() : nullptr);
    if (!go) return nullptr;
    auto* card = go->GetComponentInChildren<DailyRewardCard>();
    if (card) card->Setup(cardData, day, today);
    return card;
}

void DailyRewardCard::Setup(const DailyReward::Card& card, int32_t day, int32_t today) {
    if (animator) {
        if (day == today) animator->Play("highlighted");
        else if (day < today) animator->Play("collected");
    }
    if (number) number->text = std::to_string(day);
    if (amount) amount->text = std::to_string(card.amount);
}

void DailyRewardCard::Collect(std::function<void()> callback) {
    collectCallback = std::move(callback);
    if (animator && animator->controller && gameObject()->activeInHierarchy()) animator->Play("collect");
    else OnCollectAnimationEnded();  // nothing to play: done at once
}

void DailyRewardCard::OnCollectAnimationEnded() {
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
