/*
 * Logs an error for a level without a world or an identifier, changing nothing.
 */
#include "game/core/Level.h"

#include "engine/core/Log.h"

namespace qx {

void Level::OnLoaded() {
    if (!world) qe::Log::Error("Level \"" + contentPath + "\" has no world");
    if (identifier.empty()) qe::Log::Error("Level \"" + contentPath + "\" has no identifier");
}

}  // namespace qx
