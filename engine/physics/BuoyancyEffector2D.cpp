/*
 * Floats, slows and carries colliders in a liquid with a level surface. Apply gathers the targets,
 * asks Submerged for the area and centroid below the surface, and turns those into forces.
 * Submerged adds up the fixtures through ClipPolygon and ClipCircle, which share one convention:
 * they add to area, to moment (area times centroid) and to whole, so a collider made of several
 * shapes needs one division at the end.
 */
#include "engine/physics/BuoyancyEffector2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

QE_REGISTER_COMPONENT(BuoyancyEffector2D);

using namespace phys;

namespace {

// Area and area-weighted centroid sum of a convex polygon clipped to y <= surface.
void ClipPolygon(const b2Vec2* v, int n, float surface, float& area, b2Vec2& moment, float& whole) {
    // An edge adds at most two points, its start and a crossing, so twice the vertex limit is
    // enough room.
    b2Vec2 clipped[2 * b2_maxPolygonVertices + 2];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const b2Vec2 a = v[i], b = v[(i + 1) % n];
        const bool inA = a.y <= surface, inB = b.y <= surface;
        if (inA) clipped[m++] = a;
        if (inA != inB) {
            // The ends lie on different sides, so the divisor cannot be zero. With the surface at
            // 0, a.y = -1 and b.y = 3, t is 1/4.
            float t = (surface - a.y) / (b.y - a.y);
            clipped[m++] = a + t * (b - a);
        }
    }
    auto add = [](const b2Vec2* p, int k, float& area, b2Vec2& moment) {
        // Splits the polygon into a fan of triangles around p[0] and sums their signed areas;
        // fewer than three points add nothing.
        for (int i = 1; i + 1 < k; ++i) {
            float tri = 0.5f * b2Cross(p[i] - p[0], p[i + 1] - p[0]);
            area += tri;
            moment += (tri / 3.0f) * (p[0] + p[i] + p[i + 1]);
        }
    };
    float ignoredArea = 0.0f;
    b2Vec2 ignored(0, 0);
    add(v, n, ignoredArea, ignored);
    whole += std::fabs(ignoredArea);
    float a = 0.0f;
    b2Vec2 mo(0, 0);
    if (m >= 3) add(clipped, m, a, mo);
    // Clockwise corners give a negative area. Area and moment change sign together, which leaves
    // their quotient, the centroid, where it was.
    if (a < 0.0f) {
        a = -a;
        mo = -mo;
    }
    area += a;
    moment += mo;
}

// The part of a circle below y = surface: a circular segment.
void ClipCircle(b2Vec2 c, float r, float surface, float& area, b2Vec2& moment, float& whole) {
    whole += b2_pi * r * r;
    float h = surface - (c.y - r);  // depth of the bottom below the surface
    if (h <= 0.0f) return;
    if (h >= 2.0f * r) {
        area += b2_pi * r * r;
        moment += (b2_pi * r * r) * c;
        return;
    }
    // The clamp keeps rounding from pushing the argument outside the domain of acos. For r = 1
    // with the centre on the surface, h is 1, theta is pi and the area below is pi/2.
    float theta = 2.0f * std::acos(std::clamp((r - h) / r, -1.0f, 1.0f));  // central angle of the segment
    float a = 0.5f * r * r * (theta - std::sin(theta));
    // For a very thin segment theta minus its sine can round to zero; leaving here avoids dividing
    // by it below. In the half-circle case d comes to 4/(3 pi), about 0.42.
    if (a <= 0.0f) return;
    float s = std::sin(0.5f * theta);
    float d = 4.0f * r * s * s * s / (3.0f * (theta - std::sin(theta)));  // centroid below the centre
    area += a;
    moment += a * b2Vec2(c.x, c.y - d);
}

}  // namespace

float BuoyancyEffector2D::SurfaceY() const {
    // Only the height of this one point is used, so turning the object can raise or lower the
    // surface but never tilts it.
    glm::vec3 p = transform()->TransformPoint({0.0f, surfaceLevel, 0.0f});
    return p.y;
}

float BuoyancyEffector2D::Submerged(const Collider2D* collider, float surface, glm::vec2& centroid, float* wholeArea) {
    float area = 0.0f, whole = 0.0f;
    b2Vec2 moment(0, 0);
    for (b2Fixture* f : collider->fixtures()) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            auto* circle = static_cast<const b2CircleShape*>(shape);
            ClipCircle(b2Mul(xf, circle->m_p), circle->m_radius, surface, area, moment, whole);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            b2Vec2 v[b2_maxPolygonVertices];
            // Corners are taken to world space first, because the surface is a world height and
            // the body may be rotated.
            for (int i = 0; i < poly->m_count; ++i) v[i] = b2Mul(xf, poly->m_vertices[i]);
            ClipPolygon(v, poly->m_count, surface, area, moment, whole);
        }
    }
    if (wholeArea) *wholeArea = whole;
    // With nothing submerged the centroid is a placeholder (0, 0); check the returned area before
    // using it.
    centroid = area > 0.0f ? ToGlm((1.0f / area) * moment) : glm::vec2(0.0f);
    return area;
}

void BuoyancyEffector2D::Apply(PhysicsWorld& world, float) {
    CollectTargets(targets_);
    if (targets_.empty()) return;
    const float surface = SurfaceY();
    const b2Vec2 g = ToB2(world.gravity());
    const float flow = flowAngle * kDegToRad;
    const b2Vec2 flowForce = flowMagnitude * b2Vec2(std::cos(flow), std::sin(flow));
    // The forces are worked out per collider, so a body with two submerged colliders receives two
    // sets, each scaled by that collider's own fraction.
    for (Collider2D* c : targets_) {
        Rigidbody2D* rb = c->attachedRigidbody();
        b2Body* b = rb ? rb->body() : nullptr;
        if (!b) continue;
        glm::vec2 centroid;
        float whole = 0.0f;
        const float area = Submerged(c, surface, centroid, &whole);
        if (area <= 0.0f || whole <= 0.0f) continue;
        const float fraction = std::min(1.0f, area / whole);
        const b2Vec2 at = ToB2(centroid);
        // Lift opposes gravity: density 2, area 0.5 and gravity (0, -10) give (0, 10). Acting at
        // the centroid rather than the centre of mass, it can also turn the body.
        b->ApplyForce(-(density * area) * g, at, true);
        if (linearDrag != 0.0f)
            b->ApplyForce(-(linearDrag * fraction * b->GetMass()) * b->GetLinearVelocityFromWorldPoint(at), at, true);
        if (angularDrag != 0.0f)
            b->ApplyTorque(-angularDrag * fraction * CentralInertia(b) * b->GetAngularVelocity(), true);
        if (flowMagnitude != 0.0f) b->ApplyForce(fraction * flowForce, at, true);
    }
}

void BuoyancyEffector2D::Fields(FieldVisitor& v) {
    Effector2D::Fields(v);
    QE_FIELD(v, surfaceLevel);
    QE_FIELD(v, density);
    QE_FIELD(v, linearDrag);
    QE_FIELD(v, angularDrag);
    QE_FIELD(v, flowAngle);
    QE_FIELD(v, flowMagnitude);
}

}  // namespace qe
