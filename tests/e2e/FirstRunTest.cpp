// A new player's first minute, in process with the shipped content: the
// intro takes them into the first level with the free vehicle, holding gas
// drives it forward, and giving up saves the ride.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/core/Intro.h"
#include "game/hud/UIScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class FirstRunTest : public EngineFixture {};

TEST_F(FirstRunTest, IntroThenDriveThenGiveUp) {
    qe::SceneManager::LoadScene("Intro");
    qx::LevelManager* level = nullptr;
    for (int i = 0; i < 2000 && !(level && level->ui); ++i) {
        Advance(1, 1.0f / 60, 1.0f / 60);
        level = qe::FindObjectOfType<qx::LevelManager>();
    }
    ASSERT_NE(level, nullptr) << "the intro never reached a level";
    ASSERT_TRUE(level->ui) << "the level has no HUD";
    EXPECT_EQ(qe::SceneManager::GetActiveScene()->name(), "intro01");
    ASSERT_TRUE(level->carScript);
    EXPECT_EQ(level->carScript->identifier, "rusty");

    // Gas held for eight seconds.
    level->ui->go = true;
    Advance(480, 1.0f / 60, 1.0f / 60);
    EXPECT_TRUE(level->racing);
    EXPECT_GT(level->meters, 20.0f);
    EXPECT_EQ(level->ui->meters, static_cast<int>(level->meters));
    EXPECT_LT(level->carScript->remainingFuel, 1.0f);

    level->ui->go = false;
    float driven = level->meters;
    level->GiveUp();
    Advance(2);
    auto best = qx::GameManager::GetBestScore("intro01");
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->Distance, static_cast<int>(driven));
}

}  // namespace
}  // namespace qxtest
