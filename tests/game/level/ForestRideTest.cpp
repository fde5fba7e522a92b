// The third forest level ridden with the free car through the real input path
// (keys pushed into SDL's queue) and the real engine loop: a crest runs
// straight into a low rock roof. Flat out, the crest throws the driver's head
// into the rock; easing off and braking to a crawl there, the car rolls under.
#include <SDL.h>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/TerrainScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/LevelRideFixture.h"

namespace qxtest {
namespace {

class ForestRideTest : public LevelRideFixture {
protected:
    struct Ride {
        bool crashed = false;
        float x = 0;                   // where the chassis was when the ride stopped
        float roofLeft = 0, roofRight = 0;
    };

    // Holds the gas from the start; with `ease`, from a little before the first
    // roof to its end the gas and brake keep the speed to a crawl instead.
    Ride RideToFirstRoof(bool ease) {
        Ride ride;
        qx::LevelManager* manager = Start("forest03");
        if (!manager) return ride;
        ride.roofLeft = std::numeric_limits<float>::max();
        for (auto* t : qe::FindObjectsOfType<qx::TerrainScript>()) {
            if (!t->ceiling || t->points.empty()) continue;
            const float origin = t->transform()->position().x;
            if (origin + t->points.front().x < ride.roofLeft) {
                ride.roofLeft = origin + t->points.front().x;
                ride.roofRight = origin + t->points.back().x;
            }
        }
        qe::Rigidbody2D* chassis = manager->carScript->chassis->GetComponent<qe::Rigidbody2D>();
        bool gas = true, brake = false;
        Key(SDLK_RIGHT, true);
        for (int i = 0; i < 90 * 60 && chassis->position().x < ride.roofRight + 5; ++i) {
            Advance(1, kFrame);
            if (manager->carScript->driverDown) break;
            const float x = chassis->position().x;
            bool wantGas = true, wantBrake = false;
            if (ease && x > ride.roofLeft - 18 && x < ride.roofRight) {
                wantGas = chassis->velocity().x < 4.0f;
                wantBrake = chassis->velocity().x > 5.0f;
            }
            if (wantGas != gas) Key(SDLK_RIGHT, gas = wantGas);
            if (wantBrake != brake) Key(SDLK_LEFT, brake = wantBrake);
        }
        Key(SDLK_RIGHT, false);
        Key(SDLK_LEFT, false);
        Advance(1, kFrame);
        ride.crashed = manager->carScript->driverDown;
        ride.x = chassis->position().x;
        return ride;
    }
};

TEST_F(ForestRideTest, FlatOutTheCrestThrowsTheDriverIntoTheRoof) {
    QX_REQUIRE_GRAPHICS();
    Ride ride = RideToFirstRoof(false);
    ASSERT_LT(ride.roofLeft, ride.roofRight) << "the level has a rock roof";
    EXPECT_TRUE(ride.crashed);
    EXPECT_GT(ride.x, ride.roofLeft - 14) << "the crash is at the roof, not before it";
    EXPECT_LT(ride.x, ride.roofRight);
}

TEST_F(ForestRideTest, EasedOffTheCarRollsUnderTheRoof) {
    QX_REQUIRE_GRAPHICS();
    Ride ride = RideToFirstRoof(true);
    ASSERT_LT(ride.roofLeft, ride.roofRight);
    EXPECT_FALSE(ride.crashed);
    EXPECT_GT(ride.x, ride.roofRight + 4) << "out the other side";
}

}  // namespace
}  // namespace qxtest
