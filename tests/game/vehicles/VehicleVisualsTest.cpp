/*
 * Tests the moving and decorative parts of vehicles through what they leave on their objects:
 * springs and linkages that follow a wheel, a vibrating part, blob shadows, headlight zones and a
 * rowing boat. Most tests build bare objects with At, set the component's fields and advance
 * frames, then read back angles, scales or positions. The headlight tests spawn a whole vehicle
 * and call the trigger handlers directly, so no physics contact is needed. Fixtures for shadows,
 * lights and boats extend the common one with their own set-up.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "game/vehicles/AxleScript.h"
#include "game/vehicles/BlobShadowProjector.h"
#include "game/vehicles/BoatAnimControl.h"
#include "game/vehicles/DirtBikeScript.h"
#include "game/vehicles/HeadlightsOnOff.h"
#include "game/vehicles/RustyScript.h"
#include "game/vehicles/SuspensionScript.h"
#include "game/vehicles/VibratingPartScript.h"
#include "support/EngineFixture.h"
#include "support/VehicleScene.h"

namespace {

// A right angle comes out as 0.5 * pi * 57.32 = 90.04 degrees, so expectations written with the
// exact factor would miss the 1e-3 tolerance.
constexpr float kDeg = 57.32f;  // the parts' own degrees-per-radian factor

// Brings an angle into 0 to 360, negative ones too: -225 stays -225 after the first fmod, becomes
// 135 with 360 added, and the second fmod leaves it there.
float Wrap(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

class VehicleVisualsTest : public qxtest::EngineFixture {
protected:
    qe::GameObject* At(const char* name, glm::vec3 p) {
        auto* go = qe::GameObject::Create(name);
        go->transform()->SetPosition(p);
        return go;
    }
};

// The x scale is the present length over the first one. The expected y scales follow 1 + 2 * (1 -
// x), held between 0.75 and 2: a length of 1.2 gives 0.6, raised to 0.75, and 0.1 gives 2.8, cut
// to 2.
TEST_F(VehicleVisualsTest, SpringScalesAgainstItsFirstFrameLength) {
    struct Case { const char* what; float length; glm::vec3 scale; };
    for (const Case& c : {Case{"at rest", 1.0f, {1, 1, 1}}, Case{"compressed to half", 0.5f, {0.5f, 2, 1}},
                          Case{"stretched by a fifth (0.6 clamped)", 1.2f, {1.2f, 0.75f, 1}},
                          Case{"squashed to a tenth (2.8 clamped)", 0.1f, {0.1f, 2, 1}}}) {
        SCOPED_TRACE(c.what);
        auto* pivot = At("Spring", {0, 0, 0});
        auto* wheel = At("Wheel", {0, -0.4f, 0});
        auto* spring = pivot->AddComponent<qx::SuspensionScript>();
        spring->wheel = wheel;
        // The first frame fixes the reference length of 0.4, so the wheel may only be moved after
        // it.
        Advance(1);
        EXPECT_NEAR(spring->referenceDistance(), 0.4f, 1e-6f);
        wheel->transform()->SetPosition({0, -0.4f * c.length, 0});
        Advance(1);
        const glm::vec3 s = pivot->transform()->localScale();
        EXPECT_NEAR(s.x, c.scale.x, 1e-5f);
        EXPECT_NEAR(s.y, c.scale.y, 1e-5f);
        EXPECT_NEAR(s.z, c.scale.z, 1e-5f);
        // The wheel straight below: +x points up from it, 90 degrees by the parts' factor.
        EXPECT_NEAR(pivot->transform()->eulerAngles().z, 0.5f * 3.14159265f * kDeg, 1e-3f);
        qe::DestroyImmediate(pivot);
        qe::DestroyImmediate(wheel);
    }
}

// Here the first-frame length is 0, and dividing by it would give an infinite or undefined scale.
// The scale must stay at 1 even after the wheel has moved away.
TEST_F(VehicleVisualsTest, SpringWithItsWheelOnThePivotKeepsItsScale) {
    auto* pivot = At("Spring", {1, 1, 0});
    auto* spring = pivot->AddComponent<qx::SuspensionScript>();
    spring->wheel = At("Wheel", {1, 1, 0});
    Advance(1);
    spring->wheel->transform()->SetPosition({1, 0.5f, 0});
    Advance(1);
    const glm::vec3 s = pivot->transform()->localScale();
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_EQ(s, glm::vec3(1.0f));
}

// The angle is that of the line from the wheel to the part. From (0, 0) to the axle at (1, 1) it
// is 45 degrees, a quarter of pi; to the handle at (-1, 1) it is 135, three quarters of pi.
TEST_F(VehicleVisualsTest, LinkagePartsPointAwayFromTheirWheelKeepingXAndY) {
    // Axle: pivot right of and above its wheel; the part's own x and y angles stay.
    auto* axle = At("Axle", {1, 1, 0});
    axle->transform()->SetEulerAngles({0, 0, 10});
    axle->AddComponent<qx::AxleScript>()->wheel = At("Wheel", {0, 0, 0});
    // Swing arm: the handle left of the rear wheel, on a bike body with a mass.
    auto* bike = At("Bike", {0, 0, 0});
    auto* body = bike->AddComponent<qe::Rigidbody2D>();
    // The centre of mass is set before the script is added, since adding the script is what lowers
    // it from 0.3 to 0.2.
    body->SetCenterOfMass({0.2f, 0.3f});
    auto* dirt = bike->AddComponent<qx::DirtBikeScript>();
    dirt->rearWheelHandle = At("Handle", {-1, 1, 0});
    dirt->rearWheel = At("RearWheel", {0, 0, 0});
    EXPECT_NEAR(body->centerOfMass().x, 0.2f, 1e-6f);
    EXPECT_NEAR(body->centerOfMass().y, 0.2f, 1e-6f);  // lowered by 0.1 when created, once
    Advance(2);
    EXPECT_NEAR(axle->transform()->eulerAngles().z, 0.25f * 3.14159265f * kDeg, 1e-3f);
    // Wrapped because the same direction may be reported as a negative angle.
    EXPECT_NEAR(Wrap(dirt->rearWheelHandle->transform()->eulerAngles().z), 0.75f * 3.14159265f * kDeg, 1e-3f);
    // Still 0.2 after two frames: lowering it again on each frame would have shown here.
    EXPECT_NEAR(body->centerOfMass().y, 0.2f, 1e-6f);
}

// Samples the angle over 60 frames and keeps the extremes. The limits alone would also hold for a
// part that stands still, so the spread must exceed one degree as well.
TEST_F(VehicleVisualsTest, VibrationStaysWithinItsLimitsAndKeepsTheOtherAngles) {
    auto* part = At("Exhaust", {0, 0, 0});
    part->transform()->SetLocalEulerAngles({0, 90, 5});
    auto* v = part->AddComponent<qx::VibratingPartScript>();
    v->MinRotationLimit = -2.0f;
    v->MaxRotationLimit = 3.0f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Advance(1);
        const glm::vec3 e = part->transform()->localEulerAngles();
        EXPECT_NEAR(e.y, 90.0f, 1e-2f);
        // Angles may be read back as 0 to 360, where -2 appears as 358; this maps them to -180 to
        // 180 so that the limits can be compared.
        float z = e.z > 180.0f ? e.z - 360.0f : e.z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_GE(lo, -2.0f - 1e-3f);
    EXPECT_LE(hi, 3.0f + 1e-3f);
    EXPECT_GT(hi - lo, 1.0f);  // it does move
}

class BlobShadowTest : public VehicleVisualsTest {
protected:
    // Shadow quality is a global setting and would leak into later tests if it were not put back.
    void TearDown() override {
        qe::QualitySettings::SetShadows(qe::ShadowQuality::Disable);
        VehicleVisualsTest::TearDown();
    }
    // The object stays inactive while its fields are filled in, because the projector is made on
    // activation and takes its material and field of view from them.
    qe::GameObject* MakeShadow(bool withMaterial) {
        auto* go = qe::GameObject::Create("Shadow");
        go->SetActive(false);  // fields first, then creation
        auto* blob = go->AddComponent<qx::BlobShadowProjector>();
        if (withMaterial) blob->material = qe::Material::Create("Projector/BlobShadow");
        blob->fieldOfView = 50.0f;
        go->SetActive(true);
        return go;
    }
};

TEST_F(BlobShadowTest, WithoutRealShadowsAProjectorFallsOnTheGroundOnly) {
    qe::QualitySettings::SetShadows(qe::ShadowQuality::Disable);
    auto* go = MakeShadow(true);
    auto* p = go->GetComponent<qe::Projector>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->nearClipPlane, 1.5f);
    EXPECT_FLOAT_EQ(p->farClipPlane, 5.0f);
    EXPECT_FLOAT_EQ(p->fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(p->aspectRatio, 1.0f);
    EXPECT_NE(p->material, nullptr);
    // Bit 10 is clear and the other 31 are set, so the projector ignores every layer except 10,
    // the ground.
    EXPECT_EQ(p->ignoreLayers & (1u << 10), 0u);
    EXPECT_EQ(p->ignoreLayers | (1u << 10), 0xFFFFFFFFu);

    EXPECT_EQ(MakeShadow(false)->GetComponent<qe::Projector>(), nullptr);  // nothing to throw
}

// The blob only stands in for real shadows. With either kind of real shadow on, the component
// makes no projector and switches itself off.
TEST_F(BlobShadowTest, WithRealShadowsNoProjectorIsMade) {
    for (auto q : {qe::ShadowQuality::HardOnly, qe::ShadowQuality::All}) {
        qe::QualitySettings::SetShadows(q);
        auto* go = MakeShadow(true);
        EXPECT_EQ(go->GetComponent<qe::Projector>(), nullptr);
        EXPECT_FALSE(go->GetComponent<qx::BlobShadowProjector>()->enabled());
    }
}

// Spawns a full vehicle and keeps plain pointers to one of its lights and two of its colliders,
// beside a zone that turns lights on. A failed ASSERT in SetUp keeps the test body from running,
// so the tests may use the pointers unchecked.
class HeadlightsTest : public VehicleVisualsTest {
protected:
    void SetUp() override {
        VehicleVisualsTest::SetUp();
        car = qxtest::VehicleScene::Spawn("Prefabs/Vehicles/rusty", {0, 1});
        ASSERT_NE(car, nullptr);
        auto* rusty = car->GetComponent<qx::RustyScript>();
        ASSERT_NE(rusty, nullptr);
        ASSERT_FALSE(rusty->vehicleLights.empty());
        light = rusty->vehicleLights.front().get();
        chassis = rusty->chassis->GetComponent<qe::Collider2D>();
        wheel = rusty->frontWheel->GetComponent<qe::Collider2D>();
        zone = qe::GameObject::Create("Tunnel")->AddComponent<qx::HeadlightsOnOff>();
        zone->turnLightsOn = true;
    }
    qe::GameObject* car = nullptr;
    qe::GameObject* light = nullptr;
    qe::Collider2D* chassis = nullptr;
    qe::Collider2D* wheel = nullptr;
    qx::HeadlightsOnOff* zone = nullptr;
};

// The zone remembers that it has acted until something leaves it. Chassis and wheel belong to one
// vehicle and enter separately, so without that memory a single visit would switch the lights
// several times.
TEST_F(HeadlightsTest, AZoneChangesTheLightsOncePerVisit) {
    ASSERT_FALSE(light->activeSelf()) << "off in daylight";
    zone->OnTriggerEnter2D(chassis);
    EXPECT_TRUE(light->activeSelf());
    EXPECT_TRUE(zone->lightsChanged());
    // Switched back by something else: more of the vehicle (or a second zone
    // collider) entering before leaving must not switch them again.
    light->SetActive(false);
    zone->OnTriggerEnter2D(wheel);
    EXPECT_FALSE(light->activeSelf());
    // Leaving arms the zone again.
    zone->OnTriggerExit2D(wheel);
    EXPECT_FALSE(zone->lightsChanged());
    zone->OnTriggerEnter2D(chassis);
    EXPECT_TRUE(light->activeSelf());
}

// A collider that belongs to no vehicle, or a null one, must not use up the visit: the zone stays
// armed and keeps no vehicle.
TEST_F(HeadlightsTest, ThingsThatAreNotAVehicleAreIgnored) {
    auto* coin = qe::GameObject::Create("Coin")->AddComponent<qe::CircleCollider2D>();
    zone->OnTriggerEnter2D(coin);
    zone->OnTriggerEnter2D(nullptr);
    EXPECT_FALSE(zone->lightsChanged());
    EXPECT_EQ(zone->rustyScript(), nullptr);
    EXPECT_FALSE(light->activeSelf());
    zone->OnTriggerEnter2D(wheel);  // the vehicle coming later is still found
    EXPECT_TRUE(light->activeSelf());
    EXPECT_EQ(zone->rustyScript(), car->GetComponent<qx::RustyScript>());
}

class BoatTest : public VehicleVisualsTest {
protected:
    // Built inactive so that the boat finds its animator, the "row" parameter and its target in
    // place when it wakes. The controller needs nothing but that one Bool, which the tests read
    // back.
    qx::BoatAnimControl* MakeBoat(glm::vec3 at, glm::vec3 targetAt) {
        auto* go = qe::GameObject::Create("Boat");
        go->transform()->SetPosition(at);
        go->SetActive(false);
        auto controller = std::make_shared<qe::AnimatorController>();
        controller->parameters.push_back({"row", qe::AnimatorParameterType::Bool, 0.0f});
        go->AddComponent<qe::Animator>()->SetController(controller);
        auto* boat = go->AddComponent<qx::BoatAnimControl>();
        boat->target = At("Target", targetAt)->transform();
        go->SetActive(true);
        return boat;
    }
};

TEST_F(BoatTest, LevelWithItsTargetItFacesForwardAndRests) {
    // Boat and target share x = 4 but differ in y and z, which shows that only the distance along
    // x makes it row.
    auto* boat = MakeBoat({4, 1, 2}, {4, 7, 0});
    Advance(10);
    EXPECT_FLOAT_EQ(boat->rotationTarget(), 0.0f);
    EXPECT_NEAR(boat->yRotation(), 0.0f, 1e-6f);
    ASSERT_NE(boat->animator(), nullptr);
    EXPECT_FALSE(boat->animator()->GetBool("row"));
    EXPECT_EQ(boat->transform()->position(), glm::vec3(4, 1, 2));
}

// The target lies 10 units along x at another height and depth. The boat must arrive in x within
// ten seconds, keep its own y and z, stop rowing there and end up turned by 180 degrees.
TEST_F(BoatTest, AFarTargetMakesItRowTowardItAndTurnAround) {
    auto* boat = MakeBoat({0, 1, 2}, {10, 0, 0});
    Advance(1);
    EXPECT_TRUE(boat->animator()->GetBool("row"));
    EXPECT_FLOAT_EQ(boat->rotationTarget(), 180.0f);
    Advance(600, 1.0f / 60.0f);  // ten seconds
    const glm::vec3 p = boat->transform()->position();
    EXPECT_NEAR(p.x, 10.0f, 0.05f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 2.0f);
    EXPECT_FALSE(boat->animator()->GetBool("row"));
    EXPECT_NEAR(boat->yRotation(), 180.0f, 0.5f);
}

// Splash is called once with no effect set and once through the animation event. The effect must
// be a root object of the scene, not a child of the boat, so that it stays behind when the boat
// moves on.
TEST_F(BoatTest, SplashIsLeftInTheSceneAtTheBoat) {
    auto* boat = MakeBoat({3, 0, 0}, {3, 0, 0});
    // A scaled boat shows up wrong parenting: the effect must keep scale 1 and not take on the 2.
    boat->transform()->SetLocalScale({2, 2, 2});
    boat->Splash();  // no effect set: nothing happens
    boat->splashFX.path = "Prefabs/Vehicles/Effects/headSmash";
    ASSERT_NE(boat->splashFX.get(), nullptr);
    boat->OnAnimationEvent({"Splash"});
    ASSERT_EQ(boat->transform()->children().size(), 0u);
    bool found = false;
    for (qe::GameObject* root : qe::SceneManager::GetActiveScene()->GetRootGameObjects()) {
        // Compares only the start of the name, since a copy may carry a suffix after the prefab's
        // name.
        if (root->name.rfind(boat->splashFX.get()->name, 0) != 0 || root == boat->gameObject()) continue;
        found = true;
        EXPECT_NEAR(glm::distance(root->transform()->position(), glm::vec3(3, 0, 0)), 0.0f, 1e-5f);
        EXPECT_EQ(root->transform()->localScale(), glm::vec3(1.0f));
    }
    EXPECT_TRUE(found);
}

}  // namespace
