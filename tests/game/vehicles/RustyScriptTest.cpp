/*
 * Checks the wheeled vehicle's upgrade figures, its control decisions and how it moves in
 * simulated physics. The first fixture wires a bare rig in code, so the expected numbers follow
 * from known wheel radii and the constructor's tuning; the second spawns the content template and
 * drops or drives it on flat, sloped and trigger ground. The driving tests set the held-control
 * flags, step the world with Advance and read back motors, particles, fuel and body motion, while
 * the decision table calls DecideDrive directly with ground contact, angle and speed as arguments.
 * A step is 0.02 s, so 150 steps are 3 s.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "game/vehicles/HeadCollisionScript.h"
#include "game/vehicles/Headgear.h"
#include "game/vehicles/RustyScript.h"
#include "support/EngineFixture.h"
#include "support/VehicleScene.h"

namespace {

using Motors = qx::RustyScript::Motors;

class RustyScriptTest : public qxtest::EngineFixture {
protected:
    // A wheeled vehicle built in code with the constructor's tuning: rear
    // wheel radius 0.4, front 0.3.
    qx::RustyScript* BuildDefaultRig() {
        // The root stays inactive while the parts are added and is switched on only once the
        // script has its chassis and both wheels, so activation finds a complete rig. Keep
        // SetActive(true) last when adding parts.
        auto* root = qe::GameObject::Create("Rig");
        root->SetActive(false);
        auto body = [&](const char* name, glm::vec2 at) {
            auto* go = qe::GameObject::Create(name);
            go->transform()->SetParent(root->transform(), false);
            go->transform()->SetLocalPosition(glm::vec3(at, 0));
            go->SetLayer(8);
            go->AddComponent<qe::Rigidbody2D>();
            return go;
        };
        // Heights are relative to the root: each wheel's centre is as high as its radius (0.4 and
        // 0.3), so both rims touch y = 0, and the chassis box starts at 1 - 0.2 = 0.8.
        auto* chassis = body("chassis", {0, 1});
        chassis->AddComponent<qe::PolygonCollider2D>()->SetPoints({{-1, -0.2f}, {1, -0.2f}, {1, 0.4f}, {-1, 0.4f}});
        auto* rearAxle = body("axel_rear", {-0.8f, 0.4f});
        auto* frontAxle = body("axel_front", {0.8f, 0.3f});
        auto* rearWheel = body("wheel_rear", {-0.8f, 0.4f});
        auto* frontWheel = body("wheel_front", {0.8f, 0.3f});
        rearWheel->AddComponent<qe::CircleCollider2D>()->SetRadius(0.4f);
        frontWheel->AddComponent<qe::CircleCollider2D>()->SetRadius(0.3f);
        // Each axle carries the hinge that turns its wheel, and the chassis carries one spring per
        // axle. Rear is wired before front, the same order the content template's springs are
        // checked for below.
        for (auto [axle, wheel] : {std::pair{rearAxle, rearWheel}, {frontAxle, frontWheel}}) {
            axle->AddComponent<qe::HingeJoint2D>()->connectedBody = wheel->GetComponent<qe::Rigidbody2D>();
            chassis->AddComponent<qe::SpringJoint2D>()->connectedBody = axle->GetComponent<qe::Rigidbody2D>();
        }
        auto* car = root->AddComponent<qx::RustyScript>();
        car->chassis = chassis;
        car->rearWheel = rearWheel;
        car->frontWheel = frontWheel;
        root->SetActive(true);
        return car;
    }
};

TEST_F(RustyScriptTest, LevelElevenFiguresWithTheDefaults) {
    auto* car = BuildDefaultRig();
    car->SetUpgradeLevels(11, 11, 11, 11);
    // Forward is a negative motor speed and reverse a positive one of the same size; the torque
    // limit stays positive both ways.
    EXPECT_FLOAT_EQ(car->rearEngineForward.motorSpeed, -2500.0f);
    EXPECT_FLOAT_EQ(car->rearEngineForward.maxMotorTorque, 150.0f);
    EXPECT_FLOAT_EQ(car->rearEngineReverse.motorSpeed, 2500.0f);
    EXPECT_FLOAT_EQ(car->rearEngineReverse.maxMotorTorque, 150.0f);
    // The front rim turns as fast as the rear's: speed scaled by 0.4 / 0.3.
    EXPECT_FLOAT_EQ(car->frontEngineForward.motorSpeed, -2500.0f * 0.4f / 0.3f);
    // Only the speed is scaled by the radii, to about 3333 in size; the torque limit is the same
    // 150 as at the rear.
    EXPECT_FLOAT_EQ(car->frontEngineForward.maxMotorTorque, 150.0f);
    EXPECT_FLOAT_EQ(car->frontEngineReverse.motorSpeed, 2500.0f * 0.4f / 0.3f);
    ASSERT_EQ(car->suspension().size(), 2u);
    for (auto& spring : car->suspension()) {
        EXPECT_FLOAT_EQ(spring->frequency, 12.0f);
        EXPECT_FLOAT_EQ(spring->distance, 0.25f);
        EXPECT_FLOAT_EQ(spring->dampingRatio, 3.0f);
        EXPECT_FALSE(spring->autoConfigureDistance);
    }
    EXPECT_FLOAT_EQ(car->vehicleRigidBody()->angularDrag(), 1.2f);
    EXPECT_FLOAT_EQ(car->angularForceInAir, 1.25f);
    EXPECT_FLOAT_EQ(car->frontWheel->GetComponent<qe::CircleCollider2D>()->friction(), 0.9f);
    EXPECT_FLOAT_EQ(car->rearWheel->GetComponent<qe::CircleCollider2D>()->friction(), 0.9f);
    // 0.4 x 2 x pi is about 2.51 units rolled for each turn of the rear wheel.
    EXPECT_NEAR(car->rearWheelCircumference, 0.4f * 2 * 3.1415927f, 1e-5f);
    // The front brake keeps the torque it had at creation (engine level 1).
    EXPECT_FLOAT_EQ(car->stopEngine.maxMotorTorque, 50.0f);
    EXPECT_FLOAT_EQ(car->stopEngineMax.maxMotorTorque, 10000.0f);
    // No particle systems in this rig: no dust, no exhaust.
    EXPECT_EQ(car->rearParticles(), nullptr);
    EXPECT_FALSE(car->smokeParticlesEnabled());

    // Level 1 gives the minimums; applying twice changes nothing.
    car->SetUpgradeLevels(1, 1, 1, 1);
    // Going from level 11 back to 1 and then applying once more catches upgrades that build on the
    // current values instead of working from the level: the speed must land on -1500 both times,
    // not drift further.
    car->ApplyUpgrades();
    EXPECT_FLOAT_EQ(car->rearEngineForward.motorSpeed, -1500.0f);
    EXPECT_FLOAT_EQ(car->suspension()[0]->frequency, 8.0f);
    EXPECT_FLOAT_EQ(car->suspension()[1]->distance, 0.3f);
    EXPECT_FLOAT_EQ(car->rearWheel->GetComponent<qe::CircleCollider2D>()->friction(), 0.3f);
}

TEST_F(RustyScriptTest, FourWheelDriveAtLevelOneDrivesTheFrontWithNoTorque) {
    auto* car = BuildDefaultRig();
    car->SetUpgradeLevels(1, 1, 1, 1);
    EXPECT_TRUE(car->parked);
    EXPECT_TRUE(car->rearAxel()->useMotor);  // parked on the brake
    // The parking brake uses the same 10000 torque limit as stopEngineMax, far above the 50 the
    // engine gets at level 1.
    EXPECT_FLOAT_EQ(car->rearAxel()->motor.maxMotorTorque, 10000.0f);
    car->go = true;
    Advance(1);
    EXPECT_FALSE(car->parked);
    EXPECT_TRUE(car->frontAxel()->useMotor);
    // The front motor is switched on but its torque limit is zero, so it cannot push the wheel;
    // all the drive comes from the rear at 50. Checking useMotor alone would not show this.
    EXPECT_FLOAT_EQ(car->frontAxel()->motor.maxMotorTorque, 0.0f);
    EXPECT_FLOAT_EQ(car->rearAxel()->motor.maxMotorTorque, 50.0f);
    EXPECT_FLOAT_EQ(car->rearAxel()->motor.motorSpeed, -1500.0f);
    // Letting go: both motors off, it rolls.
    car->go = false;
    Advance(1);
    EXPECT_FALSE(car->frontAxel()->useMotor);
    EXPECT_FALSE(car->rearAxel()->useMotor);
}

TEST_F(RustyScriptTest, ControlsInBothSchemes) {
    auto* car = BuildDefaultRig();
    // A parked car with nothing held answers Keep, so the flag is cleared first; otherwise the
    // opening row could not expect Free.
    car->parked = false;
    // Read from the rig instead of written as a number, so the rows check the sign and presence of
    // the air torque and survive a change of tuning.
    const float air = car->angularForceInAir;
    // The flags up to back are set on the car, while ground, angle and vx go to DecideDrive as
    // arguments. The last three fields are the expected decision: motor mode, body torque and
    // whether the engine counts as working.
    struct Case {
        const char* what;
        bool extended, go, stop, fwd, back, ground;
        float angle, vx;
        Motors motors;
        float torque;
        bool working;
    };
    // In the standard scheme, stop on the ground brakes at vx 5 but reverses at vx 1, and reverses
    // at any of the tested speeds once the nose is past -90. An angle of 260 is the same pose as
    // 260 - 360 = -100, so it must reverse too. Airborne, go adds the air torque and stop
    // subtracts it, which gives 0 with both held. The extended scheme leaves torque to the tilt
    // controls, and its stop brakes at vx 5 even at -120 degrees.
    const Case cases[] = {
        {"nothing held rolls", false, false, false, false, false, true, 0, 5, Motors::Free, 0, false},
        {"go on ground", false, true, false, false, false, true, 0, 0, Motors::Forward, 0, true},
        {"go in air noses up", false, true, false, false, false, false, 0, 0, Motors::Forward, air, true},
        {"stop fast on ground brakes", false, false, true, false, false, true, 0, 5, Motors::Brake, 0, false},
        {"stop slow on ground reverses", false, false, true, false, false, true, 0, 1, Motors::Reverse, 0, true},
        {"stop nose-down past -90 reverses", false, false, true, false, false, true, -100, 5, Motors::Reverse, 0, true},
        {"stop angle wraps", false, false, true, false, false, true, 260, 5, Motors::Reverse, 0, true},
        {"stop fast in air tilts", false, false, true, false, false, false, 0, 5, Motors::Reverse, -air, true},
        {"stop slow in air tilts", false, false, true, false, false, false, 0, 0, Motors::Reverse, -air, true},
        {"go and stop in air cancel", false, true, true, false, false, false, 0, 0, Motors::Reverse, 0, true},
        {"go and brake keeps go's flag", false, true, true, false, false, true, 0, 5, Motors::Brake, 0, true},
        {"tilts do nothing in standard", false, false, false, true, true, false, 0, 0, Motors::Free, 0, false},
        {"ext go in air no torque", true, true, false, false, false, false, 0, 0, Motors::Forward, 0, true},
        {"ext stop fast brakes", true, false, true, false, false, false, -120, 5, Motors::Brake, 0, false},
        {"ext stop slow reverses", true, false, true, false, false, true, 0, 1, Motors::Reverse, 0, true},
        {"ext tilt forwards", true, false, false, true, false, true, 0, 0, Motors::Free, -air, false},
        {"ext tilt backwards", true, false, false, false, true, false, 0, 0, Motors::Free, air, false},
        {"ext both tilts", true, false, false, true, true, false, 0, 0, Motors::Free, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        car->extendedControls = c.extended;
        // One car serves all the rows, so every control flag is overwritten each time; a flag left
        // out here would leak from the row before.
        car->go = c.go, car->stop = c.stop, car->tiltForwards = c.fwd, car->tiltBackwards = c.back;
        const auto d = car->DecideDrive(c.ground, c.angle, c.vx);
        EXPECT_EQ(d.motors, c.motors);
        EXPECT_FLOAT_EQ(d.torque, c.torque);
        EXPECT_EQ(d.engineWorking, c.working);
    }
    // A parked vehicle with nothing held keeps its brake.
    car->parked = true;
    // The last row leaves both tilts held, so the flags must be cleared. The extended scheme is
    // still on, so Keep is checked under that scheme.
    car->go = car->stop = car->tiltForwards = car->tiltBackwards = false;
    EXPECT_EQ(car->DecideDrive(true, 0, 0).motors, Motors::Keep);
}

// --- The real vehicle on headless ground -----------------------------------

class RustyDrivingTest : public qxtest::EngineFixture {
protected:
    // EXPECT_NE is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer. A failed spawn therefore comes back as null.
    qx::RustyScript* SpawnRusty(glm::vec2 at, float angle = 0.0f) {
        qe::GameObject* go = qxtest::VehicleScene::Spawn("Prefabs/Vehicles/rusty", at, angle);
        EXPECT_NE(go, nullptr);
        return go ? go->GetComponent<qx::RustyScript>() : nullptr;
    }
    float X(qx::RustyScript* car) { return car->chassis->transform()->position().x; }
};

TEST_F(RustyDrivingTest, ParkedItNeitherMovesNorBurnsFuel) {
    qxtest::VehicleScene::Ground({0, 0}, 60, 5.0f);  // even on a slight slope
    auto* car = SpawnRusty({0, 0.1f}, 5.0f);
    Advance(50);
    // The template's two springs: rear first, then front.
    ASSERT_EQ(car->suspension().size(), 2u);
    EXPECT_EQ(car->suspension()[0]->connectedBody.get(), car->rearAxelObject->GetComponent<qe::Rigidbody2D>());
    EXPECT_EQ(car->suspension()[1]->connectedBody.get(), car->frontAxelObject->GetComponent<qe::Rigidbody2D>());
    // The starting point is taken after 50 steps, so the drop from 0.1 and the settling of the
    // springs do not count as creeping. The next 3 s may then shift it by at most 0.02.
    const float x0 = X(car);
    Advance(150);
    EXPECT_TRUE(car->parked);
    EXPECT_FLOAT_EQ(car->remainingFuel, 1.0f);
    EXPECT_NEAR(X(car), x0, 0.02f);
    EXPECT_FALSE(car->driverDown);
}

TEST_F(RustyDrivingTest, WithGoHeldItClimbsAFifteenDegreeSlope) {
    qxtest::VehicleScene::Ground({-10, 0}, 24);
    // The slope starts at x = 2 and rises at 15 degrees for 100 units.
    const float a = glm::radians(15.0f);
    // The slab is placed by its middle, so its centre lies half its length, 50 units, up the slope
    // from x = 2: about (50.3, 12.9). Its lower end then meets the flat ground, which spans -22 to
    // 2.
    qxtest::VehicleScene::Ground({2 + 50 * std::cos(a), 50 * std::sin(a)}, 100, 15.0f);
    auto* car = SpawnRusty({-6, 0.05f});
    car->SetUpgradeLevels(1, 1, 1, 1);
    car->SetParticleColor({0.2f, 0.3f, 0.1f, 1.0f});
    Advance(25);
    ASSERT_TRUE(car->smokeParticlesEnabled());
    qe::ParticleSystem* dust = car->rearParticles();
    qe::ParticleSystem* smoke = car->smokeParticles();
    EXPECT_FLOAT_EQ(smoke->main.startLifetime.constantMax, 0.7f);  // idling
    EXPECT_FLOAT_EQ(smoke->emission.rateOverTime.constantMax, 10.0f);
    car->go = true;
    Advance(5);
    // Pulling away the rear wheel spins faster than it rolls and throws dust.
    EXPECT_TRUE(dust->emission.enabled);
    EXPECT_GT(dust->emission.rateOverTime.constantMin, 0.0f);
    // Both ends of the range are equal, so the rate is one fixed value. It is compared with the
    // particles' own start speed because the wheel's slip at this moment is not known in advance.
    EXPECT_FLOAT_EQ(dust->emission.rateOverTime.constantMin, dust->emission.rateOverTime.constantMax);
    EXPECT_FLOAT_EQ(dust->emission.rateOverTime.constantMin, dust->main.startSpeed.constantMin * 8.0f);
    EXPECT_EQ(dust->main.startColor, glm::vec4(0.2f, 0.3f, 0.1f, 1.0f));
    EXPECT_FLOAT_EQ(smoke->main.startLifetime.constantMax, 0.3f);
    EXPECT_FLOAT_EQ(smoke->emission.rateOverTime.constantMax, 20.0f);
    Advance(295);  // 6 s in all
    const glm::vec3 p = car->chassis->transform()->position();
    EXPECT_GT(p.x, 20.0f);
    // On the slope's surface, upright.
    EXPECT_NEAR(p.y, (p.x - 2) * std::tan(a) + 0.8f, 0.6f);
    // The tolerance accepts 0 to 30 degrees, enough for the body to pitch on its springs while
    // ruling out a flip.
    EXPECT_NEAR(car->vehicleRigidBody()->rotation(), 15.0f, 15.0f);
    EXPECT_FALSE(car->driverDown);
    // Go was held for 5 + 295 steps, which is 6 s, so 0.24 of the tank is gone and 0.76 is left.
    // The 25 steps spent parked beforehand cost nothing.
    EXPECT_NEAR(car->remainingFuel, 1.0f - 0.04f * 6, 1e-3f);
    // The middle of the chassis box follows the chassis.
    const glm::vec3 center = car->chassis->transform()->TransformPoint({0.0f, 0.05f, 0.0f});
    EXPECT_NEAR(glm::distance(car->chassisCenter(), center), 0.0f, 1e-3f);
}

TEST_F(RustyDrivingTest, BrakingOnFlatGroundStopsIt) {
    qxtest::VehicleScene::Ground({40, 0}, 200);
    auto* car = SpawnRusty({0, 0.05f});
    Advance(25);
    car->go = true;
    Advance(150);
    auto* body = car->vehicleRigidBody();
    // The car must be moving fast enough here, since a held stop reverses instead of braking at
    // low speed and the torque check below would then fail.
    ASSERT_GT(body->velocity().x, 3.0f);
    car->go = false;
    car->stop = true;
    Advance(1);
    EXPECT_FLOAT_EQ(car->rearAxel()->motor.maxMotorTorque, 10000.0f);  // braking, not reversing
    const float braking = body->velocity().x;
    int steps = 0;
    // The step limit ends the loop if the car never slows down. The time check after it scales
    // with the entry speed: from 6 units a second, the stop must take under 2 s, so fewer than 100
    // steps.
    while (body->velocity().x > 0.5f && steps < 200) {
        Advance(1);
        ++steps;
    }
    // Rear wheel locked: about half the weight brakes, at the tyres' grip.
    EXPECT_LT(steps * 0.02f, braking / 3.0f) << "braked to a stop from " << braking;
    // Once slow, the same held control reverses.
    Advance(150);
    // Nothing is stepped between this release and the speed check, so the velocity read is still
    // the one reached with stop held.
    car->stop = false;
    EXPECT_LT(body->velocity().x, -1.0f);
    EXPECT_FALSE(car->driverDown);
}

// Falling free, nothing holds the wheels up: neither the vehicle's own body
// nor a coin it falls through counts as ground; landed, they do.
TEST_F(RustyDrivingTest, OnTheGroundMeansAWheelOnSomethingSolid) {
    qxtest::VehicleScene::Ground({0, 0}, 40);
    qxtest::VehicleScene::Ground({0, 4}, 4, 0.0f, 0, true);  // a trigger area on the way down
    auto* car = SpawnRusty({0, 6.0f});
    int grounded = 0;
    // Contact is counted at every step, not just at the end, so even a single step of false ground
    // while passing the trigger area fails the test.
    for (int i = 0; i < 40; ++i) {
        Advance(1);
        grounded += car->vehicleOnGround ? 1 : 0;
    }
    EXPECT_EQ(grounded, 0);
    Advance(100);
    EXPECT_TRUE(car->vehicleOnGround);
}

TEST_F(RustyDrivingTest, DroppedUpsideDownItReleasesTheDriver) {
    qxtest::VehicleScene::Ground({0, 0}, 40);
    auto* car = SpawnRusty({0, 3.0f}, 180.0f);
    auto* head = car->GetComponentInChildren<qx::HeadCollisionScript>();
    ASSERT_NE(head, nullptr);
    auto hat = qx::Headgear::Load("cap");
    ASSERT_NE(hat, nullptr);
    // SetHat is handed a raw pointer, and hat stays in scope to the end of the test. The worn
    // instance is fetched before the fall so that the very same object can be followed once it has
    // come off.
    head->SetHat(hat.get());
    qe::GameObject* worn = head->hatInstance();
    ASSERT_NE(worn, nullptr);
    const bool released = AdvanceUntil([&] { return car->driverDown; }, 200);
    EXPECT_TRUE(released);
    // Release shows in two places: the joints holding the driver are disabled, and the world's
    // layer table lets layers 8 and 9 collide.
    for (auto& joint : car->characterJoints) EXPECT_FALSE(joint->enabled());
    EXPECT_FALSE(qe::PhysicsWorld::Get().GetIgnoreLayerCollision(8, 9));
    // The hat fell off as a body of its own and comes to rest on the ground.
    EXPECT_TRUE(head->hatDetached());
    ASSERT_NE(worn->GetComponent<qe::Rigidbody2D>(), nullptr);
    Advance(150);
    EXPECT_GT(worn->transform()->position().y, -0.5f);
    EXPECT_LT(worn->transform()->position().y, 1.0f);
}

}  // namespace
