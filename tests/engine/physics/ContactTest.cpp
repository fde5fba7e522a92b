/*
 * Steps small 2D scenes and checks which contact callbacks arrive, what layers and masks let
 * through, what rays and overlap queries find, and how effectors change a step. The scene helpers
 * build bodies and ground, PhysicsRecorder components log callbacks by name, and the tests advance
 * the simulation before reading counts or positions. The ground is a thin edge, so a body that is
 * let through drops below it while one that is held rests with its centre half its height above;
 * many checks tell the two apart by height alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/PlatformEffector2D.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {
class ContactTest : public EngineFixture {};
}  // namespace

TEST_F(ContactTest, CollisionEnterStayExitWithPointsAndRelativeVelocity) {
    qe::EdgeCollider2D* ground = MakeGround(0.0f);
    auto* groundRec = ground->gameObject()->AddComponent<PhysicsRecorder>();
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 1.5f});
    auto* boxRec = box->gameObject()->AddComponent<PhysicsRecorder>();
    // Stops as soon as the landing is reported, so the entry read next describes the impact and
    // not a box at rest.
    ASSERT_TRUE(AdvanceUntil([&] { return boxRec->Count("CollisionEnter") > 0; }, 100));
    const auto* enter = boxRec->First("CollisionEnter");
    EXPECT_EQ(enter->other, ground);
    ASSERT_EQ(enter->contacts.size(), 2u);  // both bottom corners
    for (const auto& p : enter->contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the box
    }
    // Fell 1 m: about 4.4 m/s, ground moving up relative to the box.
    EXPECT_NEAR(enter->relativeVelocity.y, std::sqrt(2.0f * 9.81f * 1.0f), 0.3f);
    // The other side sees the mirror image.
    const auto* gEnter = groundRec->First("CollisionEnter");
    ASSERT_NE(gEnter, nullptr);
    EXPECT_EQ(gEnter->other, box->GetComponent<qe::Collider2D>());
    EXPECT_NEAR(gEnter->contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(gEnter->relativeVelocity.y, -enter->relativeVelocity.y, 1e-4f);

    Advance(5);
    EXPECT_EQ(boxRec->Count("CollisionEnter"), 1);
    // Five steps passed; asking for four leaves room for one at the edge of the count. Enter must
    // still stand at one.
    EXPECT_GE(boxRec->Count("CollisionStay"), 4);
    // Throws the box upward to break the contact, as a resting box would never produce an exit.
    box->SetVelocity({0.0f, 8.0f});
    ASSERT_TRUE(AdvanceUntil([&] { return boxRec->Count("CollisionExit") > 0; }, 20));
    EXPECT_EQ(groundRec->Count("CollisionExit"), 1);
}

TEST_F(ContactTest, TriggerEnterAndExitOnceEach) {
    auto* zone = MakeObject("Zone", {0.0f, 0.0f});
    auto* zoneCollider = zone->AddComponent<qe::BoxCollider2D>();
    zoneCollider->SetSize({4.0f, 1.0f});
    zoneCollider->SetIsTrigger(true);
    auto* zoneRec = zone->AddComponent<PhysicsRecorder>();
    qe::Rigidbody2D* ball = MakeBall("Ball", {0.0f, 3.0f}, 0.2f);
    auto* ballRec = ball->gameObject()->AddComponent<PhysicsRecorder>();
    Advance(100);  // falls through the zone
    // The zone spans only y -0.5 to 0.5, so this shows that the trigger reported the ball without
    // stopping it.
    EXPECT_LT(ball->position().y, -3.0f);
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneRec->Count("TriggerExit"), 1);
    EXPECT_GE(zoneRec->Count("TriggerStay"), 1);
    EXPECT_EQ(ballRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(ballRec->First("TriggerEnter")->other, zoneCollider);
    EXPECT_EQ(zoneRec->Count("CollisionEnter"), 0);
}

TEST_F(ContactTest, DestroyingAColliderInsideACallbackIsSafe) {
    // The ground destroys the box the moment it lands; the ground gets the exit later.
    struct Killer final : qe::Behaviour {
        QE_COMPONENT(Killer)
        void OnCollisionEnter2D(const qe::Collision2D& c) override { qe::DestroyImmediate(c.gameObject); }
    };
    qe::EdgeCollider2D* ground = MakeGround(0.0f);
    auto* rec = ground->gameObject()->AddComponent<PhysicsRecorder>();
    ground->gameObject()->AddComponent<Killer>();
    // Component order matters here. The first recorder sits before Killer and logs both landings;
    // this one sits after it, so its turn comes when the box is already destroyed.
    auto* late = ground->gameObject()->AddComponent<PhysicsRecorder>();
    // A Ref tests false once its object is destroyed, where a plain pointer would dangle.
    qe::Ref<qe::Rigidbody2D> a = MakeBox("A", {0.0f, 1.0f});
    qe::Ref<qe::Rigidbody2D> b = MakeBox("B", {3.0f, 1.0f});
    Advance(60);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(rec->Count("CollisionEnter"), 2);
    EXPECT_EQ(late->Count("CollisionEnter"), 0);  // never handed a dead collider
}

TEST_F(ContactTest, LayerCollisionMatrix) {
    auto& world = qe::PhysicsWorld::Get();
    world.IgnoreLayerCollision(8, 10);
    // Set as (8, 10) and read as (10, 8): the pair has no order.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(10, 8));
    // In a layer's mask a set bit means the two layers collide, so ignoring layer 10 clears bit 10
    // and leaves bit 9 alone.
    EXPECT_EQ(world.GetLayerCollisionMask(8) & (1u << 10), 0u);
    EXPECT_NE(world.GetLayerCollisionMask(8) & (1u << 9), 0u);
    struct Case {
        int layer;
        bool restsOnGround;
    };
    MakeGround(0.0f, 10);
    const Case cases[] = {{8, false}, {9, true}, {0, true}};
    std::vector<qe::Rigidbody2D*> boxes;
    // The list's size before each push gives x = 0, 3 and 6, far enough apart that the unit boxes
    // never touch one another.
    for (const Case& c : cases) boxes.push_back(MakeBox("Box", {3.0f * static_cast<float>(boxes.size()), 1.0f}, {1, 1}, c.layer));
    Advance(60);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].layer);
        if (cases[i].restsOnGround) EXPECT_NEAR(boxes[i]->position().y, 0.5f, 0.05f);
        else EXPECT_LT(boxes[i]->position().y, -1.0f);
    }
    // Turning the pair back on takes effect for bodies already there.
    world.IgnoreLayerCollision(8, 10, false);
    // This box has long fallen past the ground, so it is put back above it with its fall speed
    // cleared.
    boxes[0]->SetPosition({0.0f, 1.0f});
    boxes[0]->SetVelocity({0.0f, 0.0f});
    Advance(60);
    EXPECT_NEAR(boxes[0]->position().y, 0.5f, 0.05f);
    // So does moving a body to an ignored layer.
    world.IgnoreLayerCollision(9, 10);
    // The layer 9 box is already at rest on the ground, so the change must also end a contact that
    // exists.
    Advance(30);
    EXPECT_LT(boxes[1]->position().y, -0.5f);
    boxes[2]->gameObject()->SetLayer(9);
    Advance(30);
    EXPECT_LT(boxes[2]->position().y, -0.5f);
}

TEST_F(ContactTest, NewWorldsStartFromTheDefaultMatrix) {
    qe::PhysicsWorld::IgnoreDefaultLayerCollision(13, 8);
    qe::PhysicsWorld world;
    EXPECT_TRUE(world.GetIgnoreLayerCollision(8, 13));
    // The default matrix is static and outlives this test, so the pair is switched back; a world
    // made afterwards shows that it took.
    qe::PhysicsWorld::IgnoreDefaultLayerCollision(13, 8, false);
    EXPECT_FALSE(qe::PhysicsWorld().GetIgnoreLayerCollision(8, 13));
    qe::LogCapture log;
    // Layers run from 0 to 31, one for each bit of a mask. Number 32 is refused with a single log
    // entry.
    world.IgnoreLayerCollision(32, 0);
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(ContactTest, RaycastHitsAndMasks) {
    MakeGround(0.0f, 10);
    auto* zone = MakeObject("Zone", {5.0f, 2.0f}, 11);
    auto* trigger = zone->AddComponent<qe::CircleCollider2D>();
    trigger->SetIsTrigger(true);
    auto& world = qe::PhysicsWorld::Get();

    // The direction has length 2, yet the distance comes out as 3: only its heading counts, and
    // distances are in world units.
    qe::RaycastHit2D down = world.Raycast({0.0f, 3.0f}, {0.0f, -2.0f});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(down.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
    // From below the two-sided edge is hit too; too short a ray is not.
    EXPECT_TRUE(world.Raycast({0.0f, -1.0f}, {0.0f, 1.0f}, 2.0f));
    // The ground is 3 away and the ray ends after 2.5.
    EXPECT_FALSE(world.Raycast({0.0f, 3.0f}, {0.0f, -1.0f}, 2.5f));
    // Masks pick layers.
    EXPECT_FALSE(world.Raycast({0.0f, 3.0f}, {0.0f, -1.0f}, 10.0f, 1u << 11));
    // Triggers are hit.
    qe::RaycastHit2D t = world.Raycast({0.0f, 2.0f}, {1.0f, 0.0f}, 10.0f, 1u << 11);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.collider, trigger);
    // The circle's centre is 5 away and its radius is 0.5, so the ray meets it at 4.5.
    EXPECT_NEAR(t.distance, 4.5f, 1e-3f);
    // Starting inside a collider: distance 0 at the origin.
    qe::RaycastHit2D inside = world.Raycast({5.1f, 2.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider, trigger);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(inside.point, glm::vec2(5.1f, 2.0f));
    // Starting inside something the mask leaves out does not count.
    EXPECT_NEAR(world.Raycast({5.1f, 2.0f}, {0.0f, -1.0f}, 10.0f, 1u << 10).distance, 2.0f, 1e-4f);
    // Nonsense input hits nothing.
    EXPECT_FALSE(world.Raycast({0.0f, 3.0f}, {0.0f, 0.0f}));
    EXPECT_FALSE(world.Raycast({0.0f, 3.0f}, {0.0f, -1.0f}, -1.0f));
}

TEST_F(ContactTest, RaycastSeesBodiesMovedSinceTheLastStep) {
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f});
    // Kinematic, so gravity does not pull the box away during the step.
    box->SetBodyType(qe::RigidbodyType2D::Kinematic);
    Advance(1);
    box->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    auto& world = qe::PhysicsWorld::Get();
    // No step runs between the move and this query, so the query itself has to take in the new
    // position.
    EXPECT_FALSE(world.OverlapPoint({0.0f, 0.0f}));
    EXPECT_EQ(world.OverlapPoint({10.2f, 0.2f}), box->GetComponent<qe::Collider2D>());
}

TEST_F(ContactTest, OverlapQueries) {
    MakeBall("A", {0.0f, 0.0f}, 0.5f, 8);
    MakeBox("B", {3.0f, 0.0f}, {1.0f, 1.0f}, 9);
    MakeGround(-5.0f, 10);
    auto& world = qe::PhysicsWorld::Get();
    world.SetGravity({0.0f, 0.0f});
    // The ball ends at x = 0.5 and the box begins at 2.5, both 1.0 from the centre at 1.5. Radius
    // 1.1 reaches both and 0.9 reaches neither.
    EXPECT_EQ(world.OverlapCircleAll({1.5f, 0.0f}, 1.1f).size(), 2u);
    EXPECT_EQ(world.OverlapCircleAll({1.5f, 0.0f}, 1.1f, 1u << 9).size(), 1u);
    EXPECT_TRUE(world.OverlapCircleAll({1.5f, 0.0f}, 0.9f).empty());
    // Sizes are full extents: this box spans x -0.5 to 0.5 and y -5.5 to 0.5, which takes in the
    // ball and the edge at -5 but not the box at x = 3.
    EXPECT_EQ(world.OverlapBoxAll({0.0f, -2.5f}, {1.0f, 6.0f}, 0.0f).size(), 2u);  // ball and ground edge
    // Turned, it spans x -0.5 to 3.5 and meets both shapes. Unturned it would cover only 1.4 to
    // 1.6, the gap between them.
    EXPECT_EQ(world.OverlapBoxAll({1.5f, 0.0f}, {0.2f, 4.0f}, 90.0f).size(), 2u);   // turned to lie flat
    // With radius 0 the circle acts as a point, here inside the ball.
    EXPECT_NE(world.OverlapCircle({0.0f, 0.0f}, 0.0f), nullptr);
}

namespace {
// Pushes up every body overlapping its object's trigger colliders.
class LiftEffector final : public qe::Effector2D {
    QE_COMPONENT(LiftEffector)
    float force = 20.0f;
    // The push is given per collider, so a body with two colliders in the list gets it twice.
    // Colliders without a body are passed over.
    void Apply(qe::PhysicsWorld&, float) override {
        std::vector<qe::Collider2D*> inside;
        for (auto* area : gameObject()->GetComponents<qe::Collider2D>())
            if (area->usedByEffector()) area->GetContacts(inside);
        for (qe::Collider2D* c : inside)
            if (qe::Rigidbody2D* rb = c->attachedRigidbody()) rb->AddForce({0.0f, force});
    }
};
}  // namespace

TEST_F(ContactTest, EffectorsPushBodiesBeforeEachStep) {
    // Centred at -5 and 10 high, the pool has its surface at y = 0, the level the checks below are
    // set around.
    auto* pool = MakeObject("Pool", {0.0f, -5.0f});
    auto* water = pool->AddComponent<qe::BoxCollider2D>();
    water->SetSize({10.0f, 10.0f});
    water->SetIsTrigger(true);
    // Without this flag the effector skips the collider and the ball sinks through.
    water->SetUsedByEffector(true);
    pool->AddComponent<LiftEffector>();
    qe::Rigidbody2D* ball = MakeBall("Ball", {0.0f, 2.0f}, 0.3f);
    // Drag damps the bobbing, so that after 300 steps the ball stays in a narrow band.
    ball->SetLinearDrag(2.0f);
    Advance(300);
    // Floats at the surface: sinks in, is lifted, falls back.
    EXPECT_GT(ball->position().y, -1.5f);
    EXPECT_LT(ball->position().y, 1.0f);
}

TEST_F(ContactTest, EffectorColliderMaskPicksWhatItHolds) {
    qe::EdgeCollider2D* ground = MakeGround(0.0f);
    ground->SetUsedByEffector(true);
    auto* fx = ground->gameObject()->AddComponent<qe::PlatformEffector2D>();
    fx->useColliderMask = true;
    // All layers except 9. The test leaves the layer matrix alone, so only the effector can let
    // the second box through.
    fx->colliderMask = ~(1u << 9);
    qe::Rigidbody2D* held = MakeBox("Held", {0.0f, 1.0f}, {1, 1}, 0);
    qe::Rigidbody2D* passes = MakeBox("Passes", {3.0f, 1.0f}, {1, 1}, 9);
    Advance(60);
    EXPECT_NEAR(held->position().y, 0.5f, 0.05f);
    EXPECT_LT(passes->position().y, -1.0f);
    fx->colliderMask = ~0u;  // now it holds everything
    // Back above the edge and at rest, since by now the box has dropped below the ground it should
    // land on.
    passes->SetPosition({3.0f, 1.0f});
    passes->SetVelocity({0.0f, 0.0f});
    Advance(60);
    EXPECT_NEAR(passes->position().y, 0.5f, 0.05f);
}
