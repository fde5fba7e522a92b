// The menu's start-up prompts fed by the real server client: a start answer
// from a loopback game server carrying a message and a gift shows the
// message on the first entry into the menu and the gift on the next; taking
// the gift adds its gems and tells the server.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/MenuScript.h"
#include "game/menu/MenuSeams.h"
#include "game/online/OnlineFixture.h"
#include "game/ui/ModalPanel.h"

namespace qxtest {
namespace {

using nlohmann::json;

class MenuServerRecordsTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        qx::MenuSeams::Reset();
        // A player past the tutorials: the menu may show its prompts.
        std::map<std::string, qx::PlayerState::Score> scores;
        for (const char* id : {"intro01", "intro02", "forest01"})
            scores[id] = qx::PlayerState::Score(1, true, 300, 40, true, false, false);
        qx::GameManager::SetBestScores(scores);
    }
    void TearDown() override {
        qx::MenuSeams::Reset();
        OnlineFixture::TearDown();
    }
    // A fresh entry into the menu; the prompt it chose.
    std::string EnterMenu() {
        qe::SceneManager::LoadScene("Main");
        for (int i = 0; i < 12; ++i) Advance(1, 0.05f);
        auto* menu = qe::FindObjectOfType<qx::MenuScript>();
        return menu ? menu->startupPrompt() : std::string("no menu");
    }
};

TEST_F(MenuServerRecordsTest, TheServersMessageComesFirstAndItsGiftOnTheNextVisit) {
    Answer("POST /api/simple/start",
           json{{"message", {{"title", "News"}, {"messages", {"New hills in the forest"}}}},
                {"gift", {{"message", "For you"}, {"gems", 5}}}});
    StartClient();
    qx::ServerManager::SendStart("");
    ASSERT_TRUE(Pump([] { return qx::ServerManager::Initialized(); }));
    const int32_t gems = qx::GameManager::gems();

    ASSERT_EQ(EnterMenu(), "message");
    qx::ModalPanel* modal = qx::ModalPanel::instance();
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->visible());
    EXPECT_EQ(modal->titleText->text, "News");
    EXPECT_FALSE(client->HasMessage()) << "a shown message is taken";
    modal->yesButton->Press();

    ASSERT_EQ(EnterMenu(), "gift") << "one prompt per visit: the gift waited";
    auto* menu = qe::FindObjectOfType<qx::MenuScript>();
    modal = qx::ModalPanel::instance();
    ASSERT_TRUE(modal && modal->visible());
    EXPECT_EQ(modal->content(), menu->developerGiftPanel.get());
    EXPECT_EQ(menu->developerGiftJamsText->text, "5");
    EXPECT_EQ(menu->developerGiftMessageText->text, "For you");
    modal->yesButton->Press();
    EXPECT_EQ(qx::GameManager::gems(), gems + 5);
    EXPECT_FALSE(client->gift().has_value());
    ASSERT_TRUE(Pump([&] { return !RequestsTo("/api/simple/gift").empty(); })) << "the server hears the gift was taken";
    EXPECT_EQ(RequestsTo("/api/simple/gift").back().json()["action"], "delete");

    EXPECT_EQ(EnterMenu(), "") << "both records are used up";
}

TEST_F(MenuServerRecordsTest, WithoutAClientNothingIsPending) {
    EXPECT_FALSE(qx::MenuSeams::TakeUpdate());
    EXPECT_FALSE(qx::MenuSeams::TakeMessage());
    EXPECT_FALSE(qx::MenuSeams::Gift());
    EXPECT_FALSE(qx::MenuSeams::HasDailyReward());
    qx::MenuSeams::ConsumeGift();
    qx::MenuSeams::Refresh("");
    EXPECT_EQ(EnterMenu(), "");
}

}  // namespace
}  // namespace qxtest
