// The start-up scenes: "Intro", the loading overlay "Loading" and the
// main menu "Main".
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Intro.h"
#include "game/localization/Localization.h"
#include "game/core/SceneLoader.h"
#include "game/menu/DressingRoom.h"
#include "game/menu/MainMenuScene.h"
#include "game/menu/MenuScript.h"
#include "game/menu/MenuSeams.h"
#include "game/store/CoinDoublerPanel.h"
#include "game/store/DailyRewardsPanel.h"
#include "game/store/FreeGiftPanel.h"
#include "game/store/StoreScript.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/World.h"
#include "engine/core/Engine.h"
#include "game/run/LevelLoader.h"
#include "game/ui/UiBuilder.h"

namespace {

using qx::UiBuilder;

qe::GameObject* Ui(qe::GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                   glm::vec2 position, glm::vec2 size) {
    auto* go = UiBuilder::Child(parent, name);
    UiBuilder::Place(go, anchorMin, anchorMax, position, size);
    return go;
}

// A null parent makes the canvas a root object of its own.
qe::GameObject* Screen(const char* name, int sortingOrder) {
    auto* go = UiBuilder::Child(nullptr, name);
    UiBuilder::ScreenCanvas(go, sortingOrder);
    return go;
}

// The anchors span the parent's full width, so the zero width in the size adds nothing to it. The
// height follows the font: size 96 gives a box 153.6 high.
qe::Text* Title(qe::GameObject* parent, const std::string& text, float size, glm::vec2 position) {
    auto* go = Ui(parent, "Title", {0, 0.5f}, {1, 0.5f}, position, {0, size * 1.6f});
    auto* label = UiBuilder::Label(go, text, size, qe::TextAlign::MiddleCenter, true);
    label->outlineWidth = 2;
    return label;
}

void BuildIntro(qe::Scene&) {
    auto* go = Screen("Intro", 20);
    go->AddComponent<qe::Image>()->color = {0.36f, 0.62f, 0.90f, 1};
    Title(go, "QUARRIX", 96, {0, 60});
    auto* track = Ui(go, "ProgressTrack", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {480, 28});
    track->AddComponent<qe::Image>()->color = {0.10f, 0.16f, 0.26f, 0.7f};
    // The bar starts 28 wide, as wide as it is high. Its pivot on the left edge keeps that edge in
    // place, so a growing width extends it to the right only.
    auto* bar = Ui(track, "Progress", {0, 0.5f}, {0, 0.5f}, {0, 0}, {28, 28});
    bar->GetComponent<qe::RectTransform>()->pivot = {0, 0.5f};
    bar->AddComponent<qe::Image>()->color = {0.98f, 0.72f, 0.16f, 1};
    auto* intro = go->AddComponent<qx::Intro>();
    intro->serverManager.path = "Prefabs/ServerManager";
    intro->audioManager.path = "Prefabs/AudioManager";
    // Must match the size of ProgressTrack above, or a full bar would end short of the track or
    // run past it.
    intro->progressBarSize = {480, 28};
    // The callback holds a Ref and tests it, so a progress report that arrives after the bar is
    // destroyed does nothing.
    qe::Ref<qe::RectTransform> barRect(bar->GetComponent<qe::RectTransform>());
    intro->onProgressBarSize = [barRect](glm::vec2 size) {
        if (barRect) barRect->sizeDelta = size;
    };
}

// The canvas becomes a child of the loader's object and starts hidden; the loader keeps a
// reference to it. Only the child is deactivated, so the loader's own object stays active. Its
// sorting order of 100 is well above the intro's 20.
void BuildLoading(qe::Scene&) {
    auto* go = qe::GameObject::Create("SceneLoader");
    auto* canvas = Screen("LoadingCanvas", 100);
    canvas->transform()->SetParent(go->transform(), false);
    canvas->AddComponent<qe::Image>()->color = {0.08f, 0.12f, 0.20f, 1};
    Title(canvas, qx::Localization::GetText("loading.text") + "\u2026", 44, {0, 0});
    canvas->SetActive(false);
    auto* loader = go->AddComponent<qx::SceneLoader>();
    loader->canvas = canvas;
}

// The menu's ways into the store, the reward panels and the dressing room.
// Hooks a test has set are left alone.
void WireMenuScreens() {
    using qx::MenuSeams;
    // Looked up when a hook runs, not when it is set: BuildMain wires the hooks before the menu is
    // built, and the hooks outlive a single menu. Null when there is no menu or it has no overlay
    // canvas.
    auto overlay = []() -> qe::GameObject* {
        auto* menu = qe::FindObjectOfType<qx::MenuScript>();
        return menu && menu->overlayCanvas ? menu->overlayCanvas->gameObject() : nullptr;
    };
    // Read at the time of the call, so the store opens for the world of the level current then; an
    // empty string when there is no level or the level has no world.
    auto world = [] {
        auto level = qx::GameManager::level();
        return level && level->world ? level->world->identifier : std::string();
    };
    // Each hook is filled only while empty, so building Main a second time keeps the ones already
    // set. That works because they look up the menu and the level afresh on each call.
    if (!MenuSeams::showStore)
        MenuSeams::showStore = [world] { qx::StoreScript::Open(0, world(), "", "store", nullptr); };
    if (!MenuSeams::storeTry)
        MenuSeams::storeTry = [](int32_t gems, const std::string& w, const std::string& vehicle, const std::string& action,
                                 MenuSeams::StoreCheck check) {
            qx::StoreScript::Try(gems, w, vehicle, action, std::move(check));
        };
    // This hook and the daily rewards one do nothing without an overlay to hang the panel on.
    if (!MenuSeams::showCoinDoubler)
        MenuSeams::showCoinDoubler = [overlay] {
            if (auto* parent = overlay()) qx::CoinDoublerPanel::Show(parent);
        };
    if (!MenuSeams::showDailyRewards)
        MenuSeams::showDailyRewards = [overlay] {
            if (auto* parent = overlay()) qx::DailyRewardsPanel::Open(parent);
        };
    // Unlike the two hooks above, this one passes a missing overlay on as a null parent.
    if (!MenuSeams::showFreeGift)
        MenuSeams::showFreeGift = [overlay] { qx::FreeGiftPanel::Show(overlay()); };
    // Goes through the SceneLoader when there is one; otherwise the scene is loaded directly, so
    // the button still works.
    if (!MenuSeams::openDressingRoom)
        MenuSeams::openDressingRoom = [] {
            if (qx::SceneLoader* loader = qx::SceneLoader::Find()) loader->LoadScene("DressingRoom");
            else qe::SceneManager::LoadScene("DressingRoom");
        };
}

// The hooks are wired first, so they are already set while the menu is being built.
void BuildMain(qe::Scene& scene) {
    WireMenuScreens();
    qx::MainMenuScene::Build(scene);
}

}  // namespace

// These names are the keys scenes are loaded by; openDressingRoom above must use the same
// "DressingRoom" string.
QE_REGISTER_SCENE("Intro", BuildIntro);
QE_REGISTER_SCENE("Loading", BuildLoading);
QE_REGISTER_SCENE("Main", BuildMain);
QE_REGISTER_SCENE("DressingRoom", qx::DressingRoom::BuildScene);

// Every level map is a scene of the same name.
namespace {
// The comma expression calls Register during static initialization and then yields true, which
// only gives the constant a value. Initialization order across source files is not fixed, so
// Register must not count on another file's dynamically initialized globals.
const bool levelScenesRegistered = (qx::LevelLoader::Register(), true);
}  // namespace
