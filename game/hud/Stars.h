#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "game/core/Level.h"
#include "game/core/PlayerState.h"
#include "game/hud/Star.h"

namespace qx {

// The three-star row of a level: what each star asks for, which stars a ride
// or the best score earned, and newly earned stars popping in one after the
// other (in real time, so it also runs while the game is paused).
class Stars : public qe::Behaviour {
    QE_COMPONENT(Stars)

    qe::Ref<Star> star1;
    qe::Ref<Star> star2;
    qe::Ref<Star> star3;
    std::vector<std::shared_ptr<qe::AudioClip>> audioClips;
    float delay = 0.5f;
    int32_t clipCounter = 0;

    void Prepare(const std::shared_ptr<Level>& level, const std::optional<PlayerState::Score>& score);
    void Show(const PlayerState::Score& score);
    void ShowAnimated(const PlayerState::Score& score, std::function<void()> callback);
    void OnAnimationEvent(int32_t tag);

    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Routine RunShowAnimated(PlayerState::Score score, std::function<void()> callback);
};

}  // namespace qx
