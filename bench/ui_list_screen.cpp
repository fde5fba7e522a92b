// A UI screen of 100 list rows (each a button with an image and three
// texts) inside a scroll view: one engine frame (layout, widget updates,
// draw-list build), and one pointer hit test.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// Makes an object with a RectTransform under parent, or a root when parent is null. Where the
// anchors coincide on an axis, size is the extent; where they spread, it is added to the parent's
// extent, so -148 on a height of 720 gives 572.
qe::RectTransform* Rect(qe::Transform* parent, const std::string& name, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                        glm::vec2 pos, glm::vec2 size) {
    auto* go = qe::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    auto* r = go->AddComponent<qe::RectTransform>();
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

// The engine is a member, so it exists before the constructor body creates the objects and lives
// as long as the timed loop uses them.
struct ListScreen {
    qe::Engine engine;
    ListScreen() {
        engine.GetSubsystem<qe::UiSystem>().SetScreenSize({1280, 720});
        auto* canvasGo = qe::GameObject::Create("Canvas");
        auto* canvas = canvasGo->AddComponent<qe::Canvas>();
        canvas->referenceResolution = {1280, 720};
        // The right edge sits 40 in from the screen's right: x runs from 720 to 1240 and y from 40
        // to 612.
        auto* view = Rect(canvasGo->transform(), "List", {1, 0}, {1, 1}, {1, 0}, {-40, 40}, {520, -148});
        view->gameObject()->AddComponent<qe::Image>();
        view->gameObject()->AddComponent<qe::RectMask>();
        auto* content = Rect(view->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        auto* layout = content->gameObject()->AddComponent<qe::VerticalLayoutGroup>();
        layout->spacing = 4;
        layout->childControlWidth = true;
        layout->fitToContents = true;
        auto* scroll = view->gameObject()->AddComponent<qe::ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        // The rows need 100 * 48 + 99 * 4 = 5196 units of height against the view's 572, so most
        // of them lie outside the mask.
        for (int i = 0; i < 100; ++i) {
            auto* row = Rect(content->transform(), "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 48});
            row->gameObject()->AddComponent<qe::Image>();
            row->gameObject()->AddComponent<qe::Button>();
            for (const char* part : {"Rank", "Name", "Score"}) {
                auto* t = Rect(row->transform(), part, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
                auto* text = t->gameObject()->AddComponent<qe::Text>();
                text->text = std::string(part) + " " + std::to_string(i);
                // The texts cover the whole row; taking them out of pointer hits leaves those to
                // the row itself.
                text->raycastTarget = false;
            }
        }
        // The first frame runs here, so one-time work on the new objects stays out of the timings.
        engine.Frame(0.016f);
    }
};

void BM_ListScreenFrame(benchmark::State& state) {
    ListScreen screen;
    for (auto _ : state) {
        screen.engine.Frame(0.016f);
        // The renderer's part: building what it would draw.
        for (qe::Canvas* c : screen.engine.GetSubsystem<qe::UiSystem>().SortedCanvases()) benchmark::DoNotOptimize(c->Build());
    }
}
BENCHMARK(BM_ListScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_ListScreenPointerMove(benchmark::State& state) {
    ListScreen screen;
    auto& events = screen.engine.GetSubsystem<qe::EventSystem>();
    float y = 100;
    for (auto _ : state) {
        // Climbs the middle of the list in steps of 7, from 107 up to 604, then returns to 100,
        // all within the view.
        y = y > 600 ? 100 : y + 7;
        events.InjectPointer(-1, {980, y}, qe::PointerPhase::Move);
    }
}
BENCHMARK(BM_ListScreenPointerMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
