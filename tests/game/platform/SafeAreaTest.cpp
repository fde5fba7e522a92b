/*
 * Checks how a panel's anchors follow the part of the screen that cut-outs leave free. The free
 * area comes from the launch options as text and the screen size from the UI system; a test sets
 * both through SetScreen, then advances frames so that enabled panels react. Panels start with odd
 * anchors, so an edge that must be left alone can be told from one that was set. The launch
 * options are shared beyond a single test, so the fixture saves their value and puts it back at
 * the end.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/LaunchOptions.h"
#include "game/platform/SafeArea.h"
#include "game/platform/SafeAreaListener.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qxtest::MakeCanvas;
using qxtest::MakeRect;

class SafeAreaTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = qe::LaunchOptions::current().safeArea;
        canvas = MakeCanvas("Canvas", {1280, 720});
    }
    void TearDown() override {
        qe::LaunchOptions::current().safeArea = saved_;
        EngineFixture::TearDown();
    }
    void SetScreen(glm::vec2 size, const std::string& safe) {
        engine().GetSubsystem<qe::UiSystem>().SetScreenSize(size);
        qe::LaunchOptions::current().safeArea = safe;
    }
    // A panel with custom anchors, so that edges left alone are visible.
    qx::SafeArea* Panel(const std::string& name, bool top, bool bottom, bool right, bool left) {
        auto* r = MakeRect(canvas, name, {0.1f, 0.2f}, {0.9f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The edge flags are set while the object is inactive, because enabling the component
        // applies the anchors at once. Flags set afterwards would miss that first pass.
        r->gameObject()->SetActive(false);
        auto* s = r->gameObject()->AddComponent<qx::SafeArea>();
        s->top = top;
        s->bottom = bottom;
        s->right = right;
        s->left = left;
        r->gameObject()->SetActive(true);
        return s;
    }
    static void ExpectAnchors(const qx::SafeArea* s, glm::vec2 min, glm::vec2 max) {
        EXPECT_NEAR(s->rectTransform->anchorMin.x, min.x, 1e-5f);
        EXPECT_NEAR(s->rectTransform->anchorMin.y, min.y, 1e-5f);
        EXPECT_NEAR(s->rectTransform->anchorMax.x, max.x, 1e-5f);
        EXPECT_NEAR(s->rectTransform->anchorMax.y, max.y, 1e-5f);
    }
    qe::Canvas* canvas = nullptr;
    std::string saved_;
};

TEST_F(SafeAreaTest, AFullScreenSafeAreaNeverMovesAnEdge) {
    SetScreen({1280, 720}, "");
    auto* all = Panel("All", true, true, true, true);
    ExpectAnchors(all, {0, 0}, {1, 1});  // subscribing applies the starting anchors at once
    // Screen and safe area stay the same from here on, so anchors moved by hand must still stand
    // after three frames.
    all->rectTransform->anchorMin = {0.1f, 0.2f};
    all->rectTransform->anchorMax = {0.9f, 0.8f};
    Advance(3);
    ExpectAnchors(all, {0.1f, 0.2f}, {0.9f, 0.8f});
    EXPECT_EQ(qx::SafeAreaListener::Instance()->gameObject()->name, "Safe Area Listener");
}

TEST_F(SafeAreaTest, ANotchPullsOnlyTheChosenEdges) {
    // The text is x, y, width and height in pixels. Left becomes 64 / 1280 = 0.05, right (64 +
    // 1152) / 1280 = 0.95 and top 690 / 720.
    SetScreen({1280, 720}, "64,0,1152,690");  // cut-outs left, right and at the top
    auto* topOnly = Panel("Top", true, false, false, false);
    auto* sides = Panel("Sides", false, false, true, true);
    Advance(1);
    ExpectAnchors(topOnly, {0.1f, 0.2f}, {0.9f, 690.0f / 720});
    ExpectAnchors(sides, {0.05f, 0.2f}, {0.95f, 0.8f});
}

TEST_F(SafeAreaTest, RotationUpdatesEnabledPanelsAndDisabledOnesCatchUp) {
    SetScreen({1280, 720}, "0,0,1240,720");
    auto* shown = Panel("Shown", true, true, true, true);
    auto* hidden = Panel("Hidden", true, true, true, true);
    Advance(1);
    ExpectAnchors(shown, {0, 0}, {1240.0f / 1280, 1});
    hidden->gameObject()->SetActive(false);
    SetScreen({720, 1280}, "0,0,720,1240");  // the notch moves to the top
    Advance(1);
    ExpectAnchors(shown, {0, 0}, {1, 1240.0f / 1280});
    // A disabled panel keeps its landscape anchors. Enabling it applies the new area directly,
    // with no frame in between.
    ExpectAnchors(hidden, {0, 0}, {1240.0f / 1280, 1});
    hidden->gameObject()->SetActive(true);
    ExpectAnchors(hidden, {0, 0}, {1, 1240.0f / 1280});
}

TEST_F(SafeAreaTest, ABadOrOversizedSafeAreaIsHandled) {
    // Capturing starts before the bad values are set, so the warning about them is caught.
    qe::LogCapture log;
    auto* all = Panel("All", true, true, true, true);
    const struct {
        const char* area;
        glm::vec2 min, max;
    } cases[] = {
        {"nonsense", {0, 0}, {1, 1}},
        {"10,10,0,5", {0, 0}, {1, 1}},
        {"0,0,1280,720,9", {0, 0}, {1, 1}},
        {"-100,0,1480,1000", {0, 0}, {1, 1}},  // cut to the screen
        {"640,0,9999,720", {0.5f, 0}, {1, 1}},
    };
    // One panel goes through the cases in turn. Unreadable text, a zero width and a fifth number
    // give the whole screen. In the last case 640 / 1280 puts the left edge at 0.5, and the width
    // of 9999 is cut at the screen's right edge.
    for (auto& c : cases) {
        SCOPED_TRACE(c.area);
        SetScreen({1280, 720}, c.area);
        Advance(1);
        ExpectAnchors(all, c.min, c.max);
    }
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "nonsense"));
    // Unsubscribing without a listener creates none.
    qe::DestroyImmediate(qx::SafeAreaListener::Instance()->gameObject());
    qx::SafeAreaListener::RemoveOnAnchorsChanged(1);
}

}  // namespace
