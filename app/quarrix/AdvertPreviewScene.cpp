// The game's own advert card on its own, for a look at it:
// quarrix --headless --scene AdvertPreview --frames 30 --screenshot ad.png
#include "engine/core/SceneManager.h"
#include "game/monetization/MonetizationManager.h"

namespace {

void BuildAdvertPreview(qe::Scene&) {
    qx::MonetizationManager::Initialize();
    qx::MonetizationManager::Show(qx::MonetizationManager::PlacementFreeGift);
}

}  // namespace

QE_REGISTER_SCENE("AdvertPreview", BuildAdvertPreview);
