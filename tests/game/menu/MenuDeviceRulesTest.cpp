// What the main menu does differently by device and by profile: the key
// focus kept on TV and desktop but dropped on touch-only phones, a held key
// holding a button down, the rewards button opening whatever is there to
// collect, and the player's avatar and name.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/core/WallClock.h"
#include "game/core/DateTimeExtenstions.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "game/menu/KeyboardInput.h"
#include "game/menu/MenuScript.h"
#include "game/menu/MenuSeams.h"
#include "game/menu/MenuTestInput.h"
#include "game/menu/NavigationScript.h"
#include "game/ui/AvatarImage.h"
#include "game/ui/MenuUi.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

// Runs the real Main scene and plays taps and keys into it. The keyboard override, the TV flag and
// the menu seams are global and outlive a test, so they are put back around each one; otherwise a
// touch-only setting in one test would decide how the next test's menu behaves.
class MenuDeviceRulesTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        qx::MenuSeams::Reset();
    }
    void TearDown() override {
        qx::NavigationScript::keyboardOverride.reset();
        qe::LaunchOptions::current().tv = false;
        // The seams can hold lambdas that capture locals of a test body which has already
        // returned, so they are dropped before the base class takes the engine down.
        qx::MenuSeams::Reset();
        RenderFixture::TearDown();
    }
    // Writes a profile to disk and then loads Main, so whatever should shape the menu, such as
    // keyboardOverride, has to be set before this call. Twelve frames of 0.05 s give the scene 0.6
    // s to start up. The result is null if no menu appeared, which callers assert on.
    qx::MenuScript* OpenMain(std::optional<std::string> nick = std::nullopt) {
        qx::PlayerState state;
        state.guid = qe::Guid::NewGuid();
        state.deviceUuid = qe::Guid::NewGuid();
        state.nick = nick;
        // This one score on intro01 makes intro02 the next level, the one the touch test taps.
        state.bestScores["intro01"] = qx::PlayerState::Score(1, true, 300, 40, true, true, false);
        EXPECT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
        qe::SceneManager::LoadScene("Main");
        Advance(12, 0.05f);
        return qe::FindObjectOfType<qx::MenuScript>();
    }
    // The helper is handed a way to run frames on this fixture, so it can let the engine process
    // the input it sends.
    MenuTestInput input{[this](int n) { Advance(n, 0.05f); }, kHeight};
};

TEST_F(MenuDeviceRulesTest, FocusStaysWhereKeysArePartOfTheDevice) {
    struct Case {
        bool tv;
        // With no value nothing is overridden and the device's own answer counts.
        std::optional<bool> keyboard;
        bool kept;
    } cases[] = {
        {false, std::nullopt, true},  // this desktop build
        {false, false, false},        // a touch-only phone
        {true, false, true},          // a TV box is driven by its remote
    };
    for (const Case& c : cases) {
        qe::LaunchOptions::current().tv = c.tv;
        qx::NavigationScript::keyboardOverride = c.keyboard;
        // value_or only serves the failure message, where a case without an override prints as 1.
        EXPECT_EQ(qx::NavigationScript::KeepsFocus(), c.kept) << c.tv << " " << c.keyboard.value_or(true);
    }
}

TEST_F(MenuDeviceRulesTest, OnATouchPhoneArrowsMoveNoFocusButTapsStillWork) {
    QX_REQUIRE_GRAPHICS();
    // Set before OpenMain, so that the menu is already touch-only when its scene starts.
    qx::NavigationScript::keyboardOverride = false;
    qx::MenuScript* menu = OpenMain();
    ASSERT_NE(menu, nullptr);
    for (auto* s : menu->canvas->gameObject()->GetComponentsInChildren<qe::Selectable>(true))
        EXPECT_EQ(s->navigation, qe::Selectable::NavigationMode::None) << s->gameObject()->name;
    EXPECT_EQ(MenuTestInput::Focus(), "");
    input.Key(SDLK_RIGHT);
    input.Key(SDLK_DOWN);
    EXPECT_EQ(MenuTestInput::Focus(), "") << "no focus appears";
    // A tap on the next level still opens its summary.
    qe::GameObject* level = menu->worldPanel->transform()->Find("Worlds/Content/Page intro/Levels/Level intro02")
                                ? menu->worldPanel->transform()->Find("Worlds/Content/Page intro/Levels/Level intro02")->gameObject()
                                : nullptr;
    // The lookup gives null when the path is missing, so a renamed or moved level button fails
    // here instead of crashing the test.
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(input.Click(level));
    EXPECT_TRUE(menu->levelSummaryPanel->activeInHierarchy());
}

