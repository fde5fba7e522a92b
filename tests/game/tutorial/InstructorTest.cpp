// The instructor over a screen: which tutorial's step it shows, where its
// hole goes, and which taps it lets through.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/tutorial/Instructor.h"
#include "game/tutorial/InstructorOverlay.h"
#include "game/tutorial/InstructorRaycaster.h"
#include "game/tutorial/Tip.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialStep.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

// A tutorial that names whatever step the test gives it.
class FixedTutorial final : public qx::Tutorial {
    QE_COMPONENT(FixedTutorial)
    qx::TutorialStep* step = nullptr;
    // Null is the answer of a tutorial with nothing to show. The tests change the field between
    // triggers, so the same component can gain and lose its step.
    qx::TutorialStep* Next() override { return step; }
};

// One screen holds two buttons, each carrying a step, and two tutorials of priority 1 and 5. Both
// tutorials start without a step, so nothing shows until a test assigns one and calls Trigger.
class InstructorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* canvasGo = qe::GameObject::Create("Screen");
        auto* canvas = canvasGo->AddComponent<qe::Canvas>();
        canvas->referenceResolution = {1280, 720};
        canvas->matchWidthOrHeight = 0.5f;
        // The anchors put Target in the right half of the screen and Other in the left. The tests
        // rely on this when they expect the arrow's x scale to be 1 for the one and -1 for the
        // other.
        target = MakeButton(canvasGo, "Target", {0.8f, 0.25f}, targetClicks);
        other = MakeButton(canvasGo, "Other", {0.3f, 0.6f}, otherClicks);
        targetStep = target->gameObject()->AddComponent<qx::TutorialStep>();
        targetStep->size = 150;
        targetStep->textKey = "tutorial.next";
        otherStep = other->gameObject()->AddComponent<qx::TutorialStep>();
        otherStep->size = 150;
        low = canvasGo->AddComponent<FixedTutorial>();
        low->priority = 1;
        high = canvasGo->AddComponent<FixedTutorial>();
        high->priority = 5;
        instructor = qx::InstructorOverlay::Build(50);
        stateChanges = 0;
        subscription = qx::GameManager::OnStateChanged([this] { ++stateChanges; });
        Advance(2);
        // Counting starts only here, so a notification raised during setup or the first two frames
        // is not mistaken for a new step.
        stateChanges = 0;
    }
    void TearDown() override {
        // The listener captures the fixture, so it is removed before the engine shuts down and the
        // fixture is destroyed.
        qx::GameManager::RemoveStateChanged(subscription);
        EngineFixture::TearDown();
    }
    // The click listener keeps a reference to `clicks`, so the counter must outlive the button;
    // the fixture passes its own members.
    qe::Button* MakeButton(qe::GameObject* parent, const char* name, glm::vec2 anchor, int& clicks) {
        auto* go = qe::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<qe::RectTransform>();
        // With both anchors at one point the rectangle does not stretch with its parent, so
        // sizeDelta is its plain size, 200 by 90.
        r->anchorMin = r->anchorMax = anchor;
        r->sizeDelta = {200, 90};
        auto* image = go->AddComponent<qe::Image>();
        auto* b = go->AddComponent<qe::Button>();
        b->targetGraphic = image;
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    static glm::vec2 Centre(qe::Component* c) {
        return c->gameObject()->GetComponent<qe::RectTransform>()->screenRect().center();
    }
    void Tap(glm::vec2 at) {
        auto* events = qe::EventSystem::current();
        // Press and release come at the same point, and the frame after them lets their effects
        // settle before the caller checks a counter.
        events->InjectPointer(0, at, qe::PointerPhase::Down);
        events->InjectPointer(0, at, qe::PointerPhase::Up);
        Advance(1);
    }
    // Runs frames until the instructor shows `step` (or gives up).
    bool Shows(const qx::TutorialStep* step) {
        // A null step waits for the state in which no step is shown. The result is false if 120
        // frames pass first, so callers assert it.
        return AdvanceUntil([&] { return qx::Instructor::IsActive(step); }, 120);
    }

    qe::Button *target = nullptr, *other = nullptr;
    int targetClicks = 0, otherClicks = 0;
    qx::TutorialStep *targetStep = nullptr, *otherStep = nullptr;
    FixedTutorial *low = nullptr, *high = nullptr;
    qx::Instructor* instructor = nullptr;
    int stateChanges = 0, subscription = 0;
};

