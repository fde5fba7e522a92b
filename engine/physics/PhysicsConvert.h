#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include <box2d/box2d.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

// Conversions between the engine's types (degrees, glm) and Box2D's (radians).
namespace qe::phys {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

inline b2Vec2 ToB2(const glm::vec2& v) { return {v.x, v.y}; }
inline glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }

// Angle about z (radians) of a transform's world rotation.
inline float PlanarAngle(const Transform* t) {
    glm::vec3 r = t->rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(r.y, r.x);
}

inline glm::quat PlanarRotation(float radians) {
    return glm::angleAxis(radians, glm::vec3(0.0f, 0.0f, 1.0f));
}

inline b2Transform PlanarPose(const Transform* t) {
    glm::vec3 p = t->position();
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(PlanarAngle(t)));
}

// A body's rotational inertia about its centre of mass (Box2D reports it about the body origin).
inline float CentralInertia(const b2Body* b) {
    b2Vec2 c = b->GetLocalCenter();
    return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}

template <class T>
T* FromUserData(uintptr_t p) { return reinterpret_cast<T*>(p); }

}  // namespace qe::phys

namespace qe::phys {

// Drops points closer than Box2D's weld distance to the previous kept point.
inline std::vector<b2Vec2> WeldPoints(const std::vector<b2Vec2>& in, bool closed) {
    std::vector<b2Vec2> out;
    out.reserve(in.size());
    const float minSq = (4.0f * b2_linearSlop) * (4.0f * b2_linearSlop);
    for (const b2Vec2& p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!out.empty() && b2DistanceSquared(out.back(), p) <= minSq) continue;
        out.push_back(p);
    }
    if (closed)
        while (out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= minSq) out.pop_back();
    return out;
}

inline float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0.0f;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// A convex polygon shape of up to b2_maxPolygonVertices points, or null when
// the points enclose (almost) no area.
inline std::unique_ptr<b2Shape> MakeConvex(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> p = WeldPoints(points, true);
    if (p.size() < 3 || p.size() > static_cast<size_t>(b2_maxPolygonVertices)) return nullptr;
    if (std::fabs(SignedArea(p)) < 1e-5f) return nullptr;
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(p.data(), static_cast<int32>(p.size()));
    return shape;
}

}  // namespace qe::phys
