/*
 * Picks the caption of a world page and hides the page's levels and dots while the world is not
 * open. Awake chooses the text key, and OnLanguageChanged turns it into the caption and its
 * shadow.
 */
#include "game/menu/WorldHeader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/World.h"
#include "game/hud/HudText.h"
#include "game/online/ServerManager.h"

namespace qx {

QE_REGISTER_COMPONENT(WorldHeader);

void WorldHeader::Awake() {
    const auto& config = ServerManager::RemoteConfiguration();
    // A header without a world is treated like one that is coming soon.
    if (world && (!world->comingSoon || config.sneakPeek)) {
        key_ = "world." + world->identifier;
    } else {
        key_ = "comingSoon";
        if (levels) levels->SetActive(false);
        if (dots) dots->SetActive(false);
    }
    // The key is set first, so a language update from here on finds it filled.
    LocalizedBehaviour::Awake();
}

void WorldHeader::Start() {
    if (ServerManager::RemoteConfiguration().numberedWorlds) gameObject()->SetActive(false);
}

void WorldHeader::OnLanguageChanged() {
    std::string fallback = key_ == "comingSoon" ? "Coming soon" : world ? world->identifier : key_;
    std::string text = HudText::GetUpper(key_, fallback);
    if (captionText) captionText->text = text;
    if (captionShadow) captionShadow->text = text;
}

}  // namespace qx