TEST_F(InstructorTest, TheHoleLetsTapsThroughToItsControlAndTheRestOfTheScreenIsBlocked) {
    EXPECT_TRUE(qx::Instructor::IsActive(nullptr)) << "nothing shown before a trigger";
    Tap(Centre(other));
    EXPECT_EQ(otherClicks, 1) << "without a step the instructor takes no taps";

    low->step = targetStep;
    qx::Instructor::Trigger();
    ASSERT_TRUE(Shows(targetStep));
    EXPECT_TRUE(instructor->canvas->enabled());
    Advance(30);  // the enter animation
    EXPECT_EQ(stateChanges, 1) << "screens hear of the new step";

    const qe::Rect hole = instructor->clearMask->screenRect();
    const glm::vec2 c = Centre(target);
    EXPECT_NEAR(hole.center().x, c.x, 1.0f);
    EXPECT_NEAR(hole.center().y, c.y, 1.0f);
    // The width is compared with screenSize() and not with the 150 set in `size`, because the hole
    // is measured on the screen while the canvas scales its contents.
    EXPECT_NEAR(hole.width(), targetStep->screenSize(), 1.0f);
    EXPECT_FLOAT_EQ(instructor->arrowPosition->transform()->localScale().x, 1.0f) << "hole in the right half";
    ASSERT_TRUE(instructor->tip);
    EXPECT_TRUE(instructor->tip->gameObject()->activeSelf()) << "the step's tip is shown";

    // Inside the hole the control below gets the tap; elsewhere nothing does.
    auto* events = qe::EventSystem::current();
    EXPECT_EQ(events->RaycastTopmost(c), target->gameObject());
    EXPECT_EQ(events->RaycastTopmost(Centre(other))->GetComponent<qx::InstructorRaycaster>() != nullptr, true);
    Tap(c);
    Tap(Centre(other));
    // The button is 200 wide and the step's size is 150, so a point just past the rim can still
    // lie over the button. That makes the click count below a test of the overlay and not merely
    // of empty space.
    Tap({hole.max.x + 5, hole.center().y});  // just outside the rim
    EXPECT_EQ(targetClicks, 1);
    EXPECT_EQ(otherClicks, 1) << "the tap outside the hole reached nothing";
}

TEST_F(InstructorTest, TheHighestPriorityTutorialWithAStepWinsAndTheSameStepChangesNothing) {
    low->step = targetStep;
    high->step = otherStep;
    qx::Instructor::Trigger();
    ASSERT_TRUE(Shows(otherStep)) << "the higher priority is asked first";
    EXPECT_FLOAT_EQ(instructor->arrowPosition->transform()->localScale().x, -1.0f) << "hole in the left half";
    Advance(30);
    const int changes = stateChanges;

    // Asked again with the same answer: no animation, no event.
    qx::Instructor::Trigger();
    Advance(30);
    EXPECT_EQ(stateChanges, changes);
    EXPECT_TRUE(qx::Instructor::IsActive(otherStep));

    // The higher one has nothing to say: the lower one's step follows the
    // exit animation, also when asked again every frame meanwhile (as the
    // HUD does while the tank is dry), and arrives once.
    high->step = nullptr;
    qx::Instructor::Trigger();
    Advance(1);
    EXPECT_TRUE(qx::Instructor::IsActive(otherStep)) << "the old step stays until its exit has played";
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            qx::Instructor::Trigger();
            return qx::Instructor::IsActive(targetStep);
        },
        120));
    for (int i = 0; i < 30; ++i) {
        qx::Instructor::Trigger();
        Advance(1);
    }
    // The whole exchange adds one notification, although Trigger ran on every frame before and
    // after the new step arrived.
    EXPECT_EQ(stateChanges, changes + 1);
    EXPECT_TRUE(instructor->canvas->enabled());

    // Nobody has a step: the overlay goes and takes no more taps.
    low->step = nullptr;
    qx::Instructor::Trigger();
    ASSERT_TRUE(Shows(nullptr));
    Advance(2);
    EXPECT_FALSE(instructor->canvas->enabled());
    Tap(Centre(other));
    // Other has not been tapped earlier in this test, so a count of 1 means this tap reached it
    // through the hidden overlay.
    EXPECT_EQ(otherClicks, 1);
}

// This is a plain TEST without the fixture, so no instructor has been built and the static
// functions must cope with there being none.
TEST(InstructorStatics, WithoutAnInstructorTriggerDoesNothingAndOnlyNoStepIsActive) {
    EXPECT_EQ(qx::Instructor::current(), nullptr);
    qx::Instructor::Trigger();
    EXPECT_TRUE(qx::Instructor::IsActive(nullptr));
    // Only a non-null pointer is needed, to be compared and never dereferenced. The type's
    // alignment serves as an address that is not null and is correctly aligned.
    qx::TutorialStep* some = reinterpret_cast<qx::TutorialStep*>(alignof(qx::TutorialStep));
    EXPECT_FALSE(qx::Instructor::IsActive(some));
}

}  // namespace
}  // namespace qxtest
