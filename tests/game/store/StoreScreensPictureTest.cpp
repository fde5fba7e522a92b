// Every store, reward and dressing-room screen drawn at a 16:9 window and at a
// 20:9 phone with a cut-out, in English and German: the screens' buttons and
// texts stay on screen and inside the safe area. With QX_PICTURE_DIR set the
// frames are written there to be looked at.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/localization/Localization.h"
#include "game/store/CoinDoublerPanel.h"
#include "game/store/DailyRewardsPanel.h"
#include "game/store/FreeGiftPanel.h"
#include "game/store/RewardsPanel.h"
#include "game/store/StoreScript.h"
#include "game/menu/DressingRoom.h"
#include "game/store/StoreTestFixture.h"

namespace qxtest {
namespace {

using qx::GameManager;

// Opens the store, gift, reward, coin doubler and dressing-room screens one after another in a
// single test body, run once for each Screen. SetUp() puts the window size and safe area into the
// shared launch options before asking for the render system, and TearDown() puts the old options
// back. For each screen Shoot() lets it settle and captures a frame, and ExpectInside() mostly
// follows to check the layout of its texts. The overlays share one loaded scene, so each is closed
// or destroyed before the next is opened.
struct Screen {
    int width, height;
    // Must not be null, since its first character is tested. The numbers are left, top, width and
    // height: "110,0,2290,1080" leaves 110 pixels free on the left of a 2400 pixel window.
    const char* safeArea;  // "" for none
    const char* language;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of Screen. Without it
// a failure would show the parameter as raw bytes.
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.width << "x" << s.height << " " << s.language << (*s.safeArea ? " with a cut-out" : "");
}

class StoreScreensPictureTest : public StoreTestFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        qe::DrawListQueue::Clear();
        StoreTestFixture::SetUp();
        auto& o = qe::LaunchOptions::current();
        // Copied after the base SetUp() and before the changes below, so TearDown() gives back
        // exactly what stood here.
        saved_ = o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        o.safeArea = GetParam().safeArea;
        o.headless = true;
        o.noRender = false;
        // A driver already named in the environment wins. SDL reads the variable when its video
        // starts, so it has to be set before the render system is asked for.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        render_ = &engine().GetSubsystem<qe::RenderSystem>();
        qx::Localization::SetLanguage(GetParam().language);
    }
    void TearDown() override {
        // The language outlives the fixture, so it goes back to English for tests that compare
        // English texts.
        qx::Localization::SetLanguage("en");
        StoreTestFixture::TearDown();
        qe::LaunchOptions::current() = saved_;
    }
    // Gives for example "store-en-1280x720", so that no size or language overwrites another's
    // picture.
    std::string Name(const std::string& screen) const {
        return screen + "-" + GetParam().language + "-" + std::to_string(GetParam().width) + "x" +
               std::to_string(GetParam().height);
    }
    // Draws a frame after the screen has settled and writes it when asked to.
    void Shoot(const std::string& screen) {
        Advance(14, 0.02f, 0.02f);
        // The capture is asked for first and filled by the one frame that follows; lastFrame() is
        // read only after that.
        render_->CaptureNextFrame();
        Advance(1);
        const char* dir = std::getenv("QX_PICTURE_DIR");
        // Unset and empty both mean that no file is written, though the frame is still drawn.
        if (dir && *dir) {
            std::filesystem::create_directories(dir);
            render_->lastFrame().SavePng(std::filesystem::path(dir) / (Name(screen) + ".png"));
        }
    }
    // Every active text under `root` lies within the safe area, and fits its box.
    void ExpectInside(qe::GameObject* root, const std::string& screen) {
        float area[4] = {0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
        if (*GetParam().safeArea) {
            // A failed ASSERT leaves only this helper; the calling test goes on with its next
            // screen.
            ASSERT_TRUE(qe::LaunchOptions::ParseSafeArea(GetParam().safeArea, area));
        }
        // Screen points count from the bottom; the safe area from the top.
        float left = area[0], right = area[0] + area[2];
        // Flips the vertical axis. In a 1080 high window, an area with top 0 and height 1080 gives
        // bottom 0 and top 1080.
        float bottom = GetParam().height - (area[1] + area[3]), top = GetParam().height - area[1];
        for (auto* text : root->GetComponentsInChildren<qe::Text>()) {
            if (text->text.empty()) continue;
            auto* rect = text->gameObject()->GetComponent<qe::RectTransform>();
            qe::Rect r = rect->screenRect();
            const float slack = 2;
            EXPECT_GE(r.min.x, left - slack) << screen << ": " << text->text;
            EXPECT_LE(r.max.x, right + slack) << screen << ": " << text->text;
            EXPECT_GE(r.min.y, bottom - slack) << screen << ": " << text->text;
            EXPECT_LE(r.max.y, top + slack) << screen << ": " << text->text;
            // Screen pixels per layout unit, as Measure() works in layout units. A box 200 wide
            // drawn 300 wide gives 1.5, so a text measuring 190 needs 285 pixels and fits. The
            // lower limit of 1 avoids dividing by a zero width.
            float scale = r.width() / std::max(1.0f, rect->rect().width());
            glm::vec2 need = text->Measure(text->resolvedFontSize(), 0) * scale;
            EXPECT_LE(need.x, r.width() + 4) << screen << ": \"" << text->text << "\" runs over its box";
        }
    }
    // Climbs to the root, so that checks cover the whole screen a component belongs to, and
    // destroying the result removes all of it.
    static qe::GameObject* Top(qe::Component* c) {
        qe::Transform* t = c->transform();
        while (t->parent()) t = t->parent();
        return t->gameObject();
    }

    qe::RenderSystem* render_ = nullptr;
    qe::LaunchOptions saved_;
};

TEST_P(StoreScreensPictureTest, ScreensFitAndAreDrawn) {
    if (!render_->hasGraphics()) GTEST_SKIP() << "No OpenGL ES context: " << render_->error();
    // With 12 gems, the price of 20 below leaves a shortfall of 8, so the store is drawn with its
    // "need" line.
    GameManager::SetGems(12);
    GameManager::SetCoins(48250);

    // The store asking for a 20-gem vehicle, with a free gift in 1 h 2 min.
    qe::SceneManager::LoadScene("DressingRoom");
    Advance(3);
    GiftIn(3725);
    qx::StoreScript* store = qx::StoreScript::Open(20, "forest", "hovercraft", "vehicle", nullptr);
    Shoot("store");
    ExpectInside(Top(store), "store");
    GiftIn(0);
    // Tells the open store that the gift's time has changed, so the claim state is there for the
    // picture without waiting for the countdown.
    GameManager::StateChanged();
    Shoot("store-claim");
    store->Close();
    Advance(20);

    ads->ReadyAll({qx::MonetizationManager::PlacementFreeGift});
    // Show() returns null while a gift is still waiting; this relies on the GiftIn(0) above.
    auto* gift = qx::FreeGiftPanel::Show(nullptr);
    ASSERT_NE(gift, nullptr);
    Shoot("free-gift");
    ExpectInside(Top(gift), "free-gift");
    qe::Destroy(Top(gift));
    Advance(2);

    qx::DailyReward reward;
    reward.day = 3;
    // Day 7 is a gift, other odd days are coins and even days gems: 100 coins, 200 gems, 300 coins
    // and so on. Day 3 therefore matches the 300 coins given as the reward below.
    for (int d = 1; d <= 7; ++d) reward.cards.push_back({d == 7 ? "gift" : (d % 2 ? "coins" : "gems"), d * 100});
    reward.reward = {{"coins", 300, ""}};
    server->dailyReward = reward;
    auto* daily = qx::DailyRewardsPanel::Open(nullptr);
    ASSERT_NE(daily, nullptr);
    Shoot("daily-reward");
    ExpectInside(Top(daily), "daily-reward");
    daily->Collect();
    Advance(10);
    Shoot("daily-collect");
    Advance(40);
    // Hides rewards panels still up after collecting, so that they do not cover the one opened
    // next.
    for (auto* shown : qe::FindObjectsOfType<qx::RewardsPanel>()) shown->Hide();
    Advance(20);

    auto* rewards = qx::RewardsPanel::Open({{"gems", 25, ""}}, nullptr);
    Shoot("rewards");
    ExpectInside(Top(rewards), "rewards");
    rewards->Hide();
    Advance(20);

    // 5400 seconds is an hour and a half, so the panel is drawn with the doubler running.
    GameManager::SetCoinDoublerValidTimestamp(now + 5400);
    auto* doubler = qx::CoinDoublerPanel::Show(nullptr);
    Shoot("coin-doubler");
    ExpectInside(Top(doubler), "coin-doubler");
    qe::Destroy(Top(doubler));
    Advance(2);

    // The dressing room on its own, then trying on a priced hat.
    Shoot("dressing-room");
    auto* room = qe::FindObjectOfType<qx::DressingRoom>();
    ASSERT_NE(room, nullptr);
    ExpectInside(Top(room->backButton.get()), "dressing-room");
    room->headgearButton->Press();
    for (auto* b : room->headgearPanel->GetComponentsInChildren<qx::HeadgearButton>())
        if (b->headgear && b->headgear->name() == "crown") b->button->Press();
    Shoot("dressing-room-hats");
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreScreensPictureTest,
                         ::testing::Values(Screen{1280, 720, "", "en"}, Screen{1280, 720, "", "de"},
                                           Screen{1280, 720, "", "ru"},
                                           Screen{2400, 1080, "110,0,2290,1080", "en"},
                                           Screen{2400, 1080, "110,0,2290,1080", "de"}),
                         [](const auto& info) {
                             // Test names must be unique within the suite. They hold only language
                             // and width, such as "en_1280", so a new Screen that differs in
                             // height alone needs the height added here.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace qxtest
