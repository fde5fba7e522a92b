#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace qx {

// A vehicle pose in ghost units: x and y in hundredths of a world unit, r in
// whole degrees. Recorder and player use the same arithmetic, so their
// reconstructions of a recording are identical.
struct GhostPosition {
    int64_t x = 0;
    int64_t y = 0;
    int64_t r = 0;

    // (x / 100, y / 100, 0) in world units.
    glm::vec3 position() const;
    // r in degrees.
    float rotation() const;

    // The pose of a body at world (worldX, worldY) turned by zDegrees: the
    // coordinates times 100 and the angle (taken into 0 to 360) truncated
    // toward zero. Non-finite or absurdly large input is pinned to a bounded
    // value so the integer conversion stays defined.
    static GhostPosition FromPose(double worldX, double worldY, double zDegrees);

    // Difference: x and y subtract, r is wrapped into -180 to 179.
    friend GhostPosition operator-(const GhostPosition& a, const GhostPosition& b);
    // Sum: x and y add, r is brought back once into -360 to 359 (never into 0 to 359).
    friend GhostPosition operator+(const GhostPosition& a, const GhostPosition& b);
    friend bool operator==(const GhostPosition&, const GhostPosition&) = default;
};

}  // namespace qx
