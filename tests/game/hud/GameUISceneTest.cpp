#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/Level.h"
#include "game/hud/UIScript.h"
#include "support/HudRenderFixture.h"

namespace qxtest {
namespace {

qx::UIScript* FindHud() {
    for (int i = 0; i < qe::SceneManager::sceneCount(); ++i)
        for (qe::GameObject* root : qe::SceneManager::GetSceneAt(i)->GetRootGameObjects())
            if (auto* ui = root->GetComponent<qx::UIScript>()) return ui;
    return nullptr;
}

bool Reddish(glm::ivec4 c) { return c.r > 150 && c.g < 110 && c.b < 110; }
bool Greenish(glm::ivec4 c) { return c.g > 130 && c.r < 120 && c.b < 120; }
bool Goldish(glm::ivec4 c) { return c.r > 200 && c.g > 150 && c.r - c.b > 80; }

class GameUISceneTest : public HudRenderFixture {};

TEST_F(GameUISceneTest, DrawsTheRunningHudAndTheEndOfRunScreen) {
    if (!hasGraphics()) GTEST_SKIP() << "No OpenGL ES context (" << graphicsError() << ")";
    qe::SceneManager::LoadScene("GameUI");
    Advance(2);
    qx::UIScript* ui = FindHud();
    ASSERT_NE(ui, nullptr);

    auto level = std::make_shared<qx::Level>();
    level->identifier = "forest03";
    level->label = "Pine Ridge";
    level->length = 812;
    level->targetTime = 95;
    level->coins = 1500;
    ui->level = level;
    ui->PrepareStars(qx::PlayerState::Score(0.8f, true, 812, 101.2f, true, false, false));
    ui->meters = 523;
    ui->progress = 0.64f;
    ui->bestProgress = 0.8f;
    ui->ghostProgress = 0.7f;
    ui->coins = 1250;
    ui->time = 42.37f;
    ui->fuel = 0.25f;
    ui->fuelLow = true;
    Advance(30);
    qe::Image running = DrawFrame();
    Save(running, "gameui-running");
    ASSERT_FALSE(running.empty());
    EXPECT_TRUE(Reddish(At(running, 110, 600))) << "brake pedal, bottom left";
    EXPECT_TRUE(Greenish(At(running, 1165, 600))) << "gas pedal, bottom right";
    // A quarter of the fuel lights 3 of the 10 segments, all in the alarm red.
    EXPECT_TRUE(Reddish(At(running, 99, 53)));
    EXPECT_FALSE(Reddish(At(running, 224, 53))) << "segment 6 is dark";

    ui->coins = 1250;
    ui->completed = true;
    ui->finished = true;
    ui->GameDidEnd(qx::PlayerState::Score(1, true, 812, 88.5f, true, true, false),
                   qx::PlayerState::Score::Improvement::Time);
    Advance(120, 0.02f);
    qe::Image end = DrawFrame();
    Save(end, "gameui-gameover");
    // Stars 1 and 2 are earned and filled; star 3 is not.
    EXPECT_TRUE(Goldish(At(end, 700, 130))) << "star 1";
    EXPECT_TRUE(Goldish(At(end, 850, 165))) << "star 2";
    EXPECT_FALSE(Goldish(At(end, 1000, 130))) << "star 3";
}

}  // namespace
}  // namespace qxtest
