/*
 * Plays house adverts one at a time and passes their events to the listener. The reference to the
 * running advert doubles as the busy flag: while it is set, no placement is ready and Show reports
 * an error instead of opening a second card.
 */
#include "game/monetization/HouseAdvertService.h"

#include "engine/core/Log.h"

namespace qx {

void HouseAdvertService::Initialize(const std::string& gameId, bool testMode) {
    initialized_ = true;
    qe::Log::Info("House adverts ready (game " + gameId + (testMode ? ", test mode)" : ")"));
    if (listener_) listener_->OnAdvertReady("");
}

bool HouseAdvertService::isReady(const std::string&) const { return initialized_ && !showing_; }

// A placement that is busy with an advert reads as Waiting, the same as before initialisation.
qe::AdvertPlacementState HouseAdvertService::GetPlacementState(const std::string& placement) const {
    if (!initialized_) return qe::AdvertPlacementState::Waiting;
    return isReady(placement) ? qe::AdvertPlacementState::Ready : qe::AdvertPlacementState::Waiting;
}

void HouseAdvertService::Show(const std::string& placement) {
    if (!isReady(placement)) {
        if (listener_) listener_->OnAdvertError("House advert " + placement + " is not ready");
        return;
    }
    auto* go = qe::GameObject::Create("HouseAdvert");
    qe::DontDestroyOnLoad(go);
    auto* advert = go->AddComponent<HouseAdvert>();
    advert->placement = placement;
    advert->onFinish = [this, placement](qe::AdvertResult result) {
        // Cleared before the listener is told, so isReady() is true again inside OnAdvertFinish
        // and the listener can show another advert from there.
        showing_ = nullptr;
        if (listener_) listener_->OnAdvertFinish(placement, result);
    };
    showing_ = advert;
    if (listener_) listener_->OnAdvertStart(placement);
}

}  // namespace qx
