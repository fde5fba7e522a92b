#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/AdvertService.h"
#include "game/monetization/HouseAdvert.h"

namespace qx {

// The desktop advert provider: instead of an outside network's videos it
// shows the game's own promotional card (HouseAdvert), so every advert path
// of the game can be played and tested. Every placement is ready once the
// service is initialised and no advert is showing.
class HouseAdvertService final : public qe::AdvertService {
public:
    bool isSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode) override;
    void SetListener(qe::AdvertListener* listener) override { listener_ = listener; }
    bool isReady(const std::string& placement) const override;
    qe::AdvertPlacementState GetPlacementState(const std::string& placement) const override;
    void Show(const std::string& placement) override;

    // The advert showing now, or null.
    HouseAdvert* showing() const { return showing_.get(); }
    bool initialized() const { return initialized_; }

private:
    qe::AdvertListener* listener_ = nullptr;
    bool initialized_ = false;
    qe::Ref<HouseAdvert> showing_;
};

}  // namespace qx
