// The first desert level ridden with the free car through the real input
// path (keys pushed into SDL's queue) and the real engine loop: the car
// splashes into the first oil pool, wades through it slower than it came
// in, climbs out on the far bank and rides on without a crash.
#include <SDL.h>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/OilScript.h"
#include "game/level/WaterSplashFX.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/LevelRideFixture.h"

namespace qxtest {
namespace {

class DesertRideTest : public LevelRideFixture {
protected:
    static qx::OilScript* FirstPool() {
        qx::OilScript* first = nullptr;
        for (auto* oil : qe::FindObjectsOfType<qx::OilScript>())
            if (!first || oil->transform()->position().x < first->transform()->position().x) first = oil;
        return first;
    }
};

TEST_F(DesertRideTest, TheFreeCarWadesThroughTheOilAndClimbsOut) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = Start("desert01");
    ASSERT_NE(manager, nullptr);
    qx::OilScript* pool = FirstPool();
    ASSERT_NE(pool, nullptr) << "the level has oil to drive through";
    const glm::vec3 at = pool->transform()->position();
    const float left = at.x + pool->rect.xMin(), right = at.x + pool->rect.xMax();
    const float surface = at.y + pool->rect.yMax(), middle = (left + right) * 0.5f;

    qe::Rigidbody2D* chassis = manager->carScript->chassis->GetComponent<qe::Rigidbody2D>();
    Key(SDLK_RIGHT, true);
    float entrySpeed = -1, middleSpeed = -1, lowest = std::numeric_limits<float>::max();
    bool splashed = false;
    for (int i = 0; i < 40 * 60 && chassis->position().x < right + 12; ++i) {
        Advance(1, kFrame);
        const glm::vec2 p = chassis->position();
        if (entrySpeed < 0 && p.x >= left) entrySpeed = chassis->velocity().x;
        if (middleSpeed < 0 && p.x >= middle) middleSpeed = chassis->velocity().x;
        if (p.x >= left && p.x <= right) lowest = std::min(lowest, p.y);
        splashed = splashed || !qe::FindObjectsOfType<qx::WaterSplashFX>().empty();
    }
    Key(SDLK_RIGHT, false);
    Advance(1, kFrame);

    ASSERT_GT(entrySpeed, 0) << "the car reached the pool";
    EXPECT_TRUE(splashed) << "driving in splashes the oil";
    EXPECT_LT(lowest, surface) << "the car went into the oil";
    EXPECT_LT(middleSpeed, entrySpeed * 0.8f) << "the oil holds the car back";
    EXPECT_GT(chassis->position().x, right + 10) << "it climbed out and rode on";
    EXPECT_FALSE(manager->carScript->driverDown) << "no crash";
}

}  // namespace
}  // namespace qxtest
