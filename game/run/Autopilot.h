#pragma once
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace qx {

class LevelManager;

// A simple driver for headless runs: holds the throttle, keeps the chassis
// roughly parallel to the ground below (in the air and on slopes), eases off
// before steep drops and over-speed, and never brakes behind the start. It
// reads the ground outline of the loaded level and the vehicle's chassis, and
// answers with the four HUD controls.
class Autopilot {
public:
    struct Controls {
        bool go = false;
        bool stop = false;
        bool tiltForwards = false;
        bool tiltBackwards = false;
    };

    // Reads the outlines of the level's ground pieces and where its ceilings hang.
    void ReadGround();
    // Adds one ground outline in world space, ordered left to right.
    void AddGround(std::vector<glm::vec2> outline);
    // Adds a ceiling's outline in world space; only its extent along x is kept.
    void AddCeiling(std::vector<glm::vec2> outline);
    // Whether a ceiling hangs anywhere over [from, to].
    bool CeilingNear(float from, float to) const;
    // Height of the highest ground at `x`; `noGround` when there is none.
    float GroundHeight(float x) const;
    // Ground slope around `x` in degrees (positive uphill to the right).
    float GroundSlope(float x, float span = 1.5f) const;

    // The controls for this frame.
    Controls Drive(const LevelManager& level);

    static constexpr float noGround = -1.0e9f;

private:
    std::vector<std::vector<glm::vec2>> ground_;
    std::vector<std::pair<float, float>> ceilings_;  // left and right end of each ceiling
};

}  // namespace qx
