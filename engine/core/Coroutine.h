/*
 * Defines the coroutine type of the engine, the things it can await and the handles to a started
 * one. Each co_await goes through an await_transform of the promise, which picks an awaiter; if
 * that is not ready, it leaves a WaitRequest in the promise and the routine suspends. A Routine
 * owns its coroutine frame, and a nested Routine is owned by the awaiter inside its parent's
 * frame, so destroying the root also destroys the suspended steps below it. Promises link parent
 * and child so that the innermost step can be found and control can pass back up.
 */
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace qe {

// Awaitables of a Routine.
struct NextFrame {};
struct WaitForSeconds { float seconds; };          // game (scaled) time
struct WaitForSecondsRealtime { float seconds; };  // real (unscaled) time
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };

// Base of operations that finish on a later frame (scene loads, HTTP requests).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // Virtual, so a derived operation can work out its state instead of setting done_.
    virtual bool isDone() const { return done_; }
    virtual float progress() const { return progress_; }
    int priority = 0;

protected:
    bool done_ = false;
    float progress_ = 0;
};

// The points of a frame at which waits are checked: Frame between Update and LateUpdate, Fixed
// after each physics step, EndOfFrame after rendering.
enum class WaitPhase { Frame, Fixed, EndOfFrame };

struct WaitRequest {
    // Child marks a step that waits for a nested routine. No phase ends it; the child's final
    // awaiter resumes the parent directly.
    enum class Kind { None, NextFrame, GameTime, RealTime, EndOfFrame, FixedStep, Poll, Child };
    Kind kind = Kind::None;
    // An absolute time in seconds, on the game or the real clock depending on kind.
    double until = 0;
    // The frame in which the wait began; the timed kinds and NextFrame need a later one.
    int frame = 0;
    std::function<bool()> poll;  // true when the wait is over
};

struct RoutinePromise;

// A resumable step sequence. Start it with Behaviour::StartCoroutine, or
// `co_await` it from another Routine to run it as a nested step.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Destroy(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // An empty Routine counts as done, so awaiting one goes straight on.
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    RoutinePromise& promise() const { return handle_.promise(); }

private:
    void Destroy() {
        // The language allows this only while the coroutine is suspended, so a routine must not
        // destroy its own frame while it runs.
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

class CoroutineState;

// Handle to a started coroutine.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<CoroutineState> s) : state_(std::move(s)) {}
    bool running() const;
    std::shared_ptr<CoroutineState> state() const { return state_.lock(); }
    // True while the state object exists, even if the coroutine has finished; running() tells
    // whether it still has work to do.
    explicit operator bool() const { return !state_.expired(); }

private:
    // Weak, so holding a handle does not keep the coroutine alive.
    std::weak_ptr<CoroutineState> state_;
};

namespace detail {
template <class T>
concept KeepWaiting = requires(T& t) { { t.keepWaiting() } -> std::convertible_to<bool>; };
template <class T>
concept DoneOperation = requires(T& t) { { t->isDone() } -> std::convertible_to<bool>; };

struct WaitAwaiter {
    WaitRequest request;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

template <class W>
struct KeepWaitingAwaiter {
    // W is a reference when an lvalue is awaited, so the caller's object is polled and must
    // outlive the wait; a temporary is moved in and kept here.
    W object;
    bool await_ready() { return !object.keepWaiting(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

template <class P>
struct DoneAwaiter {
    // Held by value, so awaiting a shared_ptr keeps the operation alive for the length of the
    // wait.
    P operation;
    bool await_ready() { return !operation || operation->isDone(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent);
    void await_resume();
};

WaitRequest MakeWait(NextFrame);
WaitRequest MakeWait(WaitForSeconds);
WaitRequest MakeWait(WaitForSecondsRealtime);
WaitRequest MakeWait(WaitForEndOfFrame);
WaitRequest MakeWait(WaitForFixedUpdate);
}  // namespace detail

struct RoutinePromise {
    WaitRequest wait;
    std::coroutine_handle<> parent;
    RoutinePromise* parentPromise = nullptr;
    // Set while a nested step runs and cleared when it ends; following these links from the root
    // leads to the step that is really waiting.
    RoutinePromise* child = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    // The body does not run on creation, but when Begin resumes it or a parent awaits it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        // Always suspends at the end, which keeps the frame, and with it done() and error,
        // readable until the owning Routine destroys it.
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
            auto& p = h.promise();
            if (p.parent) {
                // Unlinked before the parent goes on, or the next search for the innermost step
                // would end at a finished child.
                if (p.parentPromise) p.parentPromise->child = nullptr;
                return p.parent;
            }
            // A root has no parent to go on with, so control returns to whoever called resume.
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Kept for the awaiting parent to rethrow or, in a root, for Run to log.
    void unhandled_exception() noexcept { error = std::current_exception(); }

    detail::WaitAwaiter await_transform(NextFrame w) { return {detail::MakeWait(w)}; }
    detail::WaitAwaiter await_transform(WaitForSeconds w) { return {detail::MakeWait(w)}; }
    detail::WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {detail::MakeWait(w)}; }
    detail::WaitAwaiter await_transform(WaitForEndOfFrame w) { return {detail::MakeWait(w)}; }
    detail::WaitAwaiter await_transform(WaitForFixedUpdate w) { return {detail::MakeWait(w)}; }
    detail::WaitAwaiter await_transform(WaitUntil w);
    detail::WaitAwaiter await_transform(WaitWhile w);
    detail::WaitAwaiter await_transform(const Coroutine& c);
    detail::ChildAwaiter await_transform(Routine&& r) { return {std::move(r)}; }

    template <class W>
        requires detail::KeepWaiting<std::remove_reference_t<W>>
    detail::KeepWaitingAwaiter<W> await_transform(W&& w) {
        return {std::forward<W>(w)};
    }
    template <class P>
        requires detail::DoneOperation<std::remove_reference_t<P>>
    detail::DoneAwaiter<std::remove_cvref_t<P>> await_transform(P&& p) {
        return {std::forward<P>(p)};
    }
};

namespace detail {
template <class W>
void KeepWaitingAwaiter<W>::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    WaitRequest request;
    request.kind = WaitRequest::Kind::Poll;
    // Capturing this is sound because the awaiter lives in the suspended frame until the routine
    // resumes.
    request.poll = [this] { return !object.keepWaiting(); };
    h.promise().wait = std::move(request);
}
template <class P>
void DoneAwaiter<P>::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    WaitRequest request;
    request.kind = WaitRequest::Kind::Poll;
    request.poll = [this] { return !operation || operation->isDone(); };
    h.promise().wait = std::move(request);
}
}  // namespace detail

class Behaviour;

// A started coroutine, owned by its behaviour.
class CoroutineState {
public:
    Routine root;
    Behaviour* owner = nullptr;
    bool finished = false;
    // Once set, ResumeIfReady leaves the routine alone, whatever its wait.
    bool stopped = false;
    // True while the body is on the call stack. It blocks a nested resume, which the language
    // forbids, and keeps the state from being erased in the meantime.
    bool resuming = false;

    // Resumes the innermost step when its wait is over in this phase.
    void ResumeIfReady(WaitPhase phase);
    // Runs the routine up to its first wait.
    void Begin();

private:
    void Run(Routine::Handle h);
};

}  // namespace qe
