// The first alpine level ridden with the free car through the real input path
// (keys pushed into SDL's queue) and the real engine loop: braking on packed
// snow stops the car, braking on the ice it slides on; the slalom flags on the
// track are knocked flying and the ride goes on without a crash.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/IceScript.h"
#include "game/props/AlpineSkiingFlag.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/LevelRideFixture.h"

namespace qxtest {
namespace {

class AlpineRideTest : public LevelRideFixture {
protected:
    // Holds the brake for `seconds`; the speed along x before and after.
    std::pair<float, float> Brake(qe::Rigidbody2D* chassis, float seconds) {
        const float before = chassis->velocity().x;
        Key(SDLK_RIGHT, false);
        Key(SDLK_LEFT, true);
        Advance(static_cast<int>(seconds * 60), kFrame);
        Key(SDLK_LEFT, false);
        return {before, chassis->velocity().x};
    }
    void DriveTo(qe::Rigidbody2D* chassis, float x, float maxSeconds) {
        Key(SDLK_RIGHT, true);
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && chassis->position().x < x; ++i) Advance(1, kFrame);
    }
    static int LooseFlags() {
        int n = 0;
        for (auto* f : qe::FindObjectsOfType<qx::AlpineSkiingFlag>()) n += f->flagIsLoose() ? 1 : 0;
        return n;
    }
};

TEST_F(AlpineRideTest, TheCarSlidesOnIceAndKnocksTheFlagsFlying) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = Start("alpine01");
    ASSERT_NE(manager, nullptr);
    qe::Rigidbody2D* chassis = manager->carScript->chassis->GetComponent<qe::Rigidbody2D>();

    // The first slab of ice along the track, and the first flag.
    float iceStart = std::numeric_limits<float>::max(), iceEnd = 0;
    for (auto* ice : qe::FindObjectsOfType<qx::IceScript>()) {
        const float x = ice->transform()->position().x + ice->rect.x;
        if (x < iceStart) iceStart = x, iceEnd = x + ice->rect.width;
    }
    float flagX = std::numeric_limits<float>::max();
    const size_t flags = qe::FindObjectsOfType<qx::AlpineSkiingFlag>().size();
    for (auto* f : qe::FindObjectsOfType<qx::AlpineSkiingFlag>()) flagX = std::min(flagX, f->transform()->position().x);
    ASSERT_GE(flags, 4u) << "the level puts slalom flags on the track";
    ASSERT_LT(iceStart, 300.0f) << "the level has ice early on";
    ASSERT_LT(flagX, iceStart) << "the first flag stands before the first ice";
    EXPECT_FALSE(qe::FindObjectsOfType<qe::ParticleSystem>().empty()) << "snow falls";

    // On snow the brake bites.
    DriveTo(chassis, 12.0f, 10);
    const auto [snowBefore, snowAfter] = Brake(chassis, 0.5f);
    ASSERT_GT(snowBefore, 3.0f);
    EXPECT_LT(snowAfter, snowBefore * 0.6f) << "braking on snow slows the car down";

    // Through the first flag: it breaks loose and stops being solid.
    DriveTo(chassis, flagX + 6.0f, 20);
    EXPECT_GE(LooseFlags(), 1) << "the first flag is knocked loose";

    // On the ice the same brake hardly slows it: the wheels lock and slide.
    DriveTo(chassis, iceStart + 2.0f, 20);
    ASSERT_LT(chassis->position().x, iceEnd - 8.0f) << "still on the ice";
    const auto [iceBefore, iceAfter] = Brake(chassis, 0.5f);
    ASSERT_GT(iceBefore, 3.0f);
    EXPECT_GT(iceAfter, iceBefore * 0.85f) << "the car slides on";
    EXPECT_LT(chassis->position().x, iceEnd + 2.0f) << "and it is still on or just past the ice";

    DriveTo(chassis, iceEnd + 20.0f, 20);
    Key(SDLK_RIGHT, false);
    Advance(1, kFrame);
    EXPECT_FALSE(manager->carScript->driverDown) << "no crash";
    EXPECT_GT(chassis->position().x, iceEnd + 15.0f) << "the ride went on past the ice";
}

}  // namespace
}  // namespace qxtest
