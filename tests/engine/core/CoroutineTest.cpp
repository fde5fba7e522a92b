/*
 * Pins down how coroutines run on a behaviour: when each awaitable lets them go on, what stops
 * them, and in which order they resume. A test starts a routine on a Runner, pumps frames with
 * Advance and compares the marks the routine left with those expected. StartCoroutine runs a
 * routine at once up to the first wait that suspends, so marks can appear before any frame. The
 * ordering test uses a global list instead, because its routines belong to three behaviours.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

// Runs whatever routine the test hands it and records progress marks.
class Runner : public qe::Behaviour {
    QE_COMPONENT(Runner)
    std::vector<int> marks;
};

class CoroutineTest : public qxtest::EngineFixture {
protected:
    // Made on first use, so a test that builds its own behaviours has no extra one. The pointer
    // stays set after the object is destroyed; don't call this again after that.
    Runner* runner() {
        if (!runner_) runner_ = qe::GameObject::Create("Runner")->AddComponent<Runner>();
        return runner_;
    }
    Runner* runner_ = nullptr;
};

qe::Routine Marks(Runner* r, qe::NextFrame) {
    r->marks.push_back(qe::Time::frameCount());
    co_await qe::NextFrame{};
    r->marks.push_back(qe::Time::frameCount());
    co_await qe::NextFrame{};
    r->marks.push_back(qe::Time::frameCount());
}

TEST_F(CoroutineTest, NextFrameResumesOncePerFrame) {
    // Brings the frame count to 1, the first mark. The three frames further down give 2 and 3, and
    // the routine is finished before the last of them.
    Advance(1);
    runner()->StartCoroutine(Marks(runner(), {}));
    EXPECT_EQ(runner()->marks, (std::vector<int>{1}));  // runs at once up to its first wait
    Advance(3);
    EXPECT_EQ(runner()->marks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(runner()->runningCoroutineCount(), 0u);
}

qe::Routine GameSeconds(Runner* r) {
    co_await qe::WaitForSeconds{1.0f};
    r->marks.push_back(1);
}

qe::Routine RealSeconds(Runner* r) {
    co_await qe::WaitForSecondsRealtime{1.0f};
    r->marks.push_back(2);
}

TEST_F(CoroutineTest, TimeScaleZeroStopsGameTimeWaitsButNotRealTimeWaits) {
    runner()->StartCoroutine(GameSeconds(runner()));
    runner()->StartCoroutine(RealSeconds(runner()));
    qe::Time::SetTimeScale(0);
    Advance(60, 0.02f);  // 1.2 s of real time
    EXPECT_EQ(runner()->marks, (std::vector<int>{2}));
    qe::Time::SetTimeScale(1);
    // 49 frames make 0.98 s of game time, and the two after them 1.02 s. Keeping off the exact
    // 50th frame means rounding in the sum cannot decide the test.
    Advance(49, 0.02f);
    EXPECT_EQ(runner()->marks, (std::vector<int>{2}));
    Advance(2, 0.02f);
    EXPECT_EQ(runner()->marks, (std::vector<int>{2, 1}));
}

// Anything with a keepWaiting() can be awaited; the wait lasts while it returns true. `value`
// points to a bool of the test, which has to outlive the routine.
struct Flag {
    bool* value;
    int polls = 0;
    bool keepWaiting() {
        ++polls;
        return !*value;
    }
};

// Goes through the kinds of wait one after another with a mark behind each, so the marks show
// which wait is holding. The flag is cleared after the first mark because the second wait watches
// the same bool and would otherwise pass straight through.
qe::Routine Awaitables(Runner* r, bool* flag, std::shared_ptr<qe::AsyncOperation> op, Flag* waiter) {
    co_await qe::WaitUntil{[flag] { return *flag; }};
    r->marks.push_back(1);
    *flag = false;
    co_await *waiter;
    r->marks.push_back(2);
    co_await op;
    r->marks.push_back(3);
    co_await qe::WaitForFixedUpdate{};
    // The sign records the phase: -4 would mean that the routine was resumed outside a fixed step.
    r->marks.push_back(qe::Time::inFixedTimeStep() ? 4 : -4);
    co_await qe::WaitForEndOfFrame{};
    r->marks.push_back(5);
}

// Lets a test choose the frame in which the operation is done.
struct ManualOperation : qe::AsyncOperation {
    void Finish() { done_ = true; }
};

TEST_F(CoroutineTest, EachAwaitableResumesWhenItsConditionHolds) {
    bool flag = false;
    auto op = std::make_shared<ManualOperation>();
    Flag waiter{&flag};
    runner()->StartCoroutine(Awaitables(runner(), &flag, op, &waiter));
    Advance(3);
    EXPECT_TRUE(runner()->marks.empty());
    flag = true;
    Advance(1);
    EXPECT_EQ(runner()->marks, (std::vector<int>{1}));
    // The routine has cleared the flag itself, so it has to stay in its second wait.
    Advance(2);
    EXPECT_EQ(runner()->marks, (std::vector<int>{1}));
    flag = true;
    Advance(1);
    EXPECT_EQ(runner()->marks, (std::vector<int>{1, 2}));
    op->Finish();
    Advance(1);  // the operation resumes it in the frame phase; the fixed-step wait needs the next frame
    EXPECT_EQ(runner()->marks, (std::vector<int>{1, 2, 3}));
    // One frame covers both remaining waits: the fixed step gives 4, and the end of the same frame
    // gives 5.
    Advance(1);
    EXPECT_EQ(runner()->marks, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(CoroutineTest, KeepWaitingObjectThatIsDoneDoesNotSuspend) {
    bool flag = true;
    Flag waiter{&flag};
    auto op = std::make_shared<ManualOperation>();
    op->Finish();
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, while captures stay in the lambda object, which is gone at the end of
    // this statement.
    runner()->StartCoroutine([](Runner* r, Flag* w, std::shared_ptr<qe::AsyncOperation> o) -> qe::Routine {
        co_await *w;
        co_await o;
        r->marks.push_back(7);
    }(runner(), &waiter, op));
    EXPECT_EQ(runner()->marks, (std::vector<int>{7}));
    // One poll, made before suspending, is enough to go on, and no frame had to run.
    EXPECT_EQ(waiter.polls, 1);
}

qe::Routine Child(Runner* r, int frames) {
    for (int i = 0; i < frames; ++i) co_await qe::NextFrame{};
    // The mark tells the children apart: 12 for two frames, 10 for none.
    r->marks.push_back(10 + frames);
}

qe::Routine Parent(Runner* r) {
    co_await Child(r, 2);
    co_await Child(r, 0);  // finishes at once
    r->marks.push_back(99);
}

TEST_F(CoroutineTest, NestedRoutinesRunInsideTheirParent) {
    runner()->StartCoroutine(Parent(runner()));
    Advance(1);
    EXPECT_TRUE(runner()->marks.empty());
    // The first child ends in this frame, and the parent carries on at once: the second child and
    // the last mark need no frame of their own.
    Advance(1);
    EXPECT_EQ(runner()->marks, (std::vector<int>{12, 10, 99}));
}

// Leaves one mark when started and one in each frame after that, so the number of marks tells how
// often it ran.
qe::Routine Forever(Runner* r) {
    for (;;) {
        r->marks.push_back(1);
        co_await qe::NextFrame{};
    }
}

TEST_F(CoroutineTest, CoroutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
    Runner* r = runner();
    r->StartCoroutine(Forever(r));
    Advance(2);
    EXPECT_EQ(r->marks.size(), 3u);
    r->gameObject()->SetActive(false);
    // Activating the object again does not bring its coroutines back, so the marks stay at 3.
    r->gameObject()->SetActive(true);
    Advance(2);
    EXPECT_EQ(r->marks.size(), 3u);

    // One mark at the start and one in the frame below take the 3 to 5.
    r->StartCoroutine(Forever(r));
    r->SetEnabled(false);  // disabling the behaviour alone does not stop it
    Advance(1);
    EXPECT_EQ(r->marks.size(), 5u);
    qe::Ref<Runner> handle(r);
    qe::Destroy(r->gameObject());
    EXPECT_TRUE(handle);  // destruction waits for the end of the frame
    Advance(1);
    EXPECT_FALSE(handle);
    Advance(2);  // the stopped coroutine never touches the destroyed behaviour again
}

TEST_F(CoroutineTest, StopCoroutineStopsOnlyThatOne) {
    Runner* r = runner();
    auto a = r->StartCoroutine(Forever(r));
    r->StartCoroutine(Forever(r));
    EXPECT_EQ(r->marks.size(), 2u);
    r->StopCoroutine(a);
    // Only the second routine is left to add a mark: 2 + 1 = 3.
    Advance(1);
    EXPECT_EQ(r->marks.size(), 3u);
    EXPECT_FALSE(a.running());
    EXPECT_EQ(r->runningCoroutineCount(), 1u);
}

TEST_F(CoroutineTest, ExceptionStopsTheCoroutineWithAnError) {
    qe::LogCapture log;
    runner()->StartCoroutine([]() -> qe::Routine {
        co_await qe::NextFrame{};
        throw std::runtime_error("boom");
    }());
    // The exception has to end in the log and not come out of Advance. The routine counts as
    // finished afterwards.
    Advance(2);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "boom"));
    EXPECT_EQ(runner()->runningCoroutineCount(), 0u);
}

std::vector<std::string> g_order;

// `name` is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle after the first wait.
qe::Routine Ticks(std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        g_order.push_back(name);
        co_await qe::NextFrame{};
    }
}

// Starts B's routine from inside its own, on B's behalf.
qe::Routine Starter(Runner* b) {
    co_await qe::NextFrame{};
    g_order.push_back("A");
    b->StartCoroutine(Ticks("B", 3));
    co_await qe::NextFrame{};
    g_order.push_back("A");
}

// Coroutines resume behaviour by behaviour in the order the behaviours were
// made, whichever started its coroutine first, and a behaviour further on that
// starts one mid-pass is resumed in that same pass.
TEST_F(CoroutineTest, BehavioursResumeInTheOrderTheyWereMade) {
    g_order.clear();
    auto* a = qe::GameObject::Create("A")->AddComponent<Runner>();
    auto* b = qe::GameObject::Create("B")->AddComponent<Runner>();
    auto* c = qe::GameObject::Create("C")->AddComponent<Runner>();
    Advance(1);
    // C starts first though it was made last, so the order of starting and the order of making
    // give different results.
    c->StartCoroutine(Ticks("C", 4));
    a->StartCoroutine(Starter(b));
    // Drops the "C" that its routine logged on being started.
    g_order.clear();
    Advance(1);  // A starts B's routine, which runs at once up to its wait
    EXPECT_EQ(g_order, (std::vector<std::string>{"A", "B", "C"}));
    g_order.clear();
    Advance(1);
    EXPECT_EQ(g_order, (std::vector<std::string>{"A", "B", "C"}));
    // Finished routines drop out; a destroyed behaviour's stop.
    qe::DestroyImmediate(c->gameObject());
    g_order.clear();
    // B has one of its three ticks left for the first frame, and the second frame runs it past its
    // last wait to the end.
    Advance(2);
    EXPECT_EQ(g_order, (std::vector<std::string>{"B"}));
    EXPECT_EQ(b->runningCoroutineCount(), 0u);
}

}  // namespace
