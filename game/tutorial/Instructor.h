#pragma once

namespace qx {

// The tutorial instructor. The tutorials count as completed once the player
// has completed as many levels as the remote configuration's tutorial length.
class Instructor {
public:
    static bool IsTutorialCompleted();
};

}  // namespace qx
