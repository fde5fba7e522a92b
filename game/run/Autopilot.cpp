#include "game/run/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/TerrainScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"

namespace qx {

namespace {
constexpr float kDegrees = 57.29578f;

float Wrap(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

// Tuning: chassis centre height that counts as airborne, the angle error the
// tilt tolerates, how far ahead (in seconds of spin) the air tilt looks, the
// top speed, and the speed allowed onto a steep drop.
constexpr float kAirHeight = 1.6f;
constexpr float kTiltTolerance = 10.0f;
constexpr float kSpinLead = 0.5f;
constexpr float kWheelieAngle = 28.0f;
constexpr float kStandAngle = 50.0f;
constexpr float kTopSpeed = 13.0f;
constexpr float kDropSpeed = 7.0f;
constexpr float kDropSlope = -32.0f;
// Under a rock ceiling a bounce at speed puts the driver's head into the rock:
// the speed allowed from `kCeilingLook` units plus 1.5 s of travel before one.
constexpr float kCeilingSpeed = 6.0f;
constexpr float kCeilingLook = 4.0f;
constexpr float kBrakeDip = 8.0f;
}  // namespace

void Autopilot::ReadGround() {
    ground_.clear();
    ceilings_.clear();
    for (TerrainScript* terrain : qe::FindObjectsOfType<TerrainScript>()) {
        if (terrain->points.size() < 2) continue;
        glm::vec3 origin = terrain->transform()->position();
        std::vector<glm::vec2> outline;
        outline.reserve(terrain->points.size());
        for (const glm::vec2& p : terrain->points) outline.push_back(p + glm::vec2(origin));
        if (terrain->ceiling) AddCeiling(std::move(outline));
        else AddGround(std::move(outline));
    }
}

void Autopilot::AddCeiling(std::vector<glm::vec2> outline) {
    if (outline.size() < 2) return;
    auto [lo, hi] = std::minmax_element(outline.begin(), outline.end(),
                                        [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    ceilings_.emplace_back(lo->x, hi->x);
}

bool Autopilot::CeilingNear(float from, float to) const {
    for (const auto& [left, right] : ceilings_)
        if (left <= to && right >= from) return true;
    return false;
}

void Autopilot::AddGround(std::vector<glm::vec2> outline) {
    if (outline.size() < 2) return;
    std::sort(outline.begin(), outline.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    ground_.push_back(std::move(outline));
}

float Autopilot::GroundHeight(float x) const {
    float best = noGround;
    for (const auto& outline : ground_) {
        if (x < outline.front().x || x > outline.back().x) continue;
        auto it = std::lower_bound(outline.begin(), outline.end(), x,
                                   [](const glm::vec2& p, float value) { return p.x < value; });
        if (it == outline.begin()) {
            best = std::max(best, it->y);
            continue;
        }
        const glm::vec2& b = *it;
        const glm::vec2& a = *(it - 1);
        float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 1.0f;
        best = std::max(best, a.y + (b.y - a.y) * t);
    }
    return best;
}

float Autopilot::GroundSlope(float x, float span) const {
    float left = GroundHeight(x - span * 0.5f);
    float right = GroundHeight(x + span * 0.5f);
    if (left == noGround || right == noGround) return 0.0f;
    return std::atan2(right - left, span) * kDegrees;
}

Autopilot::Controls Autopilot::Drive(const LevelManager& level) {
    Controls c;
    CarScript* car = level.carScript.get();
    qe::GameObject* chassis = car ? car->chassis.get() : nullptr;
    qe::Rigidbody2D* body = chassis ? chassis->GetComponent<qe::Rigidbody2D>() : nullptr;
    if (!body) {
        c.go = true;
        return c;
    }
    const glm::vec2 position = body->position();
    const glm::vec2 velocity = body->velocity();
    const float angle = Wrap(body->rotation());
    const float spin = body->angularVelocity();
    const bool extended = car->extendedControls;
    const float below = GroundHeight(position.x);
    const bool airborne = below == noGround || position.y - below > kAirHeight;
    // Braking (and reversing) is only used ahead of the start.
    const bool mayBrake = level.currentPosition > 1.0f;

    auto noseDown = [&] {
        if (extended) {
            c.tiltForwards = true;
        } else {
            c.go = false;
            c.stop = velocity.x > 1.0f;
        }
    };
    auto noseUp = [&] {
        if (extended) c.tiltBackwards = true;
        else c.go = true;
    };

    if (airborne) {
        // Match the slope where the flight comes down.
        glm::vec2 p = position, v = velocity;
        float target = GroundSlope(position.x);
        for (int i = 0; i < 60; ++i) {
            v += level.gravity * 0.05f;
            p += v * 0.05f;
            float h = GroundHeight(p.x);
            if (h != noGround && p.y - h < kAirHeight * 0.6f) {
                target = GroundSlope(p.x);
                break;
            }
        }
        float error = angle - target + spin * kSpinLead;
        c.go = extended;
        if (error > kTiltTolerance) noseDown();
        else if (error < -kTiltTolerance) noseUp();
        else if (!extended) c.go = false;
        return c;
    }

    // On the ground: full throttle unless the nose lifts, the speed is too
    // high, or a steep drop is coming.
    const float slope = GroundSlope(position.x + 0.5f);
    const float lift = angle - slope + spin * 0.15f;
    c.go = true;
    if (lift > kWheelieAngle) {
        c.go = false;
        if (extended) c.tiltForwards = true;
        // Stood up on the rear wheels and stalled: the brake's kick brings the nose down.
        else if (lift > kStandAngle && std::abs(velocity.x) < 1.0f) c.stop = true;
    } else if (lift < -kWheelieAngle && extended) {
        c.tiltBackwards = true;
    }
    const float speed = velocity.x;
    const float look = std::clamp(speed * 1.2f, 3.0f, 25.0f);
    bool drop = false;
    for (float d = 1.0f; d <= look; d += 1.0f)
        if (GroundHeight(position.x + d) != noGround && GroundSlope(position.x + d) < kDropSlope) drop = true;
    const bool roof = CeilingNear(position.x - 1.0f, position.x + kCeilingLook + speed * 1.5f);
    float limit = drop ? kDropSpeed : kTopSpeed;
    if (roof) limit = std::min(limit, kCeilingSpeed);
    if (speed > limit) {
        c.go = false;
        // Braking hard for a roof pitches the nose down: not while it already dips.
        c.stop = mayBrake && speed > limit + 2.0f && (!roof || lift > -kBrakeDip);
    }
    if (!mayBrake) c.stop = false;
    return c;
}

}  // namespace qx
