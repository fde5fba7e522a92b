/*
 * Passes the level on to HudText, which makes the name.
 */
#include "game/menu/LevelName.h"

#include "game/hud/HudText.h"

namespace qx {

std::string LevelName::GetLevelName(const Level& level) { return HudText::LevelName(level); }

}  // namespace qx
