#pragma once
#include <string>

#include "game/level/LevelMap.h"

namespace qe {
class Scene;
}

namespace qx {

// Builds a level's scene from its map ("levels/<name>"): ground, start,
// finish and checkpoints with their celebrations, coins, fuel cans, signs
// and props, the camera, and the run controller that ties them together.
// A scene named like a level loads that level.
class LevelLoader {
public:
    // Makes every level map loadable as a scene of the same name.
    static void Register();
    static bool Exists(const std::string& name);
    // Reads and checks the map `text` of the level `name` and builds it into
    // `scene`, the scene being loaded. False, with the reason in `error`
    // ("<map>: ..."), when the map is refused; nothing of it is left then.
    static bool Load(qe::Scene& scene, const std::string& name, const std::string& text, std::string* error);
    // Builds the scene of `map` into the scene being loaded, unchecked.
    static void Build(qe::Scene& scene, const LevelMap& map);
};

}  // namespace qx
