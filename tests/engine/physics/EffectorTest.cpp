#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BuoyancyEffector2D.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {

constexpr float Dt = 0.02f;
constexpr float G = 9.81f;

class EffectorTest : public EngineFixture {
protected:
    // A trigger zone used by an effector of type E, 20 x 20 around `center`.
    template <class E>
    E* MakeZone(glm::vec2 center = {0, 0}, glm::vec2 size = {20, 20}) {
        auto* go = MakeObject("Zone", center);
        auto* box = go->AddComponent<qe::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        box->SetUsedByEffector(true);
        return go->AddComponent<E>();
    }
    // A dynamic box without drag of its own, so the effector's forces are all
    // that changes its motion besides gravity.
    qe::Rigidbody2D* MakeBody(glm::vec2 pos, float mass, glm::vec2 size = {1, 1}) {
        qe::Rigidbody2D* rb = MakeBox("Body", pos, size);
        rb->SetMass(mass);
        rb->SetLinearDrag(0);
        rb->SetAngularDrag(0);
        return rb;
    }
};

TEST_F(EffectorTest, AreaForceAndDragMatchHandComputation) {
    struct Case {
        float zoneRotation, forceAngle;
        bool global;
        glm::vec2 force;  // expected force direction times magnitude 3
    };
    for (const Case& k : {Case{0, 90, false, {0, 3}}, Case{90, 90, false, {-3, 0}}, Case{90, 90, true, {0, 3}},
                          Case{0, 0, false, {3, 0}}}) {
        SCOPED_TRACE(testing::Message() << "zone at " << k.zoneRotation << ", angle " << k.forceAngle);
        auto* zone = MakeZone<qe::AreaEffector2D>();
        zone->transform()->SetEulerAngles({0, 0, k.zoneRotation});
        zone->forceAngle = k.forceAngle;
        zone->useGlobalAngle = k.global;
        zone->forceMagnitude = 3;
        zone->drag = 0.5f;
        zone->angularDrag = 1.0f;
        const float m = 2;
        qe::Rigidbody2D* body = MakeBody({0, 0}, m);
        body->SetVelocity({4, 1});
        body->SetAngularVelocity(2 * 57.29578f);
        Advance(1);  // the body is found inside the zone
        glm::vec2 v0 = body->velocity();
        float w0 = body->angularVelocity() / 57.29578f;
        Advance(1);
        // dv = dt (g + (F - drag m v) / m); dw = dt (-angularDrag w).
        glm::vec2 expected = v0 + Dt * (glm::vec2(0, -G) + (k.force - 0.5f * m * v0) / m);
        EXPECT_NEAR(body->velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(body->velocity().y, expected.y, 1e-4f);
        EXPECT_NEAR(body->angularVelocity() / 57.29578f, w0 - Dt * 1.0f * w0, 1e-4f);
        qe::DestroyImmediate(zone->gameObject());
        qe::DestroyImmediate(body->gameObject());
        Advance(1);
    }
}

TEST_F(EffectorTest, AreaForceActsOnlyInsideAndOnlyOnMaskedLayers) {
    auto* zone = MakeZone<qe::AreaEffector2D>({0, 0}, {4, 4});
    zone->forceAngle = 90;
    zone->forceMagnitude = 9.81f;  // cancels gravity for a 1 kg body
    qe::Rigidbody2D* inside = MakeBody({-1, 0}, 1);
    qe::Rigidbody2D* outside = MakeBody({10, 0}, 1);
    qe::Rigidbody2D* masked = MakeBody({1.5f, 0}, 1);
    masked->gameObject()->SetLayer(5);
    zone->useColliderMask = true;
    zone->colliderMask = ~(1u << 5);
    Advance(20);
    EXPECT_NEAR(inside->velocity().y, -G * Dt, 1e-4f);  // only the step before it was found inside
    EXPECT_NEAR(outside->velocity().y, -G * 20 * Dt, 1e-3f);
    EXPECT_LT(masked->velocity().y, -3.0f);  // fell out of the zone under gravity alone

    // A zone given its collider after it started pushes from then on, and
    // stops once the collider goes.
    auto* late = MakeObject("Late", {30, 0})->AddComponent<qe::AreaEffector2D>();
    late->forceAngle = 90;
    late->forceMagnitude = 9.81f;
    qe::Rigidbody2D* held = MakeBody({30, 0}, 1);
    Advance(5);
    EXPECT_NEAR(held->velocity().y, -G * 5 * Dt, 1e-3f) << "no collider yet";
    auto* box = late->gameObject()->AddComponent<qe::BoxCollider2D>();
    box->SetSize({20, 20});
    box->SetIsTrigger(true);
    box->SetUsedByEffector(true);
    Advance(5);
    const float v = held->velocity().y;
    Advance(5);
    EXPECT_NEAR(held->velocity().y, v, 1e-4f) << "held up";
    qe::DestroyImmediate(box);
    Advance(5);
    EXPECT_NEAR(held->velocity().y, v - G * 5 * Dt, 1e-3f) << "falling again";
}

TEST_F(EffectorTest, SubmergedAreaAndCentroidOfCirclesAndBoxes) {
    auto* ball = MakeBall("Ball", {0, 0}, 1.0f);
    ball->SetGravityScale(0);
    auto* box = MakeBox("Box", {5, 0}, {2, 1});
    box->SetGravityScale(0);
    box->transform()->SetEulerAngles({0, 0, 0});
    Advance(1);
    const float pi = 3.14159265f;
    struct Case {
        qe::Rigidbody2D* body;
        float surface, area;
        glm::vec2 centroid;
    };
    // Circle r = 1 cut at depth h = 0.5: angle 2 acos(0.5) = 2pi/3, area (theta - sin theta) / 2,
    // centroid 4 sin^3(theta/2) / (3 (theta - sin theta)) = 0.7050 below the centre.
    const float theta = 2 * pi / 3;
    const float segment = 0.5f * (theta - std::sin(theta));
    for (const Case& k : {Case{ball, 2.0f, pi, {0, 0}}, Case{ball, 0.0f, pi / 2, {0, -4 / (3 * pi)}},
                          Case{ball, -0.5f, segment, {0, -0.7050f}}, Case{ball, -1.5f, 0, {0, 0}},
                          Case{box, 0.0f, 1.0f, {5, -0.25f}}, Case{box, 0.25f, 1.5f, {5, -0.125f}},
                          Case{box, 9.0f, 2.0f, {5, 0}}}) {
        SCOPED_TRACE(testing::Message() << k.body->gameObject()->name << " under " << k.surface);
        glm::vec2 c;
        float whole = 0;
        float a = qe::BuoyancyEffector2D::Submerged(k.body->GetComponent<qe::Collider2D>(), k.surface, c, &whole);
        EXPECT_NEAR(a, k.area, 1e-3f);
        EXPECT_NEAR(whole, k.body == ball ? pi : 2.0f, 1e-3f);
        if (k.area > 0) {
            EXPECT_NEAR(c.x, k.centroid.x, 1e-3f);
            EXPECT_NEAR(c.y, k.centroid.y, 1e-3f);
        }
    }
}

TEST_F(EffectorTest, BuoyancyDragAndFlowMatchHandComputation) {
    // Surface at the zone's local y 1 = world y 0; a 1 x 1 box half under.
    auto* liquid = MakeZone<qe::BuoyancyEffector2D>({0, -1}, {20, 2});
    liquid->surfaceLevel = 1;
    liquid->density = 1.5f;
    liquid->linearDrag = 0.8f;
    liquid->angularDrag = 0.6f;
    liquid->flowAngle = 0;
    liquid->flowMagnitude = 0.4f;
    const float m = 0.5f;
    qe::Rigidbody2D* body = MakeBody({0, 0}, m);
    body->SetVelocity({2, 0});
    body->SetAngularVelocity(1 * 57.29578f);
    Advance(1);
    // Keep the depth exactly half a unit for the measured step.
    body->SetPosition({body->position().x, 0});
    body->SetRotation(0);
    glm::vec2 v0 = body->velocity();
    float w0 = body->angularVelocity() / 57.29578f;
    Advance(1);
    // Area 0.5 (fraction 0.5), centroid 0.25 below the centre. The drag acts on
    // the velocity at the centroid, v + w x r = (vx + 0.25 w, vy), and off the
    // centre it turns the box as well: torque r x F with r = (0, -0.25).
    const float area = 0.5f, f = 0.5f;
    glm::vec2 vc{v0.x + 0.25f * w0, v0.y};
    glm::vec2 dragF = -0.8f * f * m * vc;
    glm::vec2 force = glm::vec2(0, 1.5f * area * G) + dragF + glm::vec2(0.4f * f, 0);
    glm::vec2 expected = v0 + Dt * (glm::vec2(0, -G) + force / m);
    EXPECT_NEAR(body->velocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(body->velocity().y, expected.y, 1e-4f);
    const float inertia = m * (1 + 1) / 12.0f;
    const float torque = -0.6f * f * inertia * w0 + (0.0f * dragF.y - (-0.25f) * (dragF.x + 0.4f * f));
    EXPECT_NEAR(body->angularVelocity() / 57.29578f, w0 + Dt * torque / inertia, 1e-3f);
}

TEST_F(EffectorTest, ALighterBoxFloatsAtItsEquilibriumDepth) {
    // Density 2, a 1 x 1 box of mass 1: it floats with half its area under.
    auto* liquid = MakeZone<qe::BuoyancyEffector2D>({0, -5}, {20, 10});
    liquid->surfaceLevel = 5;
    liquid->density = 2;
    liquid->linearDrag = 6;
    qe::Rigidbody2D* body = MakeBody({0, 2}, 1);
    // A heavier one sinks.
    qe::Rigidbody2D* heavy = MakeBody({3, 2}, 3);
    Advance(500);
    EXPECT_NEAR(body->position().y, 0.0f, 0.02f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.02f);
    // Fully under, it sinks at the speed where drag balances weight less buoyancy:
    // 6 x 3 x v = 3 g - 2 g.
    EXPECT_LT(heavy->position().y, -3.0f);
    EXPECT_NEAR(heavy->velocity().y, -(3 * G - 2 * G) / (6 * 3), 0.01f);
}

}  // namespace
