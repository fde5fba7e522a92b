// The intro's start sequence against a real game server on a loopback port:
// an answering server is merged before the menu opens; a silent one costs
// only the intro's time-outs.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/Intro.h"
#include "game/core/Utility.h"
#include "game/online/OnlineFixture.h"

namespace qxtest {
namespace {

using nlohmann::json;
using qx::GameManager;
using qx::ServerManager;

class IntroOnlineTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // A returning player: the intro ends in the main menu.
        qx::PlayerState state;
        state.guid = qe::Guid::NewGuid();
        state.deviceUuid = qe::Guid::NewGuid();
        state.bestScores["intro01"] = qx::PlayerState::Score(1, true, 100, 40, true, false, false);
        ASSERT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
        Restart();  // the game starts with that progress
    }
    float RunIntro() {
        qe::SceneManager::LoadScene("Intro");
        float seconds = 0;
        for (int i = 0; i < 2000; ++i) {
            Advance(1, 0.1f);
            seconds += 0.1f;
            if (i > 2 && !qe::FindObjectOfType<qx::Intro>()) break;
        }
        return seconds;
    }
    std::string ActiveScene() {
        auto* scene = qe::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }
};

TEST_F(IntroOnlineTest, TheStartAnswerIsMergedBeforeTheMenuOpens) {
    Answer("POST /api/simple/start", json{{"profile", {{"nick", "Returning"}}}, {"configuration", {{"freeGift", 6}}}});
    // Each frame gives the server's thread a moment, as a real frame would.
    Answer("GET /api/simple/privacy", Reply{200, "{}", 0});
    StartClient();
    qe::SceneManager::LoadScene("Intro");
    for (int i = 0; i < 300 && (i < 3 || qe::FindObjectOfType<qx::Intro>()); ++i) {
        Advance(1, 1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_TRUE(ServerManager::Initialized());
    EXPECT_EQ(GameManager::nick(), "Returning");
    EXPECT_EQ(ServerManager::RemoteConfiguration().freeGift, 6);
    EXPECT_EQ(RequestsTo("/api/simple/privacy").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/simple/start").size(), 1u);
}

TEST_F(IntroOnlineTest, ASilentServerHoldsTheIntroOnlyForItsTimeOuts) {
    // Both answers come long after the intro has given up on them.
    Answer("GET /api/simple/privacy", Reply{200, "{}", 1500});
    Answer("POST /api/simple/start", Reply{200, R"({"profile":{"nick":"Late"}})", 1500});
    StartClient();
    float seconds = RunIntro();
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_FALSE(ServerManager::Initialized());
    EXPECT_GE(seconds, 3 + 5.0f);
    EXPECT_LE(seconds, 3 + 5 + 2.0f);
    // A late answer is still merged when it arrives.
    ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
    EXPECT_EQ(GameManager::nick(), "Late");
}

}  // namespace
}  // namespace qxtest
