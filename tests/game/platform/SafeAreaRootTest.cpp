#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/platform/SafeArea.h"
#include "game/platform/SafeAreaRoot.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qxtest::MakeCanvas;
using qxtest::MakeRect;

class SafeAreaRootTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = qe::LaunchOptions::current().safeArea;
        SetScreen({1280, 720}, "64,0,1152,690");  // cut-outs left, right and at the top
    }
    void TearDown() override {
        qe::LaunchOptions::current().safeArea = saved_;
        EngineFixture::TearDown();
    }
    void SetScreen(glm::vec2 size, const std::string& safe) {
        screen = size;
        engine().GetSubsystem<qe::UiSystem>().SetScreenSize(size);
        qe::LaunchOptions::current().safeArea = safe;
        float a[4] = {0, 0, size.x, size.y};
        if (!safe.empty()) qe::LaunchOptions::ParseSafeArea(safe, a);
        safeArea = {{a[0], a[1]}, {a[0] + a[2], a[1] + a[3]}};
    }
    static void ExpectRect(const qe::RectTransform* r, qe::Rect want, const char* what) {
        qe::Rect got = r->screenRect();
        EXPECT_NEAR(got.min.x, want.min.x, 0.01f) << what;
        EXPECT_NEAR(got.min.y, want.min.y, 0.01f) << what;
        EXPECT_NEAR(got.max.x, want.max.x, 0.01f) << what;
        EXPECT_NEAR(got.max.y, want.max.y, 0.01f) << what;
    }
    // Every graphic shown by the loaded scenes either covers the whole
    // screen (a backdrop) or lies inside the safe area.
    void ExpectEverythingInside(const char* scene) {
        int checked = 0;
        for (int i = 0; i < qe::SceneManager::sceneCount(); ++i)
            for (qe::GameObject* root : qe::SceneManager::GetSceneAt(i)->GetRootGameObjects())
                for (qe::Graphic* g : root->GetComponentsInChildren<qe::Graphic>()) {
                    auto* rect = g->gameObject()->GetComponent<qe::RectTransform>();
                    if (!rect) continue;
                    qe::Rect r = rect->screenRect();
                    // What a scrolling list clips away is not on screen.
                    bool clippedAway = false;
                    for (qe::Transform* t = g->transform(); t && !clippedAway; t = t->parent()) {
                        auto* maskRect = t->gameObject()->GetComponent<qe::RectTransform>();
                        if (!t->gameObject()->GetComponent<qe::RectMask>() || !maskRect) continue;
                        qe::Rect m = maskRect->screenRect();
                        r.min = glm::max(r.min, m.min);
                        r.max = glm::min(r.max, m.max);
                        clippedAway = r.min.x >= r.max.x || r.min.y >= r.max.y;
                    }
                    if (clippedAway) continue;
                    bool backdrop = r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= screen.x - 0.5f &&
                                    r.max.y >= screen.y - 0.5f;
                    bool inside = r.min.x >= safeArea.min.x - 0.5f && r.min.y >= safeArea.min.y - 0.5f &&
                                  r.max.x <= safeArea.max.x + 0.5f && r.max.y <= safeArea.max.y + 0.5f;
                    EXPECT_TRUE(backdrop || inside)
                        << scene << ": " << g->gameObject()->name << " at (" << r.min.x << ", " << r.min.y << ")-("
                        << r.max.x << ", " << r.max.y << ")";
                    ++checked;
                }
        EXPECT_GT(checked, 10) << scene;
    }
    static void ShowAll(qe::GameObject* go) {
        go->SetActive(true);
        for (qe::Transform* child : go->transform()->children()) ShowAll(child->gameObject());
    }

    glm::vec2 screen{};
    qe::Rect safeArea;
    std::string saved_;
};

TEST_F(SafeAreaRootTest, PanelsMoveInsideTheSafeAreaAndBackdropsStay) {
    qe::Canvas* canvas = MakeCanvas("Canvas", {1280, 720});
    canvas->gameObject()->AddComponent<qx::SafeAreaRoot>();
    auto* corner = MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50});
    auto* backdrop = MakeRect(canvas, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* layer = MakeRect(canvas, "Layer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* button = MakeRect(layer, "Button", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100});
    auto* own = MakeRect(canvas, "Own", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    own->gameObject()->AddComponent<qx::SafeArea>()->top = true;
    Advance(2);
    ExpectRect(corner, {{1216 - 10 - 200, 690 - 10 - 50}, {1216 - 10, 690 - 10}}, "corner");
    ExpectRect(backdrop, {{0, 0}, {1280, 720}}, "backdrop");
    ExpectRect(layer, {{0, 0}, {1280, 720}}, "layer");
    ExpectRect(button, {{64 + 10, 10}, {64 + 110, 110}}, "button on the layer");
    ExpectRect(own, {{0, 0}, {1280, 690}}, "panel with its own SafeArea");

    // Code placing a panel anew gets it placed inside as well; a panel added
    // later too.
    corner->anchorMin = corner->anchorMax = {0, 1};
    corner->pivot = {0, 1};
    corner->anchoredPosition = {10, -10};
    auto* late = MakeRect(canvas, "Late", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 40});
    Advance(1);
    ExpectRect(corner, {{64 + 10, 690 - 10 - 50}, {64 + 210, 690 - 10}}, "corner moved by code");
    ExpectRect(late, {{640 - 50, 650}, {640 + 50, 690}}, "late panel");

    // Turning the device recomputes everything from the panels' own layout.
    SetScreen({720, 1280}, "0,0,720,1240");
    Advance(1);
    ExpectRect(corner, {{10, 1240 - 10 - 50}, {210, 1240 - 10}}, "corner after turning");
    ExpectRect(button, {{10, 10}, {110, 110}}, "button after turning");

    // With no cut-outs panels are left as they are; what code changes
    // meanwhile is the layout the next cut-outs map.
    SetScreen({1280, 720}, "");
    Advance(1);
    ExpectRect(corner, {{10, 720 - 10 - 50}, {210, 720 - 10}}, "corner on a plain screen");
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->anchoredPosition = {-10, -10};
    auto* plain = MakeRect(canvas, "Plain", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
    Advance(1);
    ExpectRect(corner, {{1280 - 10 - 200, 720 - 10 - 50}, {1280 - 10, 720 - 10}}, "corner moved on a plain screen");
    SetScreen({1280, 720}, "64,0,1152,690");
    Advance(1);
    ExpectRect(corner, {{1216 - 10 - 200, 690 - 10 - 50}, {1216 - 10, 690 - 10}}, "corner with cut-outs again");
    ExpectRect(plain, {{64, 0}, {64 + 50, 50}}, "panel added on a plain screen");
}

// The HUD of a level and the main menu keep every panel, shown or hidden,
// clear of the simulated cut-outs.
TEST_F(SafeAreaRootTest, TheHudAndTheMainMenuHonourTheSafeArea) {
    for (const char* scene : {"GameUI", "Main"}) {
        qe::SceneManager::LoadScene(scene);
        Advance(3);
        ExpectEverythingInside(scene);
        for (int i = 0; i < qe::SceneManager::sceneCount(); ++i)
            for (qe::GameObject* root : qe::SceneManager::GetSceneAt(i)->GetRootGameObjects()) ShowAll(root);
        Advance(1);
        ExpectEverythingInside(scene);
    }
}

}  // namespace
