/*
 * Drives the start of the game frame by frame in simulated time and checks which scene it ends in
 * and how long it took. The intro tests vary two things: whether a saved player exists, which
 * decides between the first level and the main menu, and whether a server client is absent,
 * unconfigured or silent, which decides how long the intro waits. Further tests cover the progress
 * bar, the scene loader's lock and the way from the menu into a level.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/Intro.h"
#include "game/core/SceneLoader.h"
#include "game/core/Utility.h"
#include "game/menu/MenuScript.h"
#include "game/state/GameStateFixture.h"

using qx::GameManager;

namespace qxtest {
namespace {

// The marker object lets a test see that the scene's builder really ran, beyond the scene merely
// being active.
void BuildTestLevel(qe::Scene&) { qe::GameObject::Create("TestLevelMarker"); }

// A server client with a configured server that never answers.
class SilentServer : public qx::ServerManager {
    QE_COMPONENT(SilentServer)
    int privacyRequests = 0, startRequests = 0;

protected:
    // Both overrides drop the completion callback, so a request stays open and only the intro's
    // own time-outs can end the wait.
    void RequestPrivacy(std::function<void()>) override { ++privacyRequests; }
    void RequestStart(const std::string&, std::function<void()>) override { ++startRequests; }
};
QE_REGISTER_COMPONENT(SilentServer);
QE_REGISTER_SCENE("test_intro01", BuildTestLevel);
QE_REGISTER_SCENE("test_elsewhere", BuildTestLevel);

class IntroTest : public GameStateFixture {
protected:
    // Runs the intro in frames of `frame` seconds until it has gone; returns the seconds it took.
    float RunIntro(float frame = 0.1f) {
        qe::SceneManager::LoadScene("Intro");
        float seconds = 0;
        // The cap stops a stuck intro from hanging the test. At 0.1 s a frame it returns about
        // 2000 s, far beyond the upper limits the tests set.
        for (int i = 0; i < 20000; ++i) {
            Advance(1, frame);
            seconds += frame;
            // The first three frames are not checked, since the intro may not exist yet just after
            // LoadScene and would be taken for finished.
            if (i > 2 && !qe::FindObjectOfType<qx::Intro>()) break;
        }
        return seconds;
    }
    std::string ActiveScene() {
        auto* scene = qe::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }
};

TEST_F(IntroTest, FreshInstallGoesStraightIntoTheFirstLevelOffline) {
    // Short frames keep the measurement fine: the 0.5 s limit below is 30 frames at this rate,
    // while 0.1 s frames would leave room for only five.
    float seconds = RunIntro(1.0f / 60);
    EXPECT_EQ(ActiveScene(), "test_intro01");
    EXPECT_NE(qe::FindGameObject("TestLevelMarker"), nullptr);
    EXPECT_NE(qx::SceneLoader::Find(), nullptr);  // the loading overlay survives
    EXPECT_TRUE(GameManager::playing());
    // No server client: no request is made and nothing waits for one; what
    // is left is a few frames of scene loading and the exit's pause.
    EXPECT_LE(seconds, 0.5f);
}

TEST_F(IntroTest, WithoutAConfiguredServerTheRequestsFinishAtOnce) {
    auto* server = qe::GameObject::Create("Server")->AddComponent<qx::ServerManager>();
    ASSERT_FALSE(server->serverConfigured());
    int changes = 0;
    GameManager::OnStateChanged([&] { ++changes; });
    // Lets notifications from creating the server go out first, so that the count below covers
    // just the two requests.
    Advance(1);
    changes = 0;
    qx::ServerManager::LoadPrivacy();
    qx::ServerManager::SendStart("");
    // Failed at once, in the same frame, as the online operations do.
    EXPECT_TRUE(qx::ServerManager::Privacy().has_value());
    EXPECT_TRUE(server->started);
    EXPECT_TRUE(qx::ServerManager::Initialized());
    Advance(1);
    // Two requests finished, yet the listener ran once: changes within a frame are reported
    // together.
    EXPECT_EQ(changes, 1);

    // A fresh install then reaches the first level in well under a second.
    float seconds = RunIntro(1.0f / 60);
    EXPECT_EQ(ActiveScene(), "test_intro01");
    EXPECT_LE(seconds, 0.5f);
}

TEST_F(IntroTest, ASilentServerGetsTheFullTimeOuts) {
    auto* server = qe::GameObject::Create("Server")->AddComponent<SilentServer>();
    // With an endpoint set the server counts as configured, so requests are really issued instead
    // of failing at once.
    server->masterEndpoint = "https://127.0.0.1:9/api/simple";
    // A saved best score on intro01 makes this a returning player, so the intro ends in the main
    // menu. The file has to be on disk before the intro runs.
    qx::PlayerState state;
    state.guid = qe::Guid::NewGuid();
    state.deviceUuid = qe::Guid::NewGuid();
    state.bestScores["intro01"] = qx::PlayerState::Score(1, true, 100, 40, true, false, false);
    ASSERT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
    float seconds = RunIntro();
    EXPECT_EQ(server->privacyRequests, 1);
    EXPECT_EQ(server->startRequests, 1);
    // The start request was sent but never completed, so started is true while Initialized stays
    // false. In the unconfigured case the immediate failure completes it and both are true.
    EXPECT_TRUE(server->started);
    EXPECT_FALSE(qx::ServerManager::Initialized());
    EXPECT_FALSE(qx::ServerManager::Privacy().has_value());
    // Both waits run out (3 s and 5 s), then the game starts offline.
    EXPECT_EQ(ActiveScene(), "Main");
    // The lower limit is the sum of the waits, so they must run one after the other; side by side
    // they would be over after about 5 s.
    EXPECT_GE(seconds, 3 + 5.0f);
    EXPECT_LE(seconds, 3 + 5 + 2.0f);
}

TEST_F(IntroTest, ReturningPlayerReachesTheMainMenu) {
    qx::PlayerState state;
    state.guid = qe::Guid::NewGuid();
    state.deviceUuid = qe::Guid::NewGuid();
    state.bestScores["intro01"] = qx::PlayerState::Score(1, true, 100, 40, true, false, false);
    ASSERT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
    // No server client exists here, so only the saved player differs from a fresh install, and the
    // same 0.5 s limit applies.
    float seconds = RunIntro(1.0f / 60);
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_FALSE(GameManager::playing());
    EXPECT_LE(seconds, 0.5f);
}

TEST_F(IntroTest, ProgressBarGrowsSlowlyFromASquare) {
    // A server that keeps the intro waiting, so the bar has time to grow.
    qe::GameObject::Create("Server")->AddComponent<SilentServer>()->masterEndpoint = "https://127.0.0.1:9/api/simple";
    // The intro is built by hand rather than loaded as a scene, so that its bar size and callback
    // are in place before its first frame.
    auto* go = qe::GameObject::Create("Intro");
    auto* intro = go->AddComponent<qx::Intro>();
    intro->progressBarSize = {300, 20};
    std::vector<glm::vec2> sizes;
    intro->onProgressBarSize = [&](glm::vec2 s) { sizes.push_back(s); };
    for (int i = 0; i < 400 && qe::FindObjectOfType<qx::Intro>(); ++i) Advance(1, 0.1f);
    // Stops the test here if too few sizes arrived, because front() below needs a non-empty vector
    // and the step check needs steps to compare.
    ASSERT_GT(sizes.size(), 10u);
    EXPECT_FLOAT_EQ(sizes.front().y, 20);
    // The bar starts as a 20 by 20 square and has 300 - 20 = 280 left to grow. One step may add at
    // most 1% of that, 2.8, so the first reported width may already be 22.8.
    EXPECT_NEAR(sizes.front().x, 20, 280 * 0.01f + 1e-3f);
    for (size_t i = 1; i < sizes.size(); ++i) {
        EXPECT_LE(sizes[i].x - sizes[i - 1].x, 280 * 0.01f + 1e-3f);
        EXPECT_FLOAT_EQ(sizes[i].y, 20);
    }
}

TEST_F(IntroTest, SceneLoaderRefusesASecondLoad) {
    qe::SceneManager::LoadScene("Loading", qe::LoadSceneMode::Additive);
    Advance(3);
    auto* loader = qx::SceneLoader::Find();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->visible());
    qe::LogCapture log;
    // The first call takes the lock and the second, made in the same frame, is refused with a log
    // line. Exactly one such line shows that the first call was accepted.
    loader->LoadScene("test_elsewhere");
    loader->LoadScene("Main");
    EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                            [](auto& e) { return e.message == "Screen Loader Locked!"; }),
              1);
    EXPECT_TRUE(loader->visible());
    for (int i = 0; i < 60 && loader->locked; ++i) Advance(1, 0.1f);
    EXPECT_FALSE(loader->locked);
    EXPECT_EQ(ActiveScene(), "test_elsewhere");
    EXPECT_TRUE(log.Contains("Scene Loader: test_elsewhere loaded."));
    EXPECT_TRUE(loader->visible());  // until the new scene hides it
    bool hidden = false;
    // No frame passes between Hide and the checks, so the callback must run inside the call.
    loader->Hide([&] { hidden = true; });
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(loader->visible());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

class MainMenuStartTest : public GameStateFixture {};

TEST_F(MainMenuStartTest, StartGameRunsTheChosenLevelThroughTheSceneLoader) {
    qe::SceneManager::LoadScene("Main");
    Advance(3);
    // The loader is added on top of the main menu, which has to stay loaded because its script is
    // used next.
    qe::SceneManager::LoadScene("Loading", qe::LoadSceneMode::Additive);
    Advance(3);
    auto* menu = qe::FindObjectOfType<qx::MenuScript>();
    ASSERT_NE(menu, nullptr);
    auto first = GameManager::settings()->levels.front();
    ASSERT_TRUE(GameManager::GetBestScore(first->identifier));  // a new profile has the first level open
    menu->SelectLevel(first, false);
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf());
    EXPECT_EQ(GameManager::level(), first);
    // Confirming the level moves on to the car panel and closes the summary; the level chosen by
    // SelectLevel is kept for StartGame.
    menu->ConfirmLevel(false);
    EXPECT_EQ(menu->current(), menu->carPanel.get());
    EXPECT_FALSE(menu->levelSummaryPanel->activeSelf());
    GameManager::SelectVehicle(VehicleComponent("car"));
    menu->StartGame();
    // The menu script disappearing marks the scene change. The limit of 60 frames, 6 s, ends the
    // loop if that never happens.
    for (int i = 0; i < 60 && qe::FindObjectOfType<qx::MenuScript>(); ++i) Advance(1, 0.1f);
    auto* active = qe::SceneManager::GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->name(), "test_intro01");
    EXPECT_TRUE(GameManager::playing());
}

}  // namespace
}  // namespace qxtest
