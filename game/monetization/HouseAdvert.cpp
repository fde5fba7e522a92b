#include "game/monetization/HouseAdvert.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace qx {

QE_REGISTER_COMPONENT(HouseAdvert);

void HouseAdvert::Start() { started = qe::Time::unscaledTime(); }

float HouseAdvert::elapsed() const { return qe::Time::unscaledTime() - started; }

void HouseAdvert::Update() {
    if (elapsed() >= duration) Finish(qe::AdvertResult::Finished);
}

bool HouseAdvert::Skip() {
    if (!canSkip()) return false;
    Finish(qe::AdvertResult::Skipped);
    return true;
}

void HouseAdvert::Finish(qe::AdvertResult result) {
    if (done_) return;
    done_ = true;
    if (onFinish) onFinish(result);
    qe::Destroy(gameObject());
}

}  // namespace qx
