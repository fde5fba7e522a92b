// The first halloween level ridden with the free car through the real input
// path (keys pushed into SDL's queue) and the real engine loop: the car runs
// into the first pumpkin on the track, which smashes into pieces, and the
// ride goes on past it without a crash.
#include <SDL.h>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/hud/UIScript.h"
#include "game/props/DestroyScriptAfterTime.h"
#include "game/props/PumpkinSmash.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/LevelRideFixture.h"

namespace qxtest {
namespace {

class HalloweenRideTest : public LevelRideFixture {
protected:
    static float FirstPumpkinX() {
        float first = std::numeric_limits<float>::max();
        for (auto* p : qe::FindObjectsOfType<qx::PumpkinSmash>()) first = std::min(first, p->transform()->position().x);
        return first;
    }
};

TEST_F(HalloweenRideTest, TheFreeCarSmashesThePumpkinOnTheTrackAndRidesOn) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = Start("halloween01");
    ASSERT_NE(manager, nullptr);
    const size_t pumpkins = qe::FindObjectsOfType<qx::PumpkinSmash>().size();
    ASSERT_GE(pumpkins, 3u) << "the level puts pumpkins on the track";
    const float pumpkinX = FirstPumpkinX();

    qe::Rigidbody2D* chassis = manager->carScript->chassis->GetComponent<qe::Rigidbody2D>();
    Key(SDLK_RIGHT, true);
    bool pieces = false;
    for (int i = 0; i < 40 * 60 && chassis->position().x < pumpkinX + 15; ++i) {
        Advance(1, kFrame);
        pieces = pieces || !qe::FindObjectsOfType<qx::DestroyScriptAfterTime>().empty();
    }
    Key(SDLK_RIGHT, false);
    Advance(1, kFrame);

    EXPECT_TRUE(pieces) << "the pumpkin burst into pieces";
    EXPECT_LT(qe::FindObjectsOfType<qx::PumpkinSmash>().size(), pumpkins) << "a pumpkin is gone";
    EXPECT_GT(FirstPumpkinX(), pumpkinX + 1.0f) << "the first one: what is left lies further on";
    EXPECT_FALSE(manager->carScript->driverDown) << "no crash";
    EXPECT_GT(chassis->position().x, pumpkinX + 10.0f) << "the ride went on";
}

}  // namespace
}  // namespace qxtest
