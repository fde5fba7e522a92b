#pragma once
#include <string>
#include "game/core/Level.h"

namespace qx {


// A level's display name: "F-2" with numbered worlds, else the world's
// localized name, a dash between no-break spaces, and the level's label.
class LevelName {
public:
    static std::string GetLevelName(const Level& level);
};

}  // namespace qx
