#pragma once

namespace qe {
class Camera;
}

namespace qx {

// The scenery behind the main menu: sky, two rows of rolling hills, woods
// and meadows along the way the menu camera pans as the world pages move.
class MenuBackdrop {
public:
    // Builds the scenery and returns the camera that draws it.
    static qe::Camera* Build();
};

}  // namespace qx
