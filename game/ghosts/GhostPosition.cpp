#include "game/ghosts/GhostPosition.h"

#include <cmath>

namespace qx {
namespace {
// Far beyond any level, well inside the range of the integer conversion.
constexpr double kPoseLimit = 1e15;

int64_t Truncate(double value) {
    if (!std::isfinite(value)) return 0;
    if (value > kPoseLimit) value = kPoseLimit;
    if (value < -kPoseLimit) value = -kPoseLimit;
    return static_cast<int64_t>(value);  // truncates toward zero
}
}  // namespace

glm::vec3 GhostPosition::position() const {
    return {static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f, 0.0f};
}

float GhostPosition::rotation() const { return static_cast<float>(r); }

GhostPosition GhostPosition::FromPose(double worldX, double worldY, double zDegrees) {
    double angle = std::isfinite(zDegrees) ? std::fmod(zDegrees, 360.0) : 0.0;
    if (angle < 0) angle += 360.0;
    if (angle >= 360.0) angle = 0.0;
    return {Truncate(worldX * 100.0), Truncate(worldY * 100.0), static_cast<int64_t>(angle)};
}

GhostPosition operator-(const GhostPosition& a, const GhostPosition& b) {
    // Wrapped all the way into -180 to 179: a single +-360 step is not enough
    // once a reconstructed angle has run past -180 (after a full backward
    // flip), and a half-wrapped difference would send the ghost spinning the
    // long way round.
    int64_t r = (a.r - b.r) % 360;
    if (r < -180) r += 360;
    if (r >= 180) r -= 360;
    return {a.x - b.x, a.y - b.y, r};
}

GhostPosition operator+(const GhostPosition& a, const GhostPosition& b) {
    int64_t r = a.r + b.r;
    if (r < -360) r += 360;
    else if (r >= 360) r -= 360;
    return {a.x + b.x, a.y + b.y, r};
}

}  // namespace qx
