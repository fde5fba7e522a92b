// The vehicles sold in the garage ridden through shipped levels with keys
// pushed into SDL's queue: what sets each apart is what the player sees.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/WaterScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/AmphibiousHull.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/DirtBikeScript.h"
#include "support/LevelRideFixture.h"

namespace qxtest {
namespace {

// Starts a shipped level with a named vehicle through the fixture, holds or releases arrow keys,
// and steps the game with Advance while sampling bodies and transforms. The tests share these
// helpers for comparing angles and finding the chassis and its weight.
class BoughtVehiclesRideTest : public LevelRideFixture {
protected:
    // Brings an angle into -180..180 so differences can be compared directly. fmod keeps the sign
    // and leaves less than one full turn, so a single correction is enough: 350 becomes -10, -190
    // becomes 170. Both 180 and -180 stay as they are.
    static float Wrap(float degrees) {
        float a = std::fmod(degrees, 360.0f);
        if (a > 180.0f) a -= 360.0f;
        if (a < -180.0f) a += 360.0f;
        return a;
    }
    static qe::Rigidbody2D* Chassis(qx::LevelManager* m) { return m->carScript->chassis->GetComponent<qe::Rigidbody2D>(); }
    // Every rigid body of the vehicle, driver included.
    static float VehicleMass(qx::LevelManager* m) {
        // Passing true takes in bodies on inactive objects too, so the sum does not depend on what
        // happens to be switched on when it is taken.
        float mass = 0;
        for (auto* b : m->carScript->gameObject()->GetComponentsInChildren<qe::Rigidbody2D>(true)) mass += b->mass();
        return mass;
    }
};

TEST_F(BoughtVehiclesRideTest, TheDirtBikesSwingArmFollowsItsWheelAndItWheeliesAway) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = Start("forest01", "dirtbike");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->carScript->identifier, "dirtbike");
    auto* bike = manager->carScript->chassis->GetComponent<qx::DirtBikeScript>();
    ASSERT_NE(bike, nullptr);
    ASSERT_TRUE(bike->rearWheelHandle && bike->rearWheel);
    qe::Transform* arm = bike->rearWheelHandle->transform();
    qe::Transform* wheel = bike->rearWheel->transform();
    qe::Rigidbody2D* chassis = Chassis(manager);
    // Its centre of mass sits 0.1 below what the suspension upgrade alone gives.
    EXPECT_NEAR(chassis->centerOfMass().y, -0.1f, 1e-4f);

    // Ridden as a bike that tips easily is: off the throttle while the front
    // rises past 30 degrees and on the brake past 40, throttle again below 15.
    float worstArm = 0, armMin = 1e9f, armMax = -1e9f, steepest = 0;
    bool throttle = false, brake = false;
    // The frame limit ends the ride if the bike gets stuck, and a fallen driver ends it early; the
    // checks on driverDown and meters below then tell which it was.
    for (int i = 0; i < 20 * 60 && !manager->carScript->driverDown; ++i) {
        const float pitch = Wrap(chassis->rotation());
        // The inner choice is the wanted throttle state given the present one: held on it stays on
        // until pitch reaches 30, released it returns below 15. At 20 degrees the key therefore
        // keeps its last state. Comparing with the present state pushes a key event on a change
        // instead of on every frame.
        if (throttle != (throttle ? pitch < 30.0f : pitch < 15.0f)) {
            throttle = !throttle;
            Key(SDLK_RIGHT, throttle);
        }
        // The same scheme with the limits the other way round: the brake goes on above 40 and is
        // kept until the pitch is down to 20, so it does not flicker around one angle.
        if (brake != (brake ? pitch > 20.0f : pitch > 40.0f)) {
            brake = !brake;
            Key(SDLK_LEFT, brake);
        }
        Advance(1, kFrame);
        const glm::vec3 h = arm->position(), w = wheel->position();
        // The direction from the wheel to the handle, in degrees. 57.32 is close to 180/pi; even
        // at half a turn the difference is under 0.1 degree, well inside the 0.5 allowed below.
        const float expected = std::atan2(h.y - w.y, h.x - w.x) * 57.32f;
        // The difference is wrapped before abs, otherwise 359 against 1 would count as an error of
        // 358 instead of 2.
        worstArm = std::max(worstArm, std::abs(Wrap(arm->eulerAngles().z - expected)));
        // Measured against the chassis, so pitching the whole bike adds nothing and what remains
        // is the arm's own swing.
        const float relative = Wrap(arm->eulerAngles().z - chassis->rotation());
        armMin = std::min(armMin, relative);
        armMax = std::max(armMax, relative);
        // Limited to the first 180 frames, so a slope met later in the ride cannot pass for a
        // wheelie at the start.
        if (i < 3 * 60) steepest = std::max(steepest, Wrap(chassis->rotation()));
    }
    // Held keys last until a release event arrives, so both are let go here, and one more frame
    // lets the game take the events in.
    Key(SDLK_RIGHT, false);
    Key(SDLK_LEFT, false);
    Advance(1, kFrame);
    std::printf("bike: arm error %.2f, arm swing %.1f..%.1f, steepest start %.1f, %.0f m\n", worstArm, armMin, armMax,
                steepest, manager->meters);
    EXPECT_LT(worstArm, 0.5f) << "the swing arm points from its pivot to the rear wheel";
    EXPECT_GT(armMax - armMin, 3.0f) << "it swings with the suspension";
    EXPECT_GT(steepest, 15.0f) << "full throttle from the line lifts the front wheel";
    EXPECT_FALSE(manager->carScript->driverDown);
    EXPECT_GT(manager->meters, 150.0f);
}

