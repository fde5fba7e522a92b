/*
 * Feeds pointer, key and game pad input straight into the event system and checks which UI element
 * answers. Injected input takes effect before the call returns, so the tests read click counts,
 * button states and the selection without advancing a frame. Raycasts decide what a pointer hits,
 * taps set or clear the selection, arrow keys move it, and submit goes to whatever is selected.
 * The steps of a test build on each other: most start from the selection, flags or held pointers
 * left by the step before.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IKeyHandler.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qe::PointerPhase;
using qxtest::MakeCanvas;
using qxtest::MakeRect;

class EventSystemTest : public qxtest::EngineFixture {
protected:
    qe::EventSystem& events() { return engine().GetSubsystem<qe::EventSystem>(); }

    // A button with an image at a bottom-left position and size.
    qe::Button* MakeButton(qe::Component* parent, const std::string& name, glm::vec2 pos, glm::vec2 size = {100, 50}) {
        // With anchors and pivot at zero, the position is the button's bottom-left corner measured
        // from that of its parent. The image is the graphic the raycast hits; without a raycast
        // target the button is passed over.
        auto* r = MakeRect(parent, name, {0, 0}, {0, 0}, {0, 0}, pos, size);
        r->gameObject()->AddComponent<qe::Image>();
        return r->gameObject()->AddComponent<qe::Button>();
    }
    // Presses and releases one pointer at the same point, which makes a click if an interactable
    // button lies on top there.
    void Tap(glm::vec2 p, int id = 0) {
        events().InjectPointer(id, p, PointerPhase::Down);
        events().InjectPointer(id, p, PointerPhase::Up);
    }
};

TEST_F(EventSystemTest, TopmostTargetAcrossCanvasesAndGroups) {
    auto* low = MakeCanvas("Low", {800, 600}, 0);
    auto* high = MakeCanvas("High", {800, 600}, 5);
    auto* under = MakeButton(low, "Under", {0, 0}, {200, 200});
    auto* over = MakeButton(high, "Over", {50, 50}, {100, 100});
    auto* later = MakeButton(low, "Later", {150, 150}, {100, 100});

    // The point (100, 100) lies in both Under (0 to 200) and Over (50 to 150), so the canvas order
    // decides. At (180, 180) Under meets Later (150 to 250) on the same canvas, so sibling order
    // decides.
    EXPECT_EQ(events().RaycastTopmost({100, 100}), over->gameObject()) << "higher sort order wins";
    EXPECT_EQ(events().RaycastTopmost({20, 20}), under->gameObject());
    EXPECT_EQ(events().RaycastTopmost({180, 180}), later->gameObject()) << "later sibling draws on top";
    EXPECT_EQ(events().RaycastTopmost({700, 500}), nullptr);

    // A group that does not block raycasts lets the pointer through to the lower canvas.
    auto* group = high->gameObject()->AddComponent<qe::CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(events().RaycastTopmost({100, 100}), under->gameObject());
    group->blocksRaycasts = true;

    // A graphic that is not a raycast target is skipped.
    over->GetComponent<qe::Image>()->raycastTarget = false;
    EXPECT_EQ(events().RaycastTopmost({100, 100}), under->gameObject());

    // An inactive canvas takes no hits.
    over->GetComponent<qe::Image>()->raycastTarget = true;
    // The image became a raycast target again just before this, so the inactive canvas is the one
    // reason left for Over to be missed.
    high->gameObject()->SetActive(false);
    EXPECT_EQ(events().RaycastTopmost({100, 100}), under->gameObject());
}

TEST_F(EventSystemTest, ButtonClicksOnlyOnReleaseOverItselfAndWhenInteractable) {
    auto* canvas = MakeCanvas("Canvas");
    auto* button = MakeButton(canvas, "Button", {100, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Tap({120, 120});
    EXPECT_EQ(clicks, 1);

    // Released elsewhere: no click.
    events().InjectPointer(0, {120, 120}, PointerPhase::Down);
    // The button covers 100 to 200 across and 100 to 150 up, so this release falls outside it. The
    // press alone must not count as a click.
    events().InjectPointer(0, {500, 500}, PointerPhase::Up);
    EXPECT_EQ(clicks, 1);

    // A canvas group that forbids interaction disables every button below.
    auto* group = canvas->gameObject()->AddComponent<qe::CanvasGroup>();
    group->interactable = false;
    Tap({120, 120});
    EXPECT_EQ(clicks, 1);
    // The button's own flag is still true here; the state has to come from the group on the canvas
    // above it.
    EXPECT_EQ(button->currentState(), qe::Selectable::SelectionState::Disabled);
    group->interactable = true;

    button->interactable = false;
    Tap({120, 120});
    // Pressing from code obeys the same flag as a tap, so the count stays at 1.
    button->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonsHoldIndependentlyUnderSeveralFingers) {
    auto* canvas = MakeCanvas("Canvas");
    auto* gas = MakeButton(canvas, "Gas", {600, 0});
    auto* brake = MakeButton(canvas, "Brake", {0, 0});
    std::vector<std::string> log;
    gas->onDown.AddListener([&] { log.push_back("gas down"); });
    gas->onUp.AddListener([&] { log.push_back("gas up"); });
    brake->onDown.AddListener([&] { log.push_back("brake down"); });
    brake->onUp.AddListener([&] { log.push_back("brake up"); });

    // Gas covers 600 to 700 and Brake 0 to 100 across, each held by its own pointer id. Lifting
    // pointer 1 must therefore release Brake and leave Gas held by pointer 0.
    events().InjectPointer(0, {620, 20}, PointerPhase::Down);
    events().InjectPointer(1, {20, 20}, PointerPhase::Down);
    EXPECT_TRUE(gas->isHeld());
    EXPECT_TRUE(brake->isHeld());
    events().InjectPointer(1, {20, 20}, PointerPhase::Up);
    EXPECT_TRUE(gas->isHeld());
    EXPECT_FALSE(brake->isHeld());
    // A held pedal that is hidden lets go.
    gas->gameObject()->SetActive(false);
    // Pointer 0 was never lifted. Hiding the button has to end the hold by itself and still fire
    // onUp, which is why the log ends with "gas up".
    EXPECT_FALSE(gas->isHeld());
    EXPECT_EQ(log, (std::vector<std::string>{"gas down", "brake down", "brake up", "gas up"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowTheMouse) {
    auto* canvas = MakeCanvas("Canvas");
    auto* button = MakeButton(canvas, "Button", {100, 100});
    // The mouse is pointer -1 here. A move with no press is enough to highlight the button, and
    // moving off returns it to normal.
    events().InjectPointer(-1, {120, 120}, PointerPhase::Move);
    EXPECT_EQ(button->currentState(), qe::Selectable::SelectionState::Highlighted);
    EXPECT_TRUE(events().IsPointerOverUi(-1));
    events().InjectPointer(-1, {500, 500}, PointerPhase::Move);
    EXPECT_EQ(button->currentState(), qe::Selectable::SelectionState::Normal);
    EXPECT_FALSE(events().IsPointerOverUi(-1));
}

// Records the names of pressed keys, and consumes a key by returning true when it equals the
// wanted name. Releases are not recorded, but they get the same answer.
struct Consumer : qe::Behaviour, qe::IKeyHandler {
    QE_COMPONENT(Consumer)
    std::string wanted;
    std::vector<std::string> seen;
    bool OnKey(const std::string& key, bool down) override {
        if (down) seen.push_back(key);
        return key == wanted;
    }
};

TEST_F(EventSystemTest, ArrowsNavigateByPositionAndReturnSubmits) {
    auto* canvas = MakeCanvas("Canvas");
    // Two rows of two, plus one off to the right of the lower row.
    auto* a = MakeButton(canvas, "A", {100, 400});
    auto* b = MakeButton(canvas, "B", {300, 400});
    auto* c = MakeButton(canvas, "C", {100, 200});
    auto* d = MakeButton(canvas, "D", {300, 200});
    auto* e = MakeButton(canvas, "E", {600, 180});
    int submitted = 0;
    d->onClick.AddListener([&] { ++submitted; });

    // Gives an empty name when nothing is selected, so a failed step shows up as a mismatch and
    // not as a null access.
    auto selected = [&] { return events().selectedGameObject() ? events().selectedGameObject()->name : ""; };
    events().InjectKey("Down", true);
    EXPECT_EQ(selected(), "A") << "navigation starts at the top-left selectable";
    // Each step starts where the last one ended, so the order matters. Right from D must reach E
    // although E sits 20 units lower, and Down from A takes C straight below it, not D.
    const std::pair<const char*, const char*> steps[] = {
        {"Right", "B"}, {"Down", "D"}, {"Right", "E"}, {"Left", "D"}, {"Left", "C"}, {"Up", "A"}, {"Down", "C"},
    };
    for (auto [key, want] : steps) {
        events().InjectKey(key, true);
        EXPECT_EQ(selected(), want) << "after " << key;
    }
    // Disabled selectables are skipped.
    d->interactable = false;
    // The selection is at C, so Right would stop at D if D were interactable. It goes on to E in
    // the same direction.
    events().InjectKey("Right", true);
    EXPECT_EQ(selected(), "E");
    d->interactable = true;
    events().InjectKey("Left", true);
    EXPECT_EQ(selected(), "D");
    EXPECT_EQ(d->currentState(), qe::Selectable::SelectionState::Selected);

    events().InjectKey("Return", true);
    events().InjectGamepadButton(0, true);
    // D is selected, and Return and pad button 0 each submit it once.
    EXPECT_EQ(submitted, 2);

    // A registered handler that consumes Return stops the submit; others pass through.
    auto* consumer = qe::GameObject::Create("Dialog")->AddComponent<Consumer>();
    consumer->wanted = "return";
    events().AddKeyHandler(consumer);
    // The consumer takes Return, so the count stays at 2. It declines "up", which then moves the
    // selection from D to B.
    events().InjectKey("Return", true);
    events().InjectKey("Up", true);
    EXPECT_EQ(submitted, 2);
    EXPECT_EQ(selected(), "B");
    EXPECT_EQ(consumer->seen, (std::vector<std::string>{"return", "up"})) << "names arrive in lower case";
    // The consumer does not want "escape", yet it is still offered the key and records it.
    events().InjectGamepadButton(1, true);
    EXPECT_EQ(consumer->seen.back(), "escape") << "the game pad's cancel button reads as Escape";
    events().RemoveKeyHandler(consumer);

    // Explicit neighbours override the automatic choice.
    b->navigation = qe::Selectable::NavigationMode::Explicit;
    // By position, Down from B would pick D directly below; the explicit link leads to E instead.
    b->selectOnDown = e;
    events().InjectKey("Down", true);
    EXPECT_EQ(selected(), "E");
    (void)a;
    (void)c;
}

TEST_F(EventSystemTest, PressingSelectsAndPressingNothingClearsTheSelection) {
    auto* canvas = MakeCanvas("Canvas");
    auto* button = MakeButton(canvas, "Button", {100, 100});
    Tap({120, 120});
    EXPECT_EQ(events().selectedGameObject(), button->gameObject());
    // This point is on the canvas but over no button, so the press clears the selection.
    Tap({600, 500});
    EXPECT_EQ(events().selectedGameObject(), nullptr);
    // The selection is already empty at this point, so the last check shows that the tap did not
    // set it.
    button->interactable = false;
    Tap({120, 120});
    EXPECT_EQ(events().selectedGameObject(), nullptr) << "a disabled button is not selected";
}

}  // namespace
