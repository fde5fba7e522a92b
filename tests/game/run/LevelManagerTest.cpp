/*
 * Drives a LevelManager through short scripted runs and checks how each run ends, which stars it
 * earns and what time and distance are kept. Build assembles a small level, car and HUD; the test
 * then moves the chassis or sets HUD and fuel values by hand, and Advance steps the frames in
 * which the manager reacts. One unit along x counts as 1.5 m and a frame lasts 0.02 s. Results
 * come from the manager, GameManager's best scores and the cause last given to the test server.
 * The fixture's helpers rely on Build having run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/hud/UIScript.h"
#include "game/run/BalloonSystem.h"
#include "game/run/LevelManager.h"
#include "game/state/GameStateFixture.h"
#include "game/vehicles/CarScript.h"

using qx::GameManager;

namespace qxtest {
namespace {

// A vehicle without physics: the test moves its chassis by hand.
class TestCar : public qx::CarScript {
    QE_COMPONENT(TestCar)
    qe::GameObject* player() const override { return chassis.get(); }
    void SetParticleColor(const glm::vec4&) override {}
    void Unleash() override {}
    void Stop() override { ++stops; }
    int stops = 0;
};
QE_REGISTER_COMPONENT(TestCar);

class LevelManagerTest : public GameStateFixture {
protected:
    // A level whose finish is 150 m from the start, its first checkpoint at
    // 30 m and its second at 90 m; target time 10 s, 100 coins for the coin star.
    void Build(bool last = false, const std::string& id = "forest02") {
        server = StartServer();
        auto level = std::make_shared<qx::Level>();
        level->identifier = id;
        level->targetTime = 10;
        level->last = last;
        level->checkpoint1 = 30;
        level->checkpoint2 = 90;
        GameManager::SetLevel(level);

        auto* levelGo = qe::GameObject::Create("Level");
        // The level stays inactive while it is put together, because the manager sets itself up on
        // activation and its finish and checkpoints have to be in place by then.
        levelGo->SetActive(false);
        manager = levelGo->AddComponent<qx::LevelManager>();
        manager->targetCoinValue = 100;
        auto* finish = qe::GameObject::Create("Finish");
        finish->transform()->SetParent(levelGo->transform(), false);
        finish->transform()->SetPosition({100, 0, 0});
        finish->AddComponent<qx::BalloonSystem>();
        // Positions are in units and the level's distances in metres: x 20 is 30 m and x 60 is 90
        // m, the ratio that also puts the finish at x 100 on 150 m.
        auto checkpoint = [&](float x) {
            auto* go = qe::GameObject::Create("Checkpoint");
            go->transform()->SetPosition({x, 0, 0});
            return go->AddComponent<qx::BalloonSystem>();
        };
        manager->checkpoint1 = checkpoint(20);
        manager->checkpoint2 = checkpoint(60);

        auto* carGo = qe::GameObject::Create("Car");
        auto* chassis = qe::GameObject::Create("Chassis");
        chassis->transform()->SetParent(carGo->transform(), false);
        car = carGo->AddComponent<TestCar>();
        car->chassis = chassis;
        ui = qe::GameObject::Create("HUD")->AddComponent<qx::UIScript>();

        levelGo->SetActive(true);
        manager->car = carGo;
        manager->carScript = car;
        manager->playerTransform = chassis->transform();
        manager->ui = ui;
        Advance(1);
    }
    void MoveTo(float x) { car->chassis->transform()->SetPosition({x, 0, 0}); }
    // Presses gas for a frame so the run starts racing.
    void StartRacing() {
        // Gas stays pressed when this returns, so a test that wants to brake has to clear go
        // itself. A failed assertion below leaves only this helper, not the calling test.
        ui->go = true;
        Advance(1);
        ASSERT_TRUE(manager->racing);
    }
    qx::PlayerState::Score Best() {
        // A level without a stored score gives an empty one, and the level looked up is whichever
        // GameManager has selected at the time of the call.
        return GameManager::GetBestScore(GameManager::level()->identifier).value_or(qx::PlayerState::Score());
    }

    // Build fills these pointers anew; after Restart they must not be used until the next Build.
    TestServer* server = nullptr;
    qx::LevelManager* manager = nullptr;
    TestCar* car = nullptr;
    qx::UIScript* ui = nullptr;
};

TEST_F(LevelManagerTest, CrashAfterTheFirstCheckpointCompletesTheLevel) {
    Build();
    EXPECT_FLOAT_EQ(manager->Length(), 150);
    EXPECT_EQ(manager->checkpoint1Distance, 30);
    StartRacing();
    MoveTo(25);  // 37.5 m: past the first checkpoint
    Advance(2);
    EXPECT_TRUE(manager->completed);
    EXPECT_FALSE(manager->checkpoint1);
    EXPECT_TRUE(manager->checkpoint2);
    EXPECT_NEAR(manager->meters, 37.5f, 1e-3f);
    manager->OnCoinCollected(100);
    car->ReleaseCharacter();
    Advance(2);
    EXPECT_TRUE(manager->playing);  // the 3-second count-down runs
    // Together with the two frames above this makes 172 frames or 3.44 s, just past the
    // count-down.
    Advance(170);
    EXPECT_FALSE(manager->playing);
    EXPECT_EQ(server->lastCause, "crash");
    auto best = Best();
    EXPECT_TRUE(best.Completed);
    // The 37.5 m are stored as whole metres, with the fraction dropped.
    EXPECT_EQ(best.Distance, 37);
    EXPECT_TRUE(best.Star3);  // the coin star counts even in a crash
    EXPECT_TRUE(best.Star1);  // a completed level always has its first star
    EXPECT_FALSE(best.Star2);
}

TEST_F(LevelManagerTest, TimeStarAtExactlyTheTargetTime) {
    for (float time : {10.0f, 10.01f}) {
        // Best scores are kept per level, so the second pass plays another level and cannot see
        // the star earned in the first.
        Build(false, time == 10.0f ? "forest02" : "forest03");
        StartRacing();
        manager->racingTime = time;
        MoveTo(101);
        Advance(1);
        EXPECT_TRUE(manager->finished);
        EXPECT_EQ(car->stops, 1);
        Advance(200);
        EXPECT_FALSE(manager->playing);
        EXPECT_EQ(server->lastCause, "finish");
        EXPECT_EQ(Best().Star2, time == 10.0f) << time;
        EXPECT_FLOAT_EQ(manager->racingTime, time);
        Restart();
    }
}

TEST_F(LevelManagerTest, FuelRunsOutDifferentlyInDuelsAndNormalRuns) {
    Build();
    StartRacing();
    car->remainingFuel = 0;
    Advance(600);
    EXPECT_TRUE(manager->playing);  // waits for the player
    EXPECT_TRUE(manager->racing);
    EXPECT_TRUE(ui->outOfFuel);
    manager->Refuel(false);  // a fuel can
    EXPECT_EQ(manager->coasted, 1);
    EXPECT_FLOAT_EQ(car->remainingFuel, 1);

    Restart();
    qx::Duel duel;
    duel.uuid = qe::Guid::NewGuid();
    duel.level = "forest02";
    // The duel is selected before Build, so that the manager finds it when the level starts.
    GameManager::SetDuel(duel);
    Build();
    ASSERT_TRUE(manager->duel.has_value());
    StartRacing();
    car->remainingFuel = 0;
    Advance(140);  // 2.8 s
    EXPECT_TRUE(manager->playing);
    // Now 160 frames or 3.2 s without fuel, so a duel has to end between 2.8 s and 3.2 s.
    Advance(20);
    EXPECT_FALSE(manager->playing);
    EXPECT_EQ(server->lastCause, "fuel");
}

TEST_F(LevelManagerTest, PaidRefuelCostsTwoSeconds) {
    Build();
    StartRacing();
    float before = manager->racingTime;
    manager->Refuel(true);
    EXPECT_FLOAT_EQ(manager->racingTime, before + 2);
    EXPECT_EQ(manager->refueled, 1);
    manager->GiveUp();
    EXPECT_EQ(server->lastCause, "user");
    // Ending the run cuts the time down to whole hundredths: 2.037 would be kept as 2.03.
    EXPECT_FLOAT_EQ(manager->racingTime, std::floor((before + 2) * 100) / 100);
}

TEST_F(LevelManagerTest, NoBrakingFarBehindTheStart) {
    Build();
    StartRacing();
    ui->go = false;
    ui->stop = true;
    MoveTo(-10.5f);  // -15.75 m
    Advance(2);
    EXPECT_FALSE(car->stop);
    MoveTo(-9.5f);  // -14.25 m
    Advance(2);
    EXPECT_TRUE(car->stop);
}

TEST_F(LevelManagerTest, DisabledFuelNeverDropsBelowAThird) {
    Build();
    server->remoteConfiguration.fuelDisabled = true;
    manager->fuelDisabled = true;
    car->remainingFuel = 0.1f;
    Advance(1);
    // One frame is enough to lift 0.1 to the floor of 0.3, and gas has not been pressed yet.
    EXPECT_FLOAT_EQ(car->remainingFuel, 0.3f);
}

TEST_F(LevelManagerTest, LastLevelStarsAreCheckpointsAndFinish) {
    Build(true);
    StartRacing();
    MoveTo(45);  // 67.5 m: first checkpoint only
    Advance(1);
    manager->GiveUp();
    auto best = Best();
    EXPECT_TRUE(best.Star1);
    EXPECT_FALSE(best.Star2);
    EXPECT_FALSE(best.Star3);
}

TEST_F(LevelManagerTest, WithoutASelectedVehicleTheTestVehicleIsUsed) {
    auto* levelGo = qe::GameObject::Create("Level");
    levelGo->SetActive(false);
    auto* lm = levelGo->AddComponent<qx::LevelManager>();
    lm->testCarTemplate.path = "Prefabs/Vehicles/car";
    qe::GameObject::Create("Finish")->transform()->SetParent(levelGo->transform(), false);
    qe::LogCapture log;
    levelGo->SetActive(true);
    // No frame is advanced first: the car has to exist as soon as SetActive returns.
    ASSERT_TRUE(lm->car);
    EXPECT_EQ(lm->car->transform()->position(), glm::vec3(2, 0, 0));
}

}  // namespace
}  // namespace qxtest
