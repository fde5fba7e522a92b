// The first beach level ridden with the free car through the real input
// path (keys pushed into SDL's queue, read by the HUD) and the real engine
// loop: it wades through the pond, slowed and splashing, drives over the
// dock and the sagging rope bridge and on over the ice.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/hud/UIScript.h"
#include "game/level/BridgeScript.h"
#include "game/level/WaterScript.h"
#include "game/level/WaterSplashFX.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/LevelRideFixture.h"

namespace qxtest {
namespace {

class BeachRideTest : public LevelRideFixture {};

TEST_F(BeachRideTest, TheFreeCarWadesThePondAndCrossesTheDockAndTheBridge) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = Start("beacheasy01");
    ASSERT_NE(manager, nullptr);
    // The first pond of the map and its bridge.
    qx::WaterScript* pond = nullptr;
    for (auto* w : qe::FindObjectsOfType<qx::WaterScript>())
        if (!pond || w->transform()->position().x < pond->transform()->position().x) pond = w;
    ASSERT_NE(pond, nullptr);
    auto bridges = qe::FindObjectsOfType<qx::BridgeScript>();
    ASSERT_EQ(bridges.size(), 1u);
    const float pondLeft = pond->transform()->position().x + pond->rect.xMin();
    const float pondRight = pond->transform()->position().x + pond->rect.xMax();
    const float surface = pond->transform()->position().y + pond->rect.yMax();
    const float bridgeLeft = bridges[0]->transform()->position().x;
    const float bridgeRight = bridgeLeft + bridges[0]->end.x;
    const float bridgeY = bridges[0]->transform()->position().y;

    // Far off screen at the start, yet the bridge already hangs: the run
    // controller let every sleeping object settle behind the loader (the
    // HUD's first second), then put it back to sleep.
    qe::GameObject* hanging = bridges[0]->segments()[bridges[0]->segments().size() / 2].get();
    EXPECT_EQ(hanging->GetComponent<qe::Rigidbody2D>()->bodyType(), qe::RigidbodyType2D::Dynamic) << "woken";
    Advance(70, kFrame);
    EXPECT_LT(hanging->transform()->position().y, bridgeY - 0.2f);
    EXPECT_EQ(hanging->GetComponent<qe::Rigidbody2D>()->bodyType(), qe::RigidbodyType2D::Static) << "asleep again";

    qe::Rigidbody2D* chassis = manager->carScript->chassis->GetComponent<qe::Rigidbody2D>();
    Key(SDLK_RIGHT, true);
    float before = 0, slowestIn = 1e9f, lowestIn = 1e9f, lowestOnBridge = 1e9f;
    bool splashed = false, sagged = false, splashHeard = false;
    float restMiddle = 0;
    qe::AudioSource* effects = manager->sfxAudioSource.get();
    ASSERT_NE(effects, nullptr);
    for (int i = 0; i < 40 * 60 && chassis->position().x < bridgeRight + 8; ++i) {
        const float nextSplash = pond->timeSinceSplash;
        const int sounding = effects->oneShotCount();
        Advance(1, kFrame);
        // The frame the pond splashes, its sound starts on the run's effect source.
        if (pond->timeSinceSplash != nextSplash) splashHeard = splashHeard || effects->oneShotCount() > sounding;
        const glm::vec2 p = chassis->position();
        if (p.x > pondLeft - 8 && p.x < pondLeft - 2) before = std::max(before, chassis->velocity().x);
        if (p.x > pondLeft + 4 && p.x < pondRight - 4) {
            slowestIn = std::min(slowestIn, chassis->velocity().x);
            lowestIn = std::min(lowestIn, p.y);
        }
        splashed = splashed || !qe::FindObjectsOfType<qx::WaterSplashFX>().empty();
        qe::GameObject* middle = bridges[0]->segments()[bridges[0]->segments().size() / 2].get();
        if (p.x < bridgeLeft - 4) restMiddle = middle->transform()->position().y;
        if (p.x > bridgeLeft + 1 && p.x < bridgeRight - 1) {
            lowestOnBridge = std::min(lowestOnBridge, p.y);
            sagged = sagged || middle->transform()->position().y < restMiddle - 0.1f;
        }
    }
    Key(SDLK_RIGHT, false);
    Advance(1, kFrame);
    EXPECT_FALSE(manager->carScript->driverDown);
    EXPECT_GT(before, 5.0f) << "the pace on the bank";
    EXPECT_LT(slowestIn, before * 0.8f) << "the water slows it";
    EXPECT_LT(lowestIn, surface) << "it wades through, its body under the surface";
    EXPECT_TRUE(splashed) << "driving in at speed splashes";
    EXPECT_TRUE(splashHeard) << "and the splash is heard";
    EXPECT_GT(chassis->position().x, bridgeRight + 4) << "it crossed the bridge";
    EXPECT_GT(lowestOnBridge, bridgeY - 1.5f) << "the planks carried it";
    EXPECT_TRUE(sagged) << "the bridge sagged under it";
    EXPECT_GT(manager->meters, (bridgeRight - manager->startPosition.x) * 1.5f);
}

}  // namespace
}  // namespace qxtest
