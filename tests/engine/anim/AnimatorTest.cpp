/*
 * Runs an animator through small JSON state machines in frames of 0.05 s and checks the poses,
 * events and state changes that result. Most tests use the popup machine: SetUp builds a panel
 * with a child bar, adds a recorder and the animator to the panel, and sets the controller, after
 * which Step moves time on. Tweens show up in the fields of the panel, its group and the bar,
 * while events land in the recorder's log in the order they came. Tests that need other timing or
 * a faulty document load another controller, mostly into the same animator.
 */
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Easing.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qxtest::MakeCanvas;
using qxtest::MakeRect;

// A popup: "show" slides and fades in, "idle" pulses, "hide" fades out and
// raises OnAnimationExit at its end, then the machine exits.
const char* kPopup = R"({
  "parameters": [
    {"name": "visible", "type": "Bool", "defaultValue": 1},
    {"name": "Collected", "type": "Trigger"},
    {"name": "speed", "type": "Float"}
  ],
  "defaultState": "show",
  "states": [
    {"name": "show", "tweens": [
        {"property": "position", "from": [0, -100, 0, 0], "to": [0, 0, 0, 0], "duration": 0.5, "easing": "OutQuad"},
        {"property": "alpha", "from": [0, 0, 0, 0], "to": [1, 0, 0, 0], "duration": 0.25},
        {"target": "Bar", "property": "fill", "from": [0, 0, 0, 0], "to": [1, 0, 0, 0], "start": 0.25, "duration": 0.25}
      ],
      "events": [{"functionName": "Shown", "time": 0.5}, {"functionName": "Begin", "time": 0}]},
    {"name": "idle", "loop": true, "length": 1,
      "tweens": [{"property": "scale", "from": [1, 1, 1, 0], "to": [1.2, 1.2, 1, 0], "duration": 1, "easing": "InOutSine"}],
      "events": [{"functionName": "Pulse", "time": 0.5, "intParameter": 7}]},
    {"name": "collected", "length": 0.2, "events": [{"functionName": "Done", "atEnd": true}]},
    {"name": "hide", "tweens": [{"property": "alpha", "fromCurrent": true, "to": [0, 0, 0, 0], "duration": 0.5}],
      "events": [{"functionName": "OnAnimationExit", "atEnd": true}]}
  ],
  "transitions": [
    {"from": "show", "to": "idle", "hasExitTime": true, "exitTime": 1},
    {"from": "*", "to": "hide", "conditions": [{"parameter": "visible", "mode": "IfNot"}]},
    {"from": "idle", "to": "collected", "conditions": [{"parameter": "Collected", "mode": "If"}]},
    {"from": "collected", "to": "idle", "hasExitTime": true},
    {"from": "hide", "to": "Exit", "hasExitTime": true}
  ]
})";

// Sits on the animator's own object and logs what it is told. Events are stored as name@frame, the
// machine's exit as a plain "exit".
struct Recorder : qe::Behaviour, qe::IAnimationEventReceiver {
    QE_COMPONENT(Recorder)
    std::vector<std::string> log;
    bool deactivateOnExit = false;
    void OnAnimationEvent(const qe::AnimationEvent& e) override {
        log.push_back(e.functionName + "@" + std::to_string(qe::Time::frameCount()));
        // Switches the object off from inside the animator's callback, while the animator is still
        // in the middle of its step.
        if (e.functionName == "OnAnimationExit" && deactivateOnExit) gameObject()->SetActive(false);
    }
    void OnStateMachineExit(qe::Animator*) override { log.push_back("exit"); }
};

class AnimatorTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* canvas = MakeCanvas("Canvas");
        panel = MakeRect(canvas, "Popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        group = panel->gameObject()->AddComponent<qe::CanvasGroup>();
        bar = MakeRect(panel, "Bar", {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 10})->gameObject()->AddComponent<qe::Image>();
        recorder = panel->gameObject()->AddComponent<Recorder>();
        animator = panel->gameObject()->AddComponent<qe::Animator>();
        // Comes last because setting the controller enters "show" and applies its first pose at
        // once, before any step, and that pose writes to the group and the bar.
        animator->SetController(qe::AnimatorController::FromJson(kPopup, "popup"));
    }
    // Frames of 0.05 s; frame numbers in the log let tests check when events came.
    void Step(int frames) { Advance(frames, 0.05f); }
    // The log without frame numbers. An entry with no '@', such as "exit", is kept whole, since
    // find then returns npos and substr takes the full string.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& l : recorder->log) out.push_back(l.substr(0, l.find('@')));
        return out;
    }
    qe::RectTransform* panel = nullptr;
    qe::CanvasGroup* group = nullptr;
    qe::Image* bar = nullptr;
    Recorder* recorder = nullptr;
    qe::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TweensFollowTheirEasingAndHoldOutsideTheirSpan) {
    EXPECT_EQ(animator->currentStateName(), "show");
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -100.0f) << "the first pose applies on entry";
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    Step(5);  // 0.25 s
    // Half of the 0.5 s slide has passed. OutQuad gives 0.75 at half, so y is -100 + 75 = -25.
    EXPECT_NEAR(panel->anchoredPosition.y, -100.0f + 100.0f * qe::Ease(qe::Easing::OutQuad, 0.5f), 1e-3f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-5f);
    EXPECT_NEAR(bar->fillAmount, 0.0f, 1e-5f) << "a child's tween waits for its start";
    Step(3);  // 0.4 s
    // The bar starts at 0.25 s and runs for 0.25 s, so at 0.4 s it has done 0.15 / 0.25 = 0.6.
    EXPECT_NEAR(bar->fillAmount, 0.6f, 1e-4f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-5f) << "an ended tween holds its end value";
}

TEST_F(AnimatorTest, EasingCurvesStartAndEndInPlace) {
    // The value expected at progress 0.5, for example 0.5 squared = 0.25 for InQuad and 1 - 0.25 =
    // 0.75 for OutQuad. Step is still 0 there, and OutBack is already past 1 before it settles
    // back.
    const struct {
        qe::Easing easing;
        float half;
    } cases[] = {
        {qe::Easing::Linear, 0.5f},    {qe::Easing::InQuad, 0.25f},  {qe::Easing::OutQuad, 0.75f},
        {qe::Easing::InOutCubic, 0.5f}, {qe::Easing::InCubic, 0.125f}, {qe::Easing::Step, 0.0f},
        {qe::Easing::OutBack, 1.0876975f}, {qe::Easing::OutBounce, 0.765625f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(qe::EasingName(c.easing));
        EXPECT_NEAR(qe::Ease(c.easing, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(qe::Ease(c.easing, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(qe::Ease(c.easing, 0.5f), c.half, 1e-4f);
        EXPECT_NEAR(qe::Ease(c.easing, 2.0f), 1.0f, 1e-5f) << "progress is clamped";
        // Names must parse back to the same curve.
        EXPECT_EQ(qe::ParseEasing(qe::EasingName(c.easing)), c.easing);
    }
}

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimesAndOnEveryLoop) {
    int pulseParam = 0;
    // The listener sees the whole event, so it can read intParameter, which the recorder does not
    // keep.
    animator->onEvent.AddListener([&](const qe::AnimationEvent& e) { if (e.functionName == "Pulse") pulseParam = e.intParameter; });
    Step(1);
    EXPECT_EQ(recorder->log, std::vector<std::string>{"Begin@1"}) << "time-zero events fire on the first step";
    Step(9);  // 0.5 s: "Shown" at its time, then on to "idle"
    // The document lists "Shown" before "Begin", but the log follows event times. "Shown" lies
    // exactly where "show" ends, so it must fire before the state is left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Begin", "Shown"}));
    EXPECT_EQ(recorder->log.back(), "Shown@10");
    EXPECT_EQ(animator->currentStateName(), "idle");
    // 41 steps are 2.05 s. Pulses come at 0.5 s and 1.5 s of that, and the next would be due at
    // 2.5 s. The scale is then just 0.05 s into its third pass.
    Step(41);  // a little over two passes of the one-second loop
    EXPECT_EQ(Names(), (std::vector<std::string>{"Begin", "Shown", "Pulse", "Pulse"}));
    EXPECT_EQ(pulseParam, 7);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.0f, 0.02f) << "the loop restarted";
}

TEST_F(AnimatorTest, TriggersAreConsumedAndBoolsLeadToTheExit) {
    // Ten steps finish "show" and two more go into "idle", too few to reach its "Pulse" at 0.5 s.
    // That is why the list of names further down has none.
    Step(12);
    ASSERT_EQ(animator->currentStateName(), "idle");
    animator->SetTrigger("Collected");
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "collected");
    EXPECT_FALSE(animator->GetBool("Collected")) << "the transition used up the trigger";
    // "collected" lasts 0.2 s, which is four steps, so five are enough to fire "Done" and return
    // to "idle".
    Step(5);
    EXPECT_EQ(animator->currentStateName(), "idle");
    EXPECT_EQ(Names().back(), "Done");

    // Hiding starts from the alpha the popup has, from any state.
    group->alpha = 0.8f;
    animator->SetBool("visible", false);
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "hide");
    // The step that enters "hide" also advances it: 0.05 s of a 0.5 s fade takes a tenth off 0.8,
    // leaving 0.72. Starting from a fixed alpha of 1 would give 0.9.
    EXPECT_NEAR(group->alpha, 0.8f - 0.8f * 0.05f / 0.5f, 1e-4f);
    // With the step above this makes the full 0.5 s, so the end event fires and the machine exits
    // in the same step, in that order.
    Step(9);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Begin", "Shown", "Done", "OnAnimationExit", "exit"}));
    // After the exit the machine restarts at its default state; "visible" is
    // still false, so it heads for "hide" again.
    EXPECT_EQ(animator->currentStateName(), "show");
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "hide");
}

