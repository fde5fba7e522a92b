/*
 * Fills one driver-style tile from its asset and passes a click on to the listeners with the tile
 * as argument. Selection and price are drawn as the caller sets them; a click changes neither.
 */
#include "game/menu/DriverStyleButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/ContentStore.h"
#include "game/audio/AudioManager.h"
#include "game/hud/HudImages.h"
#include "game/hud/HudText.h"
#include "game/store/StoreUi.h"

namespace qx {

QE_REGISTER_COMPONENT(DriverStyleButton);

void DriverStyleButton::SetUp(std::shared_ptr<DriverStyle> asset) {
    driverStyle = std::move(asset);
    const std::string id = driverStyle ? driverStyle->name() : std::string();
    if (buttonName) {
        const std::string key = std::string("style") + "." + id;  // a text per look, its name without one
        buttonName->text = HudText::Get(key, id);
        buttonName->SetEnabled(true);
    }
    if (image) {
        // The style's face stands for it.
        std::string picture = "Textures/Driver/" + id + "/head";
        // rfind from position 0 tests the prefix, and 7 is its length: "Meshes/Driver/neon"
        // becomes "Textures/Driver/neon". Other head values keep the path built from the id.
        if (driverStyle && driverStyle->head.rfind("Meshes/", 0) == 0)
            picture = "Textures/" + driverStyle->head.substr(7);
        StoreUi::Picture(image.get(), picture, {120, 120});
        image->SetEnabled(true);
    }
    if (button) button->SetEnabled(true);
}

void DriverStyleButton::Selected(bool isSelected) {
    selected_ = isSelected;
    if (frame) frame->SetActive(isSelected);
    if (check) check->SetActive(isSelected);
    if (button) button->interactable = !isSelected;
}

void DriverStyleButton::SetPrice(int32_t price, bool owned) {
    // A price of 0 hides the tag even on a look that is not owned.
    if (priceTag) priceTag->SetActive(!owned && price > 0);
    if (priceText) priceText->text = std::to_string(price);
}

void DriverStyleButton::OnClick() {
    AudioManager::PlayClick();
    onSelected.Invoke(this);
}

}  // namespace qx
