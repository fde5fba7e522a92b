/*
 * Follows bodies, colliders and joints through changes made around a running simulation: building
 * from JSON, copying, disabling, deactivating, reparenting, destroying and switching body type.
 * Each test sets up a scene, advances it so that the Box2D objects and contacts exist, makes its
 * change, then checks what the components report and how the bodies move on. PhysicsRecorder
 * components count the collision messages their object receives. Whether a change shows at once or
 * only after a step matters, so the place of each Advance is part of the test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/ObjectDocument.h"
#include "engine/physics/HingeJoint2D.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {
class PhysicsLifecycleTest : public EngineFixture {};
}  // namespace

TEST_F(PhysicsLifecycleTest, TemplatesAreInertAndCopiesSimulateOnTheirOwn) {
    // The hinge's connected body is the path "/", which resolves to the root of the same tree, the
    // cart itself.
    auto doc = nlohmann::json::parse(R"({
      "name": "Cart", "layer": 8,
      "components": [ { "type": "Rigidbody2D", "mass": 4, "angularDrag": 0 },
                      { "type": "BoxCollider2D", "size": [2, 0.4] } ],
      "children": [ { "name": "Wheel", "position": [0.8, -0.5, 0],
                      "components": [ { "type": "Rigidbody2D", "angularDrag": 0 },
                                      { "type": "CircleCollider2D", "radius": 0.3 },
                                      { "type": "HingeJoint2D", "connectedBody": "/", "useMotor": true,
                                        "motor": { "motorSpeed": -180, "maxMotorTorque": 500 } } ] } ]
    })");
    qe::GameObject* prefab = qe::ObjectDocument::Build(doc, "cart", engine().prefabScene());
    ASSERT_NE(prefab, nullptr);
    // The template is built in the prefab scene, where no Box2D body is made for it.
    EXPECT_EQ(prefab->GetComponent<qe::Rigidbody2D>()->body(), nullptr);

    qe::GameObject* a = qe::Instantiate(prefab);
    qe::GameObject* b = qe::Instantiate(prefab);
    // Moved before the first step, and the wheel goes along as a child, so both copies start from
    // the same pose 10 units apart.
    b->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    qe::PhysicsWorld::Get().SetGravity({0.0f, 0.0f});
    Advance(20);
    for (qe::GameObject* cart : {a, b}) {
        auto* body = cart->GetComponent<qe::Rigidbody2D>();
        auto* wheel = cart->transform()->Find("Wheel")->gameObject();
        auto* hinge = wheel->GetComponent<qe::HingeJoint2D>();
        // The reference must point into the copy itself; a hinge still tied to the template would
        // have no body to join.
        EXPECT_EQ(hinge->connectedBody.get(), body);
        EXPECT_NEAR(body->mass(), 4.0f, 1e-5f);
        // The motor turns the connected cart clockwise relative to the wheel;
        // without ground the light wheel spins the other way.
        EXPECT_GT(wheel->GetComponent<qe::Rigidbody2D>()->angularVelocity(), 0.0f);
        EXPECT_LT(body->angularVelocity(), 0.0f);
        EXPECT_NEAR(hinge->jointSpeed(), -180.0f, 2.0f);
    }
    // Both copies run the same motion from the same start, so the gap stays at 10 unless they
    // affect each other.
    EXPECT_NEAR(b->GetComponent<qe::Rigidbody2D>()->position().x - a->GetComponent<qe::Rigidbody2D>()->position().x,
                10.0f, 1e-3f);
}

TEST_F(PhysicsLifecycleTest, DisablingAColliderEndsItsContacts) {
    qe::EdgeCollider2D* ground = MakeGround(0.0f);
    auto* rec = ground->gameObject()->AddComponent<PhysicsRecorder>();
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.5f});
    auto* boxRec = box->gameObject()->AddComponent<PhysicsRecorder>();
    Advance(10);
    // Ten steps of resting contact give one enter message, not one per step.
    ASSERT_EQ(rec->Count("CollisionEnter"), 1);
    box->GetComponent<qe::Collider2D>()->SetEnabled(false);
    // The exit is handed out during the next step, to the recorders on both sides.
    Advance(1);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
    EXPECT_EQ(boxRec->Count("CollisionExit"), 1);
    Advance(30);
    EXPECT_LT(box->position().y, -1.0f);  // nothing holds it now
}

TEST_F(PhysicsLifecycleTest, ColliderOutlivesItsBodyAsStaticGround) {
    qe::Rigidbody2D* shelf = MakeBox("Shelf", {0.0f, 0.0f}, {4.0f, 0.2f});
    shelf->SetBodyType(qe::RigidbodyType2D::Kinematic);
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 1.0f}, {0.5f, 0.5f});
    Advance(2);
    // Only the body component goes; the object and its collider stay and must go on holding the
    // box as static ground.
    qe::DestroyImmediate(shelf);
    Advance(60);
    // Half the shelf's height plus half the box's: 0.1 + 0.25 = 0.35.
    EXPECT_NEAR(box->position().y, 0.35f, 0.03f);
    EXPECT_EQ(box->GetComponent<qe::Collider2D>()->attachedRigidbody(), box);
}

TEST_F(PhysicsLifecycleTest, DeactivatedObjectLeavesTheWorldAndComesBackMoving) {
    qe::Rigidbody2D* box = MakeBox("Box", {0.0f, 0.0f});
    box->SetGravityScale(0.0f);
    box->SetVelocity({1.0f, 0.0f});
    Advance(10);
    box->gameObject()->SetActive(false);
    // The Box2D body is gone at once, without a step, yet the component still answers for position
    // and, further down, velocity.
    EXPECT_EQ(box->body(), nullptr);
    EXPECT_FALSE(qe::PhysicsWorld::Get().OverlapPoint(box->position()));
    Advance(10);
    box->gameObject()->SetActive(true);
    EXPECT_EQ(box->velocity(), glm::vec2(1.0f, 0.0f));
    Advance(10);
    // Ten steps at 1 unit a second before and ten after make 0.4; the ten spent inactive add
    // nothing.
    EXPECT_NEAR(box->position().x, 0.4f, 1e-3f);
}

TEST_F(PhysicsLifecycleTest, KinematicBodyCarriesJointedBodiesAndTurnsDynamic) {
    qe::Rigidbody2D* frame = MakeBox("Frame", {0.0f, 0.0f});
    frame->SetIsKinematic(true);
    qe::Rigidbody2D* bob = MakeBall("Bob", {0.0f, -1.0f}, 0.2f);
    bob->gameObject()->AddComponent<qe::HingeJoint2D>()->connectedBody = frame;
    Advance(1);
    for (int i = 1; i <= 50; ++i) {
        // A move lasts for one step, so it is asked for again each time: 50 moves of 0.05 end at x
        // = 2.5.
        frame->MovePosition({0.05f * static_cast<float>(i), 0.0f});
        Advance(1);
    }
    EXPECT_NEAR(frame->position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(frame->position().y, 0.0f, 1e-4f);  // not pulled down by what hangs on it
    // The frame does not turn, so the bob, pinned one unit below it, must keep that distance while
    // being carried.
    EXPECT_NEAR(glm::length(bob->position() - frame->position()), 1.0f, 0.02f);
    frame->SetIsKinematic(false);
    Advance(10);
    EXPECT_LT(frame->position().y, -0.1f);  // now falls with its load
}

TEST_F(PhysicsLifecycleTest, KinematicMovePositionSweepsAndStops) {
    qe::Rigidbody2D* pusher = MakeBox("Pusher", {0.0f, 0.0f});
    pusher->SetBodyType(qe::RigidbodyType2D::Kinematic);
    Advance(1);
    pusher->MovePosition({0.5f, 0.0f});
    pusher->MoveRotation(30.0f);
    Advance(1);
    EXPECT_NEAR(pusher->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(pusher->rotation(), 30.0f, 1e-3f);
    Advance(5);
    // The move takes a speed of 25 units a second for its step. If that speed stayed on the body,
    // five more steps would carry it another 2.5.
    EXPECT_NEAR(pusher->position().x, 0.5f, 1e-4f);  // one step's move only
}

TEST_F(PhysicsLifecycleTest, ChildColliderFollowsItsObjectOnTheBody) {
    qe::Rigidbody2D* body = MakeBox("Body", {0.0f, 0.0f}, {0.2f, 0.2f});
    body->SetBodyType(qe::RigidbodyType2D::Kinematic);
    auto* arm = MakeObject("Arm", {0.0f, 0.0f});
    // The arm has no body of its own, so its collider attaches to the nearest one above it, the
    // parent's.
    arm->transform()->SetParent(body->transform(), false);
    auto* hand = arm->AddComponent<qe::CircleCollider2D>();
    hand->SetRadius(0.25f);
    auto& world = qe::PhysicsWorld::Get();
    Advance(1);
    EXPECT_EQ(hand->attachedRigidbody(), body);
    arm->transform()->SetLocalPosition({2.0f, 0.0f, 0.0f});
    // There is no Advance after the move, so the query itself has to see the new place of the
    // collider.
    EXPECT_EQ(world.OverlapPoint({2.0f, 0.0f}), hand);
    // The parent's own box still covers the origin, so the test can only ask that the hand is not
    // what is found there.
    EXPECT_NE(world.OverlapPoint({0.0f, 0.0f}), hand);
}

TEST_F(PhysicsLifecycleTest, GetContactsListsTouchingAndOverlapping) {
    auto* zone = MakeObject("Zone", {0.0f, 0.0f});
    auto* area = zone->AddComponent<qe::BoxCollider2D>();
    area->SetSize({10.0f, 2.0f});
    area->SetIsTrigger(true);
    qe::Rigidbody2D* a = MakeBall("A", {-2.0f, 0.0f});
    qe::Rigidbody2D* b = MakeBall("B", {2.0f, 0.0f});
    MakeBall("Far", {20.0f, 0.0f});
    qe::PhysicsWorld::Get().SetGravity({0.0f, 0.0f});
    Advance(2);
    std::vector<qe::Collider2D*> inside;
    EXPECT_EQ(area->GetContacts(inside), 2);
    // The list is searched, not compared by index, so the test does not depend on the order of
    // contacts.
    EXPECT_NE(std::find(inside.begin(), inside.end(), a->GetComponent<qe::Collider2D>()), inside.end());
    EXPECT_NE(std::find(inside.begin(), inside.end(), b->GetComponent<qe::Collider2D>()), inside.end());
    EXPECT_TRUE(area->IsTouching(a->GetComponent<qe::Collider2D>()));
}

TEST_F(PhysicsLifecycleTest, DestroyingJointedBodiesInContactMidRun) {
    MakeGround(0.0f);
    auto* rec = qe::FindGameObject("Ground")->AddComponent<PhysicsRecorder>();
    qe::Rigidbody2D* chassis = MakeBox("Chassis", {0.0f, 1.0f}, {2.0f, 0.4f});
    qe::Rigidbody2D* wheel = MakeBall("Wheel", {0.8f, 0.5f}, 0.5f);
    wheel->transform()->SetParent(chassis->transform(), true);
    auto* hinge = chassis->gameObject()->AddComponent<qe::HingeJoint2D>();
    hinge->connectedBody = wheel;
    // In world space this is (0.8, 0.5), the wheel's centre.
    hinge->anchor = {0.8f, -0.5f};
    qe::Rigidbody2D* other = MakeBall("Other", {-0.8f, 0.5f}, 0.5f);
    auto* tie = other->gameObject()->AddComponent<qe::HingeJoint2D>();
    tie->connectedBody = chassis;
    Advance(30);
    // The wheel and the other ball each touch the ground; the chassis hangs clear of it at y =
    // 0.8.
    ASSERT_GE(rec->Count("CollisionEnter"), 2);
    qe::Destroy(wheel->gameObject());  // deferred: the chassis' hinge loses its body
    Advance(5);
    // Box2D destroys a body's joints along with the body, so a hinge that kept its pointer would
    // be left with a dangling one. It must read null instead, here and for the tie below.
    EXPECT_EQ(hinge->joint(), nullptr);
    qe::DestroyImmediate(chassis->gameObject());
    Advance(30);
    EXPECT_EQ(tie->joint(), nullptr);
    EXPECT_NEAR(other->position().y, 0.5f, 0.05f);  // still rests on the ground
    // Exits are not handed out for colliders that no longer exist.
    EXPECT_EQ(rec->Count("CollisionExit"), 0);
}
