// Pictures of every menu screen for looking at, written only when
// QX_MENU_PICTURES names a folder:
// QX_MENU_PICTURES_SIZE ("1280x720") and QX_MENU_PICTURES_LANGUAGE ("de")
// choose the screen and the language. Without the folder the test is skipped.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "game/localization/Localization.h"
#include "game/menu/MenuScript.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/UpgradeScript.h"
#include "game/ui/ModalPanel.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

// An engine drawing offscreen at the chosen screen size.
class MenuPicturesTest : public EngineFixture {
protected:
    // The options must be filled in before the base SetUp starts the engine with them. A size that
    // parses only in part keeps the default for the rest: "800" gives 800x720.
    void SetUp() override {
        if (const char* size = std::getenv("QX_MENU_PICTURES_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
        auto& o = qe::LaunchOptions::current();
        saved_ = o;
        o.width = w;
        o.height = h;
        o.headless = true;
        o.noRender = false;
        EngineFixture::SetUp();
    }
    void TearDown() override {
        // The engine goes down first, while the options are still those it was started with.
        EngineFixture::TearDown();
        qe::LaunchOptions::current() = saved_;
    }
    qe::RenderSystem& render() { return engine().GetSubsystem<qe::RenderSystem>(); }
    int w = 1280, h = 720;
    qe::LaunchOptions saved_;
};

// One long walk through the menu in which every picture builds on the state the last one left, so
// steps cannot be reordered or dropped without changing later pictures.
TEST_F(MenuPicturesTest, EveryScreen) {
    const char* folder = std::getenv("QX_MENU_PICTURES");
    if (!folder) GTEST_SKIP() << "set QX_MENU_PICTURES to a folder to write the pictures";
    if (!render().hasGraphics()) GTEST_SKIP() << "no OpenGL ES context";
    std::string language = std::getenv("QX_MENU_PICTURES_LANGUAGE") ? std::getenv("QX_MENU_PICTURES_LANGUAGE") : "en";
    // Chosen before the scene loads, so the menu's texts are built in this language.
    qx::Localization::SetLanguage(language);

    qx::PlayerState state;
    state.guid = qe::Guid::NewGuid();
    state.deviceUuid = qe::Guid::NewGuid();
    state.coins = 1850;
    state.gems = 12;
    // The scores differ in their last two flags: only forest02 has the sixth argument false, and
    // only intro01 has the seventh true.
    for (const char* id : {"intro01", "intro02", "forest01", "forest02"})
        state.bestScores[id] = qx::PlayerState::Score(1, true, 300, 40, true, std::string(id) != "forest02", std::string(id) == "intro01");
    ASSERT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
    qe::SceneManager::LoadScene("Main");
    Advance(3);
    // Additive keeps Main and its menu loaded underneath.
    qe::SceneManager::LoadScene("Loading", qe::LoadSceneMode::Additive);
    Advance(20, 0.05f);
    auto* menu = qe::FindObjectOfType<qx::MenuScript>();
    ASSERT_NE(menu, nullptr);
    // Changed after the menu has opened, hence the StateChanged call and the few frames for it to
    // catch up.
    qx::GameManager::SetLevelPrices({{"forest04", qx::Price(15, 0, 0)}});
    qx::GameManager::StateChanged();
    Advance(3, 0.05f);

    std::filesystem::create_directories(folder);
    // With the defaults the first picture is named 01_worlds_en_1280x720.png, so runs in other
    // languages or sizes can share a folder.
    std::string suffix = "_" + language + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    // Waits 0.6 s for the screen to settle. The capture has to be requested before the frame it
    // records, and the picture is read only after that frame has run.
    auto shot = [&](const std::string& name) {
        Advance(12, 0.05f);
        render().CaptureNextFrame();
        Advance(1, 0.05f);
        EXPECT_TRUE(render().lastFrame().SavePng(std::filesystem::path(folder) / (name + suffix)));
    };
    shot("01_worlds");
    auto levels = qx::GameManager::settings()->levels;
    menu->SelectLevel(levels[3], false);
    shot("02_summary");
    menu->Hide(menu->levelSummaryPanel.get(), false);
    menu->SelectLevel(levels[7], false);
    shot("03_locked");
    qx::ModalPanel::instance()->Dismiss();
    menu->ShowQuitPanel();
    shot("04_quit");
    qx::ModalPanel::instance()->Dismiss();
    // The level is selected again because the locked one was the last selection, and ConfirmLevel
    // goes on from the current one.
    menu->SelectLevel(levels[3], false);
    menu->ConfirmLevel(false);
    shot("05_vehicles");
    if (auto* list = qe::FindObjectOfType<qx::ScrollRectScript>()) list->ScrollTo(1, false);
    shot("06_vehicle_locked");
    // Back to the first vehicle, as the one just pictured is locked, with a few frames for the
    // list to settle before Select.
    if (auto* list = qe::FindObjectOfType<qx::ScrollRectScript>()) list->ScrollTo(0, false);
    Advance(3, 0.05f);
    if (auto* list = qe::FindObjectOfType<qx::ScrollRectScript>()) list->Select();
    shot("07_garage");
    menu->upgradeScripts[1]->Upgrade();
    shot("08_purchase");
    // Cut from 1850 so that the coins no longer cover the upgrade and confirming leads to the
    // converter.
    qx::GameManager::SetCoins(20);
    menu->purchaseAlert->Confirm();
    shot("09_converter");
    // The converter lies over the purchase alert, so both are closed before the changelog is
    // shown.
    qx::ModalPanel::instance()->Dismiss();
    menu->purchaseAlert->Close();
    menu->ShowUpdateChangelog({{"Two new forest levels", "Smoother hovercraft"}, 5});
    shot("10_update");
}

}  // namespace
}  // namespace qxtest