TEST_F(MenuDeviceRulesTest, AHeldKeyHoldsTheButtonDown) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain();
    ASSERT_NE(menu, nullptr);
    auto* button = qx::MenuUi::Button(menu->canvas->gameObject(), "Held", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                      {100, 60}, qx::MenuUi::Green);
    auto* keys = button->gameObject()->AddComponent<qx::KeyboardInput>();
    keys->target = button;
    // The name has to match the key sent below, SDLK_h.
    keys->keys = {"h"};
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Sends one edge only, press or release, so the key stays down over the frames in between.
    auto key = [](bool down) { MenuTestInput::KeyEvent(SDLK_h, down); };
    key(true);
    Advance(3, 0.05f);
    EXPECT_TRUE(keys->down());
    EXPECT_TRUE(button->isHeld()) << "held while the key is";
    key(false);
    Advance(3, 0.05f);
    EXPECT_FALSE(button->isHeld());
    EXPECT_EQ(clicks, 0) << "holding is not clicking";
    // Switched off while held: let go at once.
    key(true);
    Advance(3, 0.05f);
    ASSERT_TRUE(button->isHeld());
    // No frame is run before the next check: disabling the component must itself release the
    // button, not wait for an update.
    keys->SetEnabled(false);
    EXPECT_FALSE(button->isHeld());
    // Lets the key go as well, so that it is not still down when the test ends.
    key(false);
    Advance(2, 0.05f);
}

TEST_F(MenuDeviceRulesTest, TheRewardsButtonOpensWhatThereIsToCollect) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain();
    ASSERT_NE(menu, nullptr);
    std::string opened;
    qx::MenuSeams::showDailyRewards = [&] { opened = "daily"; };
    qx::MenuSeams::showFreeGift = [&] { opened = "freeGift"; };
    qx::MenuSeams::showStore = [&] { opened = "store"; };
    qx::MenuSeams::showCoinDoubler = [&] { opened = "coinDoubler"; };
    bool daily = false;
    qx::MenuSeams::hasDailyReward = [&] { return daily; };
    // Taken once. As the last gift's time it means a gift was collected just now, while 0 lies so
    // far back that the wait is over and -1 stands for no gifts at all. The first and third cases
    // share this time and differ only in the daily flag, which shows that the daily reward wins
    // over the store.
    const int64_t now = qx::DateTimeExtenstions::GetUnixTimestamp(qe::WallClock::UtcNow());
    struct Case {
        bool daily;
        int64_t lastGift;
        const char* opens;
    } cases[] = {
        {true, now, "daily"},              // the server's reward of the day comes first
        {false, 0, "freeGift"},            // a gift waiting to be collected
        {false, now, "store"},             // the store counts down to the next gift
        {false, -1, "coinDoubler"},        // no gifts at all: the doubler is left
    };
    qe::GameObject* rewards = menu->canvas->Find("TopBar/Rewards")->gameObject();
    // All cases click the same button in one open menu, so its target must be chosen at the click
    // and not when the menu loads.
    for (const Case& c : cases) {
        daily = c.daily;
        qx::GameManager::SetLastFreeGiftTimestamp(c.lastGift);
        // Without this, a click that opens nothing could pass on the answer of the case before.
        opened.clear();
        ASSERT_TRUE(input.Click(rewards));
        EXPECT_EQ(opened, c.opens) << c.daily << " " << c.lastGift;
    }
}

TEST_F(MenuDeviceRulesTest, TheMenuShowsThePlayersNameAndAvatar) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain("Ada");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->nickText->text, "Ada");
    EXPECT_TRUE(menu->nickText->gameObject()->activeInHierarchy());
    EXPECT_EQ(menu->avatarImage->shown(), qx::AvatarImage::DefaultPicture);
    // The name is removed while the menu is open. StateChanged announces it, and the label has one
    // frame to switch to the fallback.
    qx::GameManager::SetNick(std::nullopt);
    qx::GameManager::StateChanged();
    Advance(1);
    EXPECT_EQ(menu->nickText->text, "Player") << "a profile without a name";
    // Names that are not avatar numbers of ours fall back to the default face.
    for (std::optional<std::string> name : {std::optional<std::string>(), std::optional<std::string>("00"),
                                            std::optional<std::string>("7"), std::optional<std::string>("../x")})
        EXPECT_EQ(qx::AvatarImage::PicturePath(name), qx::AvatarImage::DefaultPicture) << name.value_or("none");
}

}  // namespace
}  // namespace qxtest
