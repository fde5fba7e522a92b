/*
 * Checks the level structures a vehicle drives on or knocks loose: hinged bridges, docks,
 * collapsing platforms and objects that sleep away from the camera. Structures are mostly
 * assembled inactive and activated once their settings are in place, and the physics then runs in
 * steps of 0.02 s. The camera is part of the input, because a SleepingObject makes bodies static
 * and disables their colliders while they are out of view, and reverses both when they come into
 * view. Later tests put the shipped car on the structures to see them work under load.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/BridgeScript.h"
#include "game/level/CollapsingPlatform.h"
#include "game/level/DockScript.h"
#include "game/level/SleepingObject.h"
#include "game/vehicles/RustyScript.h"
#include "game/vehicles/VehicleLayers.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"
#include "support/VehicleScene.h"

using namespace qxtest;

namespace {

class StructuresTest : public EngineFixture {
protected:
    qx::BridgeScript* Bridge(glm::vec2 at, glm::vec3 end, const char* plank = "Prefabs/Level/bridge_plank",
                             float mass = 0.04f) {
        auto* go = MakeObject("Bridge", at);
        // The planks are built during activation, so end, mass and template must be set before it.
        // The caller can read segments() as soon as this returns.
        go->SetActive(false);
        auto* bridge = go->AddComponent<qx::BridgeScript>();
        bridge->segmentMass = mass;
        bridge->end = end;
        bridge->segmentTemplate.path = plank;
        go->SetActive(true);
        return bridge;
    }
    qe::Camera* CameraAt(glm::vec2 at, float halfHeight = 5) {
        auto* go = qe::GameObject::Create("Main Camera");
        go->transform()->SetPosition({at.x, at.y, -10});
        auto* cam = go->AddComponent<qe::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = halfHeight;
        return cam;
    }
};

TEST_F(StructuresTest, BridgePlanksSpanTheGapHingedEndToEnd) {
    struct Case {
        float length;
        size_t segments;
    };
    // The shipped plank is 1 unit wide: 5 units take 5 planks, 4.5 take 5 as
    // well (0.9 apart), 0.6 take one plank hinged to the world at both ends.
    for (const Case& k : {Case{5, 5}, Case{4.5f, 5}, Case{0.6f, 1}}) {
        // Names the bridge length in any failure, since all cases run through the same checks.
        SCOPED_TRACE(k.length);
        qx::BridgeScript* bridge = Bridge({10, 2}, {k.length, 0, 0});
        const auto& s = bridge->segments();
        ASSERT_EQ(s.size(), k.segments);
        EXPECT_EQ(s[0]->name, "Segment 1");
        EXPECT_EQ(s.back()->name, "Segment " + std::to_string(k.segments));
        // Spacing follows from the rounded-up plank count: 4.5 / 5 gives 0.9, and a single plank
        // gives the whole 0.6.
        const float step = k.length / static_cast<float>(k.segments);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_NEAR(s[i]->transform()->position().x, 10 + step * static_cast<float>(i), 1e-4f);
            EXPECT_EQ(s[i]->transform()->parent(), bridge->transform());
            auto* body = s[i]->GetComponent<qe::Rigidbody2D>();
            // New planks are static, so the positions checked here are the built ones, without any
            // sag.
            EXPECT_EQ(body->bodyType(), qe::RigidbodyType2D::Static);
            EXPECT_FLOAT_EQ(body->mass(), 0.04f);
            EXPECT_FLOAT_EQ(body->linearDrag(), 3.0f);
        }
        auto firstHinges = s[0]->GetComponents<qe::HingeJoint2D>();
        EXPECT_FALSE(firstHinges[0]->connectedBody);  // on the world, a plank's height below the start
        EXPECT_NEAR(firstHinges[0]->connectedAnchor.x, 10, 1e-4f);
        EXPECT_NEAR(firstHinges[0]->connectedAnchor.y, 2 - 0.16f, 1e-4f);
        EXPECT_EQ(firstHinges[0]->anchor, glm::vec2(0, -0.16f));
        for (size_t i = 1; i < s.size(); ++i) {
            // From the second plank on, the first hinge ties the plank's left end to the right end
            // of the plank before it, which makes the chain.
            auto* link = s[i]->GetComponent<qe::HingeJoint2D>();
            EXPECT_EQ(link->connectedBody.get(), s[i - 1]->GetComponent<qe::Rigidbody2D>());
            EXPECT_EQ(link->connectedAnchor, glm::vec2(1, -0.16f));
        }
        auto lastHinges = s.back()->GetComponents<qe::HingeJoint2D>();
        // The last plank has one hinge back along the chain and one to the world at the far end.
        // When there is a single plank, it is also the first, and its two hinges hold the two ends
        // of the gap.
        ASSERT_EQ(lastHinges.size(), 2u);
        EXPECT_FALSE(lastHinges[1]->connectedBody);
        EXPECT_NEAR(lastHinges[1]->connectedAnchor.x, 10 + k.length, 1e-4f);
        EXPECT_EQ(lastHinges[1]->anchor, glm::vec2(1, -0.16f));
        // Each case builds at the same place, so the old bridge has to be gone before the next one
        // is made.
        qe::DestroyImmediate(bridge->gameObject());
    }
}

TEST_F(StructuresTest, AWokenBridgeSagsUnderTheShippedCarAndCarriesItAcross) {
    // The two grounds end at x = 0 and begin again at x = 8, leaving the gap that the bridge fills
    // with eight planks.
    VehicleScene::Ground({-10, 0}, 20);
    VehicleScene::Ground({18, 0}, 20);
    // Planks as heavy as the level maps make them: the lightest (0.04) stretch
    // the chain under a 4-unit car until it sinks.
    qx::BridgeScript* bridge = Bridge({0, 0}, {8, 0, 0}, "Prefabs/Level/bridge_plank", 0.3f);
    // Added once the planks exist, so that they are there for it to put to sleep and wake.
    bridge->gameObject()->AddComponent<qx::SleepingObject>();
    qe::Camera* cam = CameraAt({-20, 30});  // far away: the bridge sleeps
    qe::GameObject* go = VehicleScene::Spawn("Prefabs/Vehicles/rusty", {-5, 0.05f});
    ASSERT_NE(go, nullptr);
    auto* car = go->GetComponent<qx::RustyScript>();
    car->SetUpgradeLevels(11, 11, 11, 11);
    Advance(5);
    // Index 4 is the plank whose left end lies at x = 4, the middle of the gap, where the sag is
    // greatest.
    qe::Rigidbody2D* middle = bridge->segments()[4]->GetComponent<qe::Rigidbody2D>();
    EXPECT_EQ(middle->bodyType(), qe::RigidbodyType2D::Static);
    EXPECT_FALSE(bridge->segments()[4]->GetComponent<qe::Collider2D>()->enabled());
    // In view it wakes: the planks hang and take part.
    cam->transform()->SetPosition({4, 0, -10});
    Advance(25);
    EXPECT_EQ(middle->bodyType(), qe::RigidbodyType2D::Dynamic);
    EXPECT_TRUE(bridge->segments()[4]->GetComponent<qe::Collider2D>()->enabled());
    // Half a second after waking, the height under the bridge's own weight is taken as the
    // reference for the sag under the car.
    const float restY = middle->position().y;
    EXPECT_LT(restY, -0.2f);  // it hangs a little under its own weight
    EXPECT_GT(restY, -0.8f);

    car->go = true;
    // The car's minimum starts far above the road so that the first sample replaces it. The
    // plank's starts at its resting height, so only a real dip lowers it.
    float lowestCar = 10, lowestPlank = restY;
    // The limit of 400 steps, or 8 s, ends the loop for a car that gets stuck, and the position
    // check after it then fails.
    for (int i = 0; i < 400 && car->chassis->transform()->position().x < 14; ++i) {
        Advance(1);
        // The camera follows the car so that the planks under it stay in view; asleep they would
        // be static and without colliders.
        cam->transform()->SetPosition({car->chassis->transform()->position().x, 0, -10});
        const float x = car->chassis->transform()->position().x;
        // Samples within one unit of either bank are left out, so the car's height is measured on
        // the planks and not on the ground.
        if (x > 1 && x < 7) {
            lowestCar = std::min(lowestCar, car->chassis->transform()->position().y);
            lowestPlank = std::min(lowestPlank, middle->position().y);
        }
    }
    EXPECT_GT(car->chassis->transform()->position().x, 14.0f) << "it crossed";
    EXPECT_GT(lowestCar, -1.0f) << "the planks held it";
    EXPECT_LT(lowestPlank, restY - 0.05f) << "the bridge sagged under it";
    EXPECT_FALSE(car->driverDown);
}

TEST_F(StructuresTest, ADockIsASolidBoardOnTheGroundLayer) {
    auto* go = MakeObject("Dock", {0, 0});
    go->SetActive(false);
    auto* dock = go->AddComponent<qx::DockScript>();
    go->SetActive(true);
    // The dock was made without a layer of its own and takes layer 10. A layer chosen beforehand
    // is kept, as the second dock shows.
    EXPECT_EQ(go->layer(), 10);
    Advance(1);
    // Twenty vertices and thirty indices make five rectangles, each with its own four corners.
    EXPECT_EQ(dock->mesh().vertices.size(), 20u);
    EXPECT_EQ(dock->mesh().subMeshes[0].size(), 30u);
    // Along the top, then back 0.4 below it.
    const std::vector<glm::vec2> expected{{-3, -1}, {3, -1}, {3, -1.4f}, {-3, -1.4f}};
    // The outline runs left to right along the top and returns right to left underneath, so the
    // order of the points matters as well as their places.
    ASSERT_EQ(dock->colliderPoints().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(dock->colliderPoints()[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(dock->colliderPoints()[i].y, expected[i].y, 1e-5f);
    }
    EXPECT_NE(go->GetComponent<qe::PolygonCollider2D>(), nullptr);
    // A sloped outline keeps its thickness at right angles to the board.
    const glm::vec2 c = qx::DockScript::OffsetPoint({1, 1}, {0, 0}, 0.4f * std::sqrt(2.0f));
    // The offset goes to the right of the direction from the second point to the first. For a 45
    // degree slope and a length of 0.4 times the root of 2, it is (0.4, -0.4), which takes (1, 1)
    // to (1.4, 0.6).
    EXPECT_NEAR(c.x, 1.4f, 1e-5f);
    EXPECT_NEAR(c.y, 0.6f, 1e-5f);
    // A box lands on it and stays.
    qe::Rigidbody2D* box = MakeBox("Box", {0, 1});
    Advance(60);
    // The board's top is at -1 and the box is one unit high, so its centre rests at -0.5.
    EXPECT_NEAR(box->position().y, -0.5f, 0.05f);
    // A dock on another layer keeps it.
    auto* other = MakeObject("Dock2", {0, 0}, 11);
    other->AddComponent<qx::DockScript>();
    EXPECT_EQ(other->layer(), 11);
}

TEST_F(StructuresTest, APlatformFallsUnderTheCarAndNotUnderAGhost) {
    // The ghost relies on the collision rules between layers, so these are set up before any body
    // is made.
    qx::VehicleLayers::Configure();
    auto makePlatform = [&](glm::vec2 at, bool trigger) {
        auto* go = MakeObject("Platform", at, 10);
        // The collider's trigger flag decides how the platform behaves, so it is set, and the
        // sprite attached, before the script becomes active.
        go->SetActive(false);
        auto* box = go->AddComponent<qe::BoxCollider2D>();
        box->SetSize({4, 0.4f});
        box->SetIsTrigger(trigger);
        auto* look = MakeObject("Look", at);
        look->transform()->SetParent(go->transform(), true);
        look->AddComponent<qe::SpriteRenderer>();
        auto* p = go->AddComponent<qx::CollapsingPlatform>();
        go->SetActive(true);
        return p;
    };
    // A platform that has fallen is destroyed, so references that turn false with the object are
    // used; a plain pointer would dangle in the later checks.
    qe::Ref<qx::CollapsingPlatform> underCar = makePlatform({0, 0}, false);
    qe::Ref<qx::CollapsingPlatform> underGhost = makePlatform({20, 0}, false);
    qe::Ref<qx::CollapsingPlatform> zone = makePlatform({40, 0.5f}, true);
    qe::GameObject* car = VehicleScene::Spawn("Prefabs/Vehicles/rusty", {0, 0.3f});
    ASSERT_NE(car, nullptr);
    // A ghost: a body on the ghost layer, which only meets the ground layer.
    qe::Rigidbody2D* ghost = MakeBox("Ghost", {20, 0.8f}, {1, 0.5f}, qx::VehicleLayers::Ghost);
    // Something else than a vehicle (a rock) on the trigger platform's area.
    MakeBall("Rock", {40, 1.5f}, 0.2f);
    Advance(10);
    ASSERT_TRUE(underCar && underCar->falling());
    // A solid platform falls with strong drag, in contrast to the trigger kind at the end of this
    // test.
    EXPECT_FLOAT_EQ(underCar->body()->linearDrag(), 5.0f);
    EXPECT_EQ(underCar->body()->bodyType(), qe::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(underGhost->falling());
    EXPECT_FALSE(zone->falling());
    // A second touch changes nothing; one second after the first it is gone.
    Advance(35);
    // After 10 + 35 steps, 0.9 s in all, the platform must still exist. Fifteen more steps make
    // 1.2 s, past the one-second limit even though the first touch came a little after the start.
    EXPECT_TRUE(underCar);
    // The platform's top is at 0.2 and the ghost is 0.5 high, so its centre stands at 0.45.
    EXPECT_NEAR(ghost->position().y, 0.45f, 0.05f);  // stands on its platform
    Advance(15);
    EXPECT_FALSE(underCar);
    EXPECT_TRUE(underGhost);

    // The trigger kind: driving into it makes it fall light and almost undamped.
    car->GetComponent<qx::RustyScript>()->chassis->GetComponent<qe::Rigidbody2D>()->SetPosition({40, 0.6f});
    // The chassis was placed straight into the area, which reaches from y = 0.3 to 0.7, so a few
    // steps are enough for the trigger to notice it.
    Advance(3);
    ASSERT_TRUE(zone && zone->falling());
    EXPECT_FLOAT_EQ(zone->body()->linearDrag(), 0.01f);
    EXPECT_FLOAT_EQ(zone->body()->mass(), 0.01f);
}

TEST_F(StructuresTest, SleepingObjectsWakeOnlyNearTheCamera) {
    // Two renderers: awake while either is in view, asleep once neither is.
    auto* heap = MakeObject("Heap", {0, 0});
    // Both pieces are attached while the heap is inactive, so the script finds them when it
    // starts.
    heap->SetActive(false);
    for (float x : {0.0f, 12.0f}) {
        auto* piece = MakeObject("Piece", {x, 0});
        piece->transform()->SetParent(heap->transform(), true);
        piece->AddComponent<qe::Rigidbody2D>();
        piece->AddComponent<qe::BoxCollider2D>();
        piece->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Load("Textures/rock");
    }
    auto* sleeping = heap->AddComponent<qx::SleepingObject>();
    heap->SetActive(true);
    qe::Camera* cam = CameraAt({100, 0});
    Advance(2);
    // The list is gathered once and reused below: sleeping changes the bodies' type but does not
    // remove them. Index 0 is the piece at x = 0.
    auto bodies = heap->GetComponentsInChildren<qe::Rigidbody2D>();
    EXPECT_EQ(sleeping->awake(), 0);
    for (auto* c : heap->GetComponentsInChildren<qe::Collider2D>()) EXPECT_FALSE(c->enabled());
    // The view's half-width is about 8.9: at x = 6 it sees both pieces, at -5 only the first.
    cam->transform()->SetPosition({6, 0, -10});
    Advance(1);
    // The view now runs from about -2.9 to 14.9 and holds both pieces, so awake() counts pieces
    // and is not a yes or no.
    EXPECT_EQ(sleeping->awake(), 2);
    for (auto* b : bodies) EXPECT_EQ(b->bodyType(), qe::RigidbodyType2D::Dynamic);
    for (auto* c : heap->GetComponentsInChildren<qe::Collider2D>()) EXPECT_TRUE(c->enabled());
    cam->transform()->SetPosition({-5, 0, -10});
    Advance(1);
    // From -13.9 to 3.9 the view leaves out the piece at x = 12, which goes back to sleep by
    // itself while the other stays dynamic.
    EXPECT_EQ(sleeping->awake(), 1);
    EXPECT_EQ(bodies[0]->bodyType(), qe::RigidbodyType2D::Dynamic);
    cam->transform()->SetPosition({-100, 0, -10});
    Advance(1);
    EXPECT_EQ(sleeping->awake(), 0);
    for (auto* b : bodies) EXPECT_EQ(b->bodyType(), qe::RigidbodyType2D::Static);
}

}  // namespace