TEST_F(BoughtVehiclesRideTest, TheAmphibianFloatsAcrossTheFirstBeachPondFasterThanTheFreeCar) {
    QX_REQUIRE_GRAPHICS();
    // The defaults describe a failed ride: a return before the water leaves through false, and the
    // assertions after both rides catch it.
    struct Crossing {
        float seconds = 0, height = 0;  // mean height of the chassis over the surface
        bool afloat = false, through = false;
        int splashes = 0;  // most splashes on screen at once
    };
    auto cross = [&](const char* vehicle) {
        Crossing c;
        qx::LevelManager* manager = Start("beacheasy01", vehicle);
        if (!manager) return c;
        qx::WaterScript* pond = nullptr;
        // Several ponds may exist, so the one with the smallest x is chosen, which is the first
        // one met when riding right.
        for (auto* w : qe::FindObjectsOfType<qx::WaterScript>())
            if (!pond || w->transform()->position().x < pond->transform()->position().x) pond = w;
        if (!pond) return c;
        // The rect is relative to the pond's transform, so the position is added to get the banks
        // and the surface in world coordinates.
        const float left = pond->transform()->position().x + pond->rect.xMin();
        const float right = pond->transform()->position().x + pond->rect.xMax();
        const float surface = pond->transform()->position().y + pond->rect.yMax();
        // Null for a vehicle without this component, which is why the afloat check below tests the
        // pointer first.
        auto* hull = manager->carScript->GetComponent<qx::AmphibiousHull>();
        qe::Rigidbody2D* chassis = Chassis(manager);
        Key(SDLK_RIGHT, true);
        int inside = 0;
        // The ride goes 2 units beyond the far bank, so reaching the edge and stalling there does
        // not count as a crossing.
        for (int i = 0; i < 40 * 60 && chassis->position().x < right + 2; ++i) {
            Advance(1, kFrame);
            const glm::vec2 p = chassis->position();
            if (p.x > left && p.x < right) {
                ++inside;
                // Summed over the frames between the banks and divided by their number after the
                // loop, where a ride that never got there is guarded against division by zero.
                c.height += p.y - surface;
                c.afloat = c.afloat || (hull && hull->afloat());
                int n = 0;
                for (auto* o : qe::FindObjectsOfType<qe::ParticleSystem>())
                    if (o->gameObject()->name == "splash(Clone)") ++n;
                c.splashes = std::max(c.splashes, n);
            }
        }
        Key(SDLK_RIGHT, false);
        Advance(1, kFrame);
        c.seconds = inside * kFrame;
        if (inside > 0) c.height /= static_cast<float>(inside);
        c.through = chassis->position().x >= right + 2 && !manager->carScript->driverDown;
        return c;
    };
    const Crossing car = cross("rusty");
    const Crossing boat = cross("amphibian");
    std::printf("pond: rusty %.2f s (height %.2f), amphibian %.2f s (height %.2f)\n", car.seconds, car.height,
                boat.seconds, boat.height);
    // Both rides must have crossed before they are compared: one that never reached the water
    // would report 0 seconds and a height of 0, and the ratios below would say nothing.
    ASSERT_TRUE(car.through);
    ASSERT_TRUE(boat.through);
    EXPECT_TRUE(boat.afloat);
    EXPECT_GE(boat.splashes, 2) << "it throws a wake as it propels";
    // Measured against the other vehicle in the same pond rather than a fixed time: if rusty takes
    // 10 s, the amphibian must need less than 8.
    EXPECT_LT(boat.seconds, car.seconds * 0.8f) << "it propels across instead of wading";
    EXPECT_GT(boat.height, car.height + 0.15f) << "its hull rides on the water";
}

TEST_F(BoughtVehiclesRideTest, TheTruckIsHeavySlowOffTheLineAndTopsTheSteepestHillOfTheFirstForest) {
    QX_REQUIRE_GRAPHICS();
    // The steepest climb of the first forest level tops out near x 182.
    constexpr float hillTop = 182.0f;
    struct Ride {
        float mass = 0, speedAt2s = 0, seconds = 0;
        bool topped = false;
    };
    auto ride = [&](const char* vehicle) {
        Ride r;
        qx::LevelManager* manager = Start("forest01", vehicle);
        if (!manager) return r;
        r.mass = VehicleMass(manager);
        qe::Rigidbody2D* chassis = Chassis(manager);
        Key(SDLK_RIGHT, true);
        // Declared outside the loop because the frame count is turned into the ride time
        // afterwards.
        int i = 0;
        for (; i < 60 * 60 && chassis->position().x < hillTop && !manager->carScript->driverDown; ++i) {
            Advance(1, kFrame);
            // Read after Advance with i counted from 0, so the speed is that after 121 frames. A
            // ride that ends sooner leaves it at 0.
            if (i == 2 * 60) r.speedAt2s = chassis->velocity().x;
        }
        Key(SDLK_RIGHT, false);
        Advance(1, kFrame);
        r.seconds = i * kFrame;
        r.topped = chassis->position().x >= hillTop && !manager->carScript->driverDown;
        return r;
    };
    const Ride car = ride("rusty");
    const Ride truck = ride("truck");
    std::printf("hill: rusty %.1f kg %.1f m/s after 2 s, %.1f s; truck %.1f kg %.1f m/s after 2 s, %.1f s\n", car.mass,
                car.speedAt2s, car.seconds, truck.mass, truck.speedAt2s, truck.seconds);
    // Ratios against rusty keep these checks meaningful when both vehicles are tuned. The truck
    // has to reach the top; whether rusty does is not checked, and its time is just printed.
    EXPECT_GT(truck.mass, car.mass * 2.0f);
    EXPECT_LT(truck.speedAt2s, car.speedAt2s * 0.9f) << "it gathers speed slowly";
    EXPECT_TRUE(truck.topped) << "and still tops the steepest hill";
}

}  // namespace
}  // namespace qxtest
