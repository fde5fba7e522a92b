/*
 * Drives the three stars of a level through their stages: Prepare clears them and writes what each
 * one asks for, then Show or ShowAnimated lights those the score earned. The animated way is a
 * coroutine that ends in the caller's callback, while animation events pick the sounds through the
 * shared clipCounter.
 */
#include "game/hud/Stars.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "game/audio/AudioManager.h"

namespace qx {

QE_REGISTER_COMPONENT(Stars);

void Stars::Prepare(const std::shared_ptr<Level>& level, const std::optional<PlayerState::Score>& score) {
    for (Star* s : {star1.get(), star2.get(), star3.get()})
        if (s) s->SetStarState(false, true);
    if (level) {
        // The distance goal is rounded down to whole units, so a length of 812.7 asks for 812.
        auto length = std::floor(level->length);
        if (level->last) {
            // The last level asks for two checkpoints and the finish; other levels ask for the
            // finish, a target time and coins.
            if (star1) star1->SetCheckpoint(static_cast<float>(level->checkpoint1));
            if (star2) star2->SetCheckpoint(static_cast<float>(level->checkpoint2));
            if (star3) star3->SetFinish(length);
        } else {
            if (star1) star1->SetFinish(length);
            if (star2) star2->SetTime(static_cast<float>(level->targetTime));
            if (star3) star3->SetCoins(level->coins);
        }
    }
    if (star1) star1->SetPreviousStarState(score && score->Star1);
    if (star2) star2->SetPreviousStarState(score && score->Star2);
    if (star3) star3->SetPreviousStarState(score && score->Star3);
}

void Stars::Show(const PlayerState::Score& score) {
    if (star1) star1->SetStarState(score.Star1, false);
    if (star2) star2->SetStarState(score.Star2, false);
    if (star3) star3->SetStarState(score.Star3, false);
}

void Stars::ShowAnimated(const PlayerState::Score& score, std::function<void()> callback) {
    if (!gameObject()->activeInHierarchy()) {
        // Nothing can animate on a hidden row: show the result and answer at once.
        Show(score);
        if (callback) callback();
        return;
    }
    StartCoroutine(RunShowAnimated(score, std::move(callback)));
}

// The score is taken by value because the coroutine outlives the caller's reference. Stars not
// earned are passed over without a pause: with delay 0.5, stars 1 and 3 pop at 0 and 0.5 s and the
// callback runs at 1.0 s. With no star earned it runs at once.
qe::Routine Stars::RunShowAnimated(PlayerState::Score score, std::function<void()> callback) {
    clipCounter = 0;
    bool shown = false;
    if (score.Star1) {
        if (star1) star1->SetStarState(true, true);
        shown = true;
    }
    if (score.Star2) {
        if (shown) co_await qe::WaitForSecondsRealtime{delay};
        if (star2) star2->SetStarState(true, true);
        shown = true;
    }
    if (score.Star3) {
        if (shown) co_await qe::WaitForSecondsRealtime{delay};
        if (star3) star3->SetStarState(true, true);
        shown = true;
    }
    if (!callback) co_return;
    if (shown) co_await qe::WaitForSecondsRealtime{delay};
    callback();
}

void Stars::OnAnimationEvent(int32_t) {
    if (audioClips.empty()) return;
    // The clips repeat in turn: with two clips, three events pick 0, 1 and 0.
    auto index = static_cast<size_t>(clipCounter) % audioClips.size();
    ++clipCounter;
    if (audioClips[index]) AudioManager::PlaySfxClip(audioClips[index], 1.0f);
}

void Stars::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, star1);
    QE_FIELD(v, star2);
    QE_FIELD(v, star3);
    QE_FIELD(v, audioClips);
    QE_FIELD(v, delay);
    QE_FIELD(v, clipCounter);
}

}  // namespace qx
