/*
 * Checks which callbacks a behaviour gets in a frame, how many and in what order, including the
 * notice that the application was paused. Recorder behaviours append their calls to a list owned
 * by the running test and reached through a global pointer; the tests compare that list, or simple
 * counters, with what the frames pumped by Advance should give. The pointer is set only between
 * SetUp and TearDown of FrameOrderTest, so Recorders belong in tests built on that fixture.
 * Further small types declare Update in different ways to show that the engine finds each of them.
 */
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

namespace {

// Null outside a FrameOrderTest, and Recorder writes through it without a check.
std::vector<std::string>* g_events = nullptr;

// Awake and OnEnable run inside AddComponent, so a label set afterwards shows only in later
// entries. The counters serve tests that care about numbers and not order.
class Recorder : public qe::Behaviour {
    QE_COMPONENT(Recorder)
    std::string label = "r";
    int fixed = 0, updates = 0, lates = 0;
    void Awake() override { g_events->push_back(label + ".Awake"); }
    void OnEnable() override { g_events->push_back(label + ".OnEnable"); }
    void Start() override { g_events->push_back(label + ".Start"); }
    void FixedUpdate() override { ++fixed; g_events->push_back(label + ".Fixed"); }
    void Update() override { ++updates; g_events->push_back(label + ".Update"); }
    void LateUpdate() override { ++lates; g_events->push_back(label + ".Late"); }
    void OnDisable() override { g_events->push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events->push_back(label + ".OnDestroy"); }
};

class FrameOrderTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events = &events;
    }
    void TearDown() override {
        // The engine goes down first, since Recorders destroyed on the way still write OnDisable
        // and OnDestroy through the pointer.
        EngineFixture::TearDown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
};

TEST_F(FrameOrderTest, CreationCallbacksThenFrameOrder) {
    auto* go = qe::GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    events.clear();
    // 0.02 s is exactly one fixed step, so each callback appears once. Start comes in the first
    // frame, ahead of the fixed step.
    Advance(1, 0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.Fixed", "r.Update", "r.Late"}));
    EXPECT_EQ(r->fixed, 1);
}

struct StepCase {
    float dt;
    int frames;
    int expectedFixed;
};

class FixedStepCounts : public FrameOrderTest, public ::testing::WithParamInterface<StepCase> {};

// Update and LateUpdate run once a frame whatever its length, while the number of fixed steps
// depends on the game time that has passed.
TEST_P(FixedStepCounts, FixedStepsFollowGameTime) {
    auto* r = qe::GameObject::Create("A")->AddComponent<Recorder>();
    Advance(GetParam().frames, GetParam().dt);
    EXPECT_EQ(r->updates, GetParam().frames);
    EXPECT_EQ(r->lates, GetParam().frames);
    EXPECT_EQ(r->fixed, GetParam().expectedFixed);
}

// With a fixed step of 0.02 s, 40 * 0.005 s and 10 * 0.02 s both make 10 steps, and 4 * 0.1 s
// makes 20, five in each frame. The lambda turns the step into a test name such as dt5ms.
INSTANTIATE_TEST_SUITE_P(FrameTimes, FixedStepCounts,
                         ::testing::Values(StepCase{0.005f, 40, 10}, StepCase{0.02f, 10, 10},
                                           StepCase{0.1f, 4, 20}),
                         [](const auto& info) { return "dt" + std::to_string(static_cast<int>(info.param.dt * 1000)) + "ms"; });

TEST_F(FrameOrderTest, TimeScaleZeroStopsFixedSteps) {
    auto* r = qe::GameObject::Create("A")->AddComponent<Recorder>();
    qe::Time::SetTimeScale(0);
    Advance(10, 0.02f);
    EXPECT_EQ(r->fixed, 0);
    EXPECT_EQ(r->updates, 10);
    // The time scale is static, so it is put back for whatever runs next.
    qe::Time::SetTimeScale(1);
}

}  // namespace

namespace {

class PauseProbe : public qe::Behaviour {
    QE_COMPONENT(PauseProbe)
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class ApplicationPauseTest : public qxtest::EngineFixture {};

TEST_F(ApplicationPauseTest, PauseAndResumeReachActiveBehavioursOnceAtTheNextFrame) {
    auto* p = qe::GameObject::Create("A")->AddComponent<PauseProbe>();
    Advance(1);
    engine().SetApplicationPaused(true);
    // The repeated call must not give a second notice. Calls only note the state, and the next
    // frame delivers the change.
    engine().SetApplicationPaused(true);
    EXPECT_TRUE(p->pauses.empty());
    Advance(1);
    engine().SetApplicationPaused(false);
    Advance(2);
    EXPECT_EQ(p->pauses, (std::vector<bool>{true, false}));
}

// Per-frame callbacks reach every override, however the type declares it:
// privately, in a base class, or in a subclass without a QE_COMPONENT of its own.
class NoUpdate : public qe::Behaviour {
    QE_COMPONENT(NoUpdate)
    int updates = 0;
};
class PrivateUpdate : public qe::Behaviour {
    QE_COMPONENT(PrivateUpdate)
    int updates = 0;

private:
    void Update() override { ++updates; }
};
class UpdatingBase : public qe::Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
class InheritedUpdate : public UpdatingBase {
    QE_COMPONENT(InheritedUpdate)
};
// Update is first overridden below the type that carries the macro, so the engine cannot settle
// the matter by looking at NoUpdate alone.
class UndeclaredSubclass : public NoUpdate {
public:
    void Update() override { ++updates; }
};

TEST_F(FrameOrderTest, PerFrameCallbacksReachOverridesHoweverDeclared) {
    auto* go = qe::GameObject::Create("A");
    auto* none = go->AddComponent<NoUpdate>();
    auto* hidden = go->AddComponent<PrivateUpdate>();
    auto* inherited = go->AddComponent<InheritedUpdate>();
    auto* undeclared = go->AddComponent<UndeclaredSubclass>();
    Advance(3);
    EXPECT_EQ(none->updates, 0);
    EXPECT_EQ(hidden->updates, 3);
    EXPECT_EQ(inherited->updates, 3);
    EXPECT_EQ(undeclared->updates, 3);
    // NoUpdate never touches its counter, so the count of 0 proves little; the missing bit in the
    // mask shows that the engine sees no override there.
    EXPECT_EQ(none->callbacks() & qe::Callback::Update, 0u);
    EXPECT_NE(inherited->callbacks() & qe::Callback::Update, 0u);
}

}  // namespace
