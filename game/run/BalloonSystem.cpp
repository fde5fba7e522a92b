/*
 * Plays the cheering, if set, on each call and starts one coroutine that walks through
 * balloonsScript, popping a balloon per step with confetti and a firework sound. count is the
 * index of the current balloon and also, with bursting_, the guard against a second run.
 */
#include "game/run/BalloonSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "game/run/BalloonScript.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(BalloonSystem);

void BalloonSystem::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, confetti);
    QE_FIELD(v, sfxFireworks);
    QE_FIELD(v, sfxCheering);
    QE_FIELD(v, balloonsScript);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, count);
    QE_FIELD(v, delay);
    QE_FIELD(v, confettiLifetime);
}

void BalloonSystem::Celebrate() {
    if (sfxCheering && levelManager) levelManager->PlaySfxClip(sfxCheering, 1);
    // The first burst waits with the count at 0: a call then must not start a second sequence.
    if (count <= 0 && !bursting_) {
        bursting_ = gameObject()->activeInHierarchy();  // an inactive object cannot start it
        StartCoroutine(Burst());
    }
}

qe::Routine BalloonSystem::Burst() {
    for (;;) {
        // From the default -1 the first pass gives 0; three balloons use 0, 1 and 2, and the run
        // ends at 3.
        ++count;
        if (count >= static_cast<int32_t>(balloonsScript.size())) co_return;
        co_await qe::WaitForSeconds{delay};
        auto& balloon = balloonsScript[static_cast<size_t>(count)];
        if (balloon) {
            if (qe::GameObject* tpl = confetti.get()) {
                qe::GameObject* burst = qe::Instantiate(tpl);
                burst->transform()->SetPosition(balloon->Position());
                qe::Destroy(burst, confettiLifetime);
            }
            if (sfxFireworks && levelManager) levelManager->PlaySfxClip(sfxFireworks, 1);
            balloon->DestroyBalloon();
        }
        // The configured delay applies only before the first balloon; later gaps are random.
        delay = qe::Random::Range(0.1f, 0.25f);
    }
}

}  // namespace qx
