/*
 * Fills one headgear tile from its asset, draws the selection and price it is told to, and passes
 * a click on to the listeners with the tile as argument. A click leaves the tile as it is;
 * Selected has to be called to mark it.
 */
#include "game/menu/HeadgearButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/audio/AudioManager.h"
#include "game/hud/HudImages.h"
#include "game/hud/HudText.h"
#include "game/store/StoreUi.h"

namespace qx {

QE_REGISTER_COMPONENT(HeadgearButton);

void HeadgearButton::SetUp(std::shared_ptr<Headgear> asset) {
    headgear = std::move(asset);
    const std::string id = headgear ? headgear->name() : std::string();
    if (buttonName) {
        const std::string key = std::string("headgear") + "." + id;  // a text per hat, its name without one
        buttonName->text = HudText::Get(key, id);
        buttonName->SetEnabled(true);
    }
    if (image) {
        // The hat's own picture; "no hat" shows an empty ring.
        std::string picture;
        // A missing asset, hat object, sprite renderer, sprite or texture leaves picture empty.
        if (qe::GameObject* hat = headgear ? headgear->headgear.get() : nullptr)
            if (auto* sprite = hat->GetComponentInChildren<qe::SpriteRenderer>(true))
                if (sprite->sprite && sprite->sprite->texture) picture = sprite->sprite->texture->name();
        // An empty name skips the call, and a picture that can't be set ends in the same ring,
        // drawn at 35% opacity.
        if (picture.empty() || !StoreUi::Picture(image.get(), picture, {130, 100})) {
            HudImages::SetSprite(image.get(), std::string("hud:ring"));
            image->color = {1, 1, 1, 0.35f};
        }
        image->SetEnabled(true);
    }
    if (button) button->SetEnabled(true);
}

void HeadgearButton::Selected(bool isSelected) {
    selected_ = isSelected;
    if (frame) frame->SetActive(isSelected);
    if (check) check->SetActive(isSelected);
    // The chosen tile can't be pressed again until Selected(false) clears it.
    if (button) button->interactable = !isSelected;
}

void HeadgearButton::SetPrice(int32_t price, bool owned) {
    if (priceTag) priceTag->SetActive(!owned && price > 0);
    if (priceText) priceText->text = std::to_string(price);
}

void HeadgearButton::OnClick() {
    AudioManager::PlayClick();
    onSelected.Invoke(this);
}

}  // namespace qx