// Parameters are stored afresh when the animator is re-enabled or given a new
// controller; transitions must read the new ones, not what was there before.
TEST_F(AnimatorTest, TransitionsFollowParametersAfterAResetOrANewController) {
    Step(12);
    ASSERT_EQ(animator->currentStateName(), "idle");
    // Going inactive and active again puts the machine back at "show", so it takes another twelve
    // steps to get to "idle".
    panel->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(true);
    Step(12);
    ASSERT_EQ(animator->currentStateName(), "idle");
    animator->SetTrigger("Collected");
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "collected");

    animator->SetController(qe::AnimatorController::FromJson(kPopup, "popup again"));
    Step(12);
    ASSERT_EQ(animator->currentStateName(), "idle");
    // "idle" would move to "collected" on this step if a trigger were still set.
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "idle") << "no trigger set on the new controller";
    animator->SetBool("visible", false);
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "hide");
}

// A state that only waits is not looked at again each step while nothing
// changes, yet it leaves on the first step after a parameter opens its way
// out, and its time goes on meanwhile.
TEST_F(AnimatorTest, AWaitingStateLeavesOnTheStepAfterItsConditionHolds) {
    animator->SetController(qe::AnimatorController::FromJson(R"({
      "parameters": [{"name": "level", "type": "Float"}, {"name": "go", "type": "Trigger"}],
      "defaultState": "wait",
      "states": [{"name": "wait", "length": 1}, {"name": "away", "length": 1}],
      "transitions": [{"from": "wait", "to": "away", "conditions": [{"parameter": "level", "mode": "Greater", "threshold": 2}]},
                      {"from": "away", "to": "wait", "conditions": [{"parameter": "go", "mode": "If"}]}]})", "waiter"));
    Step(40);
    EXPECT_EQ(animator->currentStateName(), "wait");
    // 40 steps are 2 s in a state 1 s long. Normalized time is not held at 1, so it reads 2.
    EXPECT_NEAR(animator->normalizedTime(), 2.0f, 1e-4f);
    // Still below the threshold of 2: a parameter change alone must not end the wait.
    animator->SetFloat("level", 1.5f);
    Step(10);
    EXPECT_EQ(animator->currentStateName(), "wait");
    animator->SetFloat("level", 2.5f);
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "away");
    // Lowered again so that "wait" does not leave at once when the trigger leads back to it.
    animator->SetFloat("level", 0.0f);
    Step(10);
    animator->SetTrigger("go");
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "wait");
    Step(10);
    // Play goes round the transitions, so here the state starts waiting without a parameter having
    // changed. The trigger set later must still be noticed.
    animator->Play("away");
    Step(10);
    EXPECT_EQ(animator->currentStateName(), "away") << "entered by Play, not by a parameter";
    animator->SetTrigger("go");
    Step(1);
    EXPECT_EQ(animator->currentStateName(), "wait");
}

