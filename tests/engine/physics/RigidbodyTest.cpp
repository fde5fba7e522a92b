/*
 * Checks how a rigidbody and its colliders behave in the running world: coming to rest, following
 * or overriding the transform, mass and inertia, forces, constraints, odd or unusable shapes,
 * one-way platforms, bounds, and refused input. Most tests place a body, advance by steps of 0.02
 * seconds and compare with values worked out by hand. Gravity scale is set to zero where the fall
 * would hide the effect being measured. Setters act at once on the component, while a transform
 * written by code reaches the body by the next step.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {
class RigidbodyTest : public EngineFixture {};
}  // namespace

TEST_F(RigidbodyTest, FallingBoxComesToRestOnEdgeAndTransformFollows) {
    MakeGround(0.0f);
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 3.0f});
    // The fall of 2.5 units takes about 0.7 of the 3 seconds, which leaves the box time to settle.
    Advance(150);
    EXPECT_NEAR(Pos(box->gameObject()).y, 0.5f, 0.03f);
    EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(box->rotation(), 0.0f, 0.5f);
}

TEST_F(RigidbodyTest, TwoSidedEdgeHoldsFromBelowToo) {
    MakeGround(0.0f);
    qe::Rigidbody2D* ball = MakeBall("Ball", {0.0f, -2.0f});
    ball->SetGravityScale(-1.0f);  // falls upward
    Advance(100);
    // The centre stops one radius below the edge.
    EXPECT_NEAR(Pos(ball->gameObject()).y, -0.5f, 0.03f);
}

TEST_F(RigidbodyTest, TransformMovedByCodeTeleportsTheBody) {
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f});
    box->SetGravityScale(0.0f);
    // The body has to exist and agree with the transform first, so that the write below is a
    // change to an object already simulated.
    Advance(2);
    box->transform()->SetPosition({7.0f, 4.0f, 3.0f});
    Advance(1);
    EXPECT_NEAR(box->position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(box->position().y, 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(box->transform()->position().z, 3.0f);  // depth is kept
}

TEST_F(RigidbodyTest, MassAndCentreOfMassAreTheAuthoredOnes) {
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f}, {2.0f, 1.0f});
    box->SetMass(5.0f);
    Advance(1);
    EXPECT_NEAR(box->body()->GetMass(), 5.0f, 1e-4f);
    // A 2 x 1 box of mass 5 has inertia 5 x 5 / 12, about 2.083. Both values follow the mass that
    // was set, not the collider's area.
    EXPECT_NEAR(box->inertia(), 5.0f * (4.0f + 1.0f) / 12.0f, 1e-3f);
    // Moving the centre by 0.5 would add m d^2 = 1.25 if the inertia were taken about the old
    // centre. The check below expects the same 2.083 as before.
    box->SetCenterOfMass({0.5f, 0.0f});
    EXPECT_NEAR(box->worldCenterOfMass().x, 0.5f, 1e-4f);
    EXPECT_NEAR(box->inertia(), 5.0f * (4.0f + 1.0f) / 12.0f, 1e-3f);  // about the new centre
    box->ResetCenterOfMass();
    EXPECT_NEAR(box->centerOfMass().x, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForcesImpulsesAndDegrees) {
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f});
    box->SetGravityScale(0.0f);
    box->SetMass(2.0f);
    Advance(1);
    box->AddForce({4.0f, 0.0f}, qe::ForceMode2D::Impulse);
    // No step has run yet: an impulse changes the velocity at once, by 4 / 2 = 2.
    EXPECT_NEAR(box->velocity().x, 2.0f, 1e-4f);
    box->SetAngularDrag(0.0f);
    box->SetAngularVelocity(90.0f);
    Advance(50);  // one second
    EXPECT_NEAR(box->rotation(), 90.0f, 0.5f);
    EXPECT_NEAR(box->transform()->eulerAngles().z, box->rotation(), 0.5f);
}

TEST_F(RigidbodyTest, FreezeRotationAndPositionConstraints) {
    MakeGround(0.0f);
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 3.0f});
    box->SetConstraints(qe::RigidbodyConstraints2D::FreezePositionY);
    box->SetVelocity({1.0f, 0.0f});
    // One second under gravity: y stays put while the sideways speed carries the box about one
    // unit.
    Advance(50);
    EXPECT_NEAR(box->position().y, 3.0f, 0.01f);
    EXPECT_GT(box->position().x, 0.8f);
    // This replaces the earlier constraints, so the box may fall again. Five steps drop it only
    // about 0.15, so it does not reach the ground, where a contact could disturb its spin.
    box->SetConstraints(qe::RigidbodyConstraints2D::FreezeRotation);
    box->SetAngularVelocity(0.0f);
    box->AddTorque(100.0f, qe::ForceMode2D::Impulse);
    Advance(5);
    EXPECT_NEAR(box->angularVelocity(), 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ConcavePolygonCollides) {
    MakeGround(0.0f);
    auto* go = MakeObject("L", {0.0f, 2.0f});
    // Box2D polygons are convex, so the L has to be made of several fixtures on this one body.
    auto* rb = go->AddComponent<qe::Rigidbody2D>();
    // An L shape: its lowest points are at local y = -1.
    go->AddComponent<qe::PolygonCollider2D>()->SetPoints(
        {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}});
    Advance(150);
    // With its base at local y = -1, the shape rests on the ground when its origin is at 1.
    EXPECT_NEAR(rb->position().y, 1.0f, 0.05f);
}

TEST_F(RigidbodyTest, DegenerateShapesAreSkippedNotFatal) {
    auto* go = MakeObject("Bad", {0.0f, 0.0f});
    go->AddComponent<qe::Rigidbody2D>();
    // Each shape fails in its own way: three points on one line, an edge whose two points
    // coincide, a circle without radius and a box without width.
    go->AddComponent<qe::PolygonCollider2D>()->SetPoints({{0, 0}, {1, 1}, {2, 2}});
    go->AddComponent<qe::EdgeCollider2D>()->SetPoints({{0, 0}, {0, 0}});
    go->AddComponent<qe::CircleCollider2D>()->SetRadius(0.0f);
    go->AddComponent<qe::BoxCollider2D>()->SetSize({0.0f, 3.0f});
    Advance(3);
    for (auto* c : go->GetComponents<qe::Collider2D>()) EXPECT_TRUE(c->fixtures().empty()) << c->TypeName();
    // The body still exists and has a mass of 1, although no collider gave it a shape.
    EXPECT_NEAR(go->GetComponent<qe::Rigidbody2D>()->body()->GetMass(), 1.0f, 1e-5f);
}

// A one-way platform holds what lands on its facing side and lets through
// what comes from the other side.
TEST_F(RigidbodyTest, OneWayPlatformBothOrientations) {
    struct Case {
        bool box;         // a thin box instead of an edge
        float offset;     // effector's rotational offset
        float startY;     // ball start
        float gravity;    // gravity scale (negative falls upward)
        bool held;
    };
    const Case cases[] = {
        {false, 0.0f, 2.0f, 1.0f, true},      // lands on top
        {false, 0.0f, -2.0f, -1.0f, false},   // rises through from below
        {false, 180.0f, -2.0f, -1.0f, true},  // ceiling holds from below
        {false, 180.0f, 2.0f, 1.0f, false},   // ceiling lets through from above
        {true, 0.0f, 2.0f, 1.0f, true},
        {true, 0.0f, -2.0f, -1.0f, false},
        {true, 180.0f, -2.0f, -1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.box << " offset " << c.offset << " start " << c.startY);
        qe::GameObject* platform = qxtest::MakeObject("Platform", {0.0f, 0.0f});
        qe::Collider2D* collider;
        if (c.box) {
            auto* box = platform->AddComponent<qe::BoxCollider2D>();
            box->SetSize({10.0f, 0.1f});
            collider = box;
        } else {
            auto* edge = platform->AddComponent<qe::EdgeCollider2D>();
            edge->SetPoints({{-5.0f, 0.0f}, {5.0f, 0.0f}});
            collider = edge;
        }
        // The platform effector only governs colliders that are marked for it.
        collider->SetUsedByEffector(true);
        platform->AddComponent<qe::PlatformEffector2D>()->SetRotationalOffset(c.offset);
        qe::Rigidbody2D* ball = MakeBall("Ball", {0.0f, c.startY}, 0.5f);
        ball->SetGravityScale(c.gravity);
        Advance(100);
        float y = ball->position().y;
        // The ball's radius is 0.5, and the thin box adds half its height, 0.05.
        float rest = c.box ? 0.55f : 0.5f;
        // The absolute value covers resting above and below alike. A ball let through starts 2
        // from the platform and ends far beyond it after two seconds, so more than 3 means it
        // passed.
        if (c.held) EXPECT_NEAR(std::fabs(y), rest, 0.05f);
        else EXPECT_GT(std::fabs(y), 3.0f);
        // Removed at once so that the next case does not meet this platform or ball at the same
        // place.
        qe::DestroyImmediate(platform);
        qe::DestroyImmediate(ball->gameObject());
    }
}

TEST_F(RigidbodyTest, BoundsOfSimulatedAndIdleColliders) {
    qe::Rigidbody2D* box = MakeBox("Box", {3.0f, 4.0f}, {2.0f, 1.0f});
    box->SetGravityScale(0.0f);
    auto* collider = box->GetComponent<qe::BoxCollider2D>();
    Advance(1);
    qe::Bounds2D b = collider->bounds();
    // The expected edges are the exact outline, 3 - 1 = 2 and 4 + 0.5 = 4.5. The tolerance leaves
    // no room for the skin Box2D puts round polygons.
    EXPECT_NEAR(b.min.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.max.y, 4.5f, 1e-4f);
    collider->SetEnabled(false);
    // With the collider disabled and no step run, the bounds have to follow the transform
    // directly. A quarter turn swaps the sides, 2 x 1 becoming 1 x 2.
    box->transform()->SetEulerAngles({0.0f, 0.0f, 90.0f});
    b = collider->bounds();  // from the outline in the object's pose
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center().x, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, GravityIsTheWorldsSetting) {
    auto& world = qe::PhysicsWorld::Get();
    world.SetGravity({0.0f, -20.0f});
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f});
    Advance(50);
    // 50 steps of 0.02 s at 20 units/s^2 give a speed of 20.
    EXPECT_NEAR(box->velocity().y, -20.0f, 0.5f);
    EXPECT_EQ(world.gravity(), glm::vec2(0.0f, -20.0f));
}

TEST_F(RigidbodyTest, NonFiniteInputIsRefused) {
    qe::Rigidbody2D* box = MakeBox("Box", {1.0f, 2.0f});
    box->SetGravityScale(0.0f);
    Advance(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    box->SetVelocity({nan, 0.0f});
    box->AddForce({0.0f, std::numeric_limits<float>::infinity()});
    box->AddTorque(nan);
    box->SetPosition({nan, nan});
    // Capture begins after the setter calls, so the error looked for below has to come from the
    // transform write.
    qe::LogCapture log;
    box->transform()->SetPosition({nan, 0.0f, 0.0f});
    Advance(2);
    // Exact comparison is possible because refused input leaves the values untouched and nothing
    // else acts on the box.
    EXPECT_EQ(box->position(), glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(box->velocity(), glm::vec2(0.0f));
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "non-finite"));
    EXPECT_EQ(box->transform()->position().x, 1.0f);  // put back where the body is
}

// A kinematic body moved to an angle across 0/360 turns the short way, in
// both directions and from an angle that has wound past a full turn.
TEST_F(RigidbodyTest, KinematicRotationTakesTheShortestWay) {
    // The turn is the difference brought into half a turn either way. From 3 to 359 is 356, less
    // 360 gives -4; 725 is 5 past two full turns, so going to 10 is +5; -0.5 and 359.5 are the
    // same direction, so nothing turns.
    struct Case {
        float from, to, turn;
    } cases[] = {{359.0f, 3.0f, 4.0f}, {3.0f, 359.0f, -4.0f}, {-0.5f, 359.5f, 0.0f}, {725.0f, 10.0f, 5.0f},
                 {10.0f, 300.0f, -70.0f}};
    for (const Case& c : cases) {
        qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f});
        box->SetGravityScale(0.0f);
        box->SetRotation(c.from);
        box->SetBodyType(qe::RigidbodyType2D::Kinematic);
        Advance(1);
        // The change is measured, not the final angle, because the rotation may run on past 360:
        // from 359 a turn of 4 ends at 363.
        const float start = box->rotation();
        box->MoveRotation(c.to);
        Advance(1);
        EXPECT_NEAR(box->rotation() - start, c.turn, 0.05f) << c.from << " -> " << c.to;
        EXPECT_NEAR(box->angularVelocity(), 0.0f, 1e-3f) << "the move is no lasting spin";
        qe::Destroy(box->gameObject());
        // Destroy is deferred, so this step lets the box go before the next case puts one in the
        // same place.
        Advance(1);
    }
}