TEST_F(AnimatorTest, AReceiverMayDeactivateTheObjectAtTheExitEvent) {
    recorder->deactivateOnExit = true;
    // "show" is left before its first step, so its "Begin" event does not appear in the log.
    animator->Play("hide");
    // "hide" takes ten steps. The other ten would reveal anything still raised after the object
    // went inactive.
    Step(20);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(Names(), std::vector<std::string>{"OnAnimationExit"}) << "no exit transition once inactive";
    // Showing it again starts over with the default parameters.
    panel->gameObject()->SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "show");
    // The popup declares "visible" with a default of 1, which reads as true.
    EXPECT_TRUE(animator->GetBool("visible"));
}

TEST_F(AnimatorTest, ATimeParameterPlacesTheStateAndUnscaledModeIgnoresTimeScale) {
    // No default state is named, so the machine begins in its single state.
    auto c = qe::AnimatorController::FromJson(R"({
      "parameters": [{"name": "time", "type": "Float"}],
      "states": [{"name": "pulse", "timeParameter": "time",
                  "tweens": [{"property": "rotation", "from": [0,0,0,0], "to": [90,0,0,0], "duration": 2}]}]})");
    animator->SetController(c);
    animator->SetFloat("time", 0.5f);
    Step(1);
    // The parameter is a share of the state's length, not seconds: 0.5 of a 2 s turn to 90 degrees
    // is 45, whereas half a second would give 22.5. The step's own 0.05 s adds nothing.
    EXPECT_NEAR(panel->transform()->localEulerAngles().z, 45.0f, 1e-3f);
    // The state gives no length, so the end of its tween sets it.
    EXPECT_FLOAT_EQ(animator->currentStateLength(), 2.0f);

    animator->SetController(qe::AnimatorController::FromJson(kPopup));
    animator->updateMode = qe::Animator::UpdateMode::UnscaledTime;
    qe::Time::SetTimeScale(0.0f);
    Step(5);
    // Five steps are 0.25 s of the 0.5 s "show", counted although game time stands still.
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
    // The time scale is global rather than the animator's own, so it is put back.
    qe::Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, BadControllersAreReportedNotTrusted) {
    // Stays in place for the whole test, so the warning count at the end also covers the loading
    // above it.
    qe::LogCapture log;
    EXPECT_EQ(qe::AnimatorController::FromJson("[1, 2]"), nullptr);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "not a JSON object"));
    auto c = qe::AnimatorController::FromJson(R"({
      "parameters": [{"name": "go", "type": "Trigger"}],
      "defaultState": "missing",
      "states": [{"name": "a", "length": 1}, {"name": "b", "length": 1}],
      "transitions": [
        {"from": "a", "to": "nowhere", "hasExitTime": true},
        {"from": "a", "to": "b", "hasExitTime": true, "conditions": [{"parameter": "typo", "mode": "If"}]},
        {"from": "a", "to": "b", "conditions": [{"parameter": "go", "mode": "If"}]}
      ]})");
    // A document of the wrong shape gives null, but one with some bad entries still loads without
    // them.
    ASSERT_NE(c, nullptr);
    // The first transition names an unknown state and the second an unknown parameter. What
    // remains is the one waiting for "go".
    EXPECT_EQ(c->transitions.size(), 1u);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "\"nowhere\""));
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "\"typo\""));
    animator->SetController(c);
    EXPECT_EQ(animator->currentStateName(), "a") << "an unknown default state falls back to the first";
    // 30 steps are 1.5 s, past the 1 s length of "a", so a transition kept with its exit time but
    // without its bad condition would have fired.
    Step(30);
    EXPECT_EQ(animator->currentStateName(), "a") << "the dropped transitions never fire";
    animator->SetBool("nothing", true);
    animator->SetBool("nothing", true);
    animator->Play("nothing");
    EXPECT_EQ(log.Count(qe::LogLevel::Warning), 2u) << "one warning per unknown parameter, one for the state";
}

}  // namespace
