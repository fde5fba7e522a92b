/*
 * Turns what a routine awaits into a wait request on its promise, and later decides whether that
 * wait is over. MakeWait or await_transform builds the request, await_suspend stores it, and
 * ResumeIfReady reads it from the innermost nested step when a phase of the frame comes round. Run
 * resumes that step and, once the outermost routine has ended, marks the state finished and logs
 * an exception that got out of it.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace qe {

bool Coroutine::running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
}

namespace detail {

void WaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) { h.promise().wait = std::move(request); }

WaitRequest MakeWait(NextFrame) {
    WaitRequest s;
    s.kind = WaitRequest::Kind::NextFrame;
    s.frame = Time::frameCount();
    return s;
}
WaitRequest MakeWait(WaitForSeconds w) {
    WaitRequest s;
    s.kind = WaitRequest::Kind::GameTime;
    // The deadline is absolute: 0.5 seconds asked for at game time 12.0 gives 12.5. The frame
    // number is kept too, so even a wait of zero seconds lasts until a later frame.
    s.until = static_cast<double>(Time::time()) + w.seconds;
    s.frame = Time::frameCount();
    return s;
}
WaitRequest MakeWait(WaitForSecondsRealtime w) {
    WaitRequest s;
    s.kind = WaitRequest::Kind::RealTime;
    s.until = Time::state().unscaledTime + w.seconds;
    s.frame = Time::frameCount();
    return s;
}
WaitRequest MakeWait(WaitForEndOfFrame) {
    WaitRequest s;
    s.kind = WaitRequest::Kind::EndOfFrame;
    return s;
}
WaitRequest MakeWait(WaitForFixedUpdate) {
    WaitRequest s;
    s.kind = WaitRequest::Kind::FixedStep;
    return s;
}

std::coroutine_handle<> ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    auto& cp = child.promise();
    cp.parent = parent;
    cp.parentPromise = &parent.promise();
    parent.promise().child = &cp;
    parent.promise().wait = WaitRequest{WaitRequest::Kind::Child};
    // Returning the child's handle starts the child at once, within the same resume; the parent
    // goes on when the child's final awaiter hands control back.
    return child.handle();
}

void ChildAwaiter::await_resume() {
    // An exception of the child comes out at the parent's co_await, so it climbs step by step
    // until it is caught or stored in the root.
    if (child.valid() && child.promise().error) std::rethrow_exception(child.promise().error);
}

}  // namespace detail

detail::WaitAwaiter RoutinePromise::await_transform(WaitUntil w) {
    detail::WaitAwaiter a;
    // Tested before the move below empties it. A condition already met, or an empty one, means no
    // suspension.
    a.ready = !w.condition || w.condition();
    a.request.kind = WaitRequest::Kind::Poll;
    a.request.poll = std::move(w.condition);
    return a;
}

detail::WaitAwaiter RoutinePromise::await_transform(WaitWhile w) {
    detail::WaitAwaiter a;
    a.ready = !w.condition || !w.condition();
    a.request.kind = WaitRequest::Kind::Poll;
    // Not called with an empty condition, since ready is then true and the request is not stored.
    a.request.poll = [c = std::move(w.condition)] { return !c(); };
    return a;
}

detail::WaitAwaiter RoutinePromise::await_transform(const Coroutine& c) {
    detail::WaitAwaiter a;
    a.ready = !c.running();
    a.request.kind = WaitRequest::Kind::Poll;
    a.request.poll = [c] { return !c.running(); };
    return a;
}

void CoroutineState::Begin() {
    if (!root.valid()) { finished = true; return; }
    Run(root.handle());
}

void CoroutineState::Run(Routine::Handle h) {
    resuming = true;
    h.resume();
    resuming = false;
    if (root.done()) {
        finished = true;
        if (root.promise().error) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                Log::Error(std::string("Coroutine stopped by an exception: ") + e.what());
            } catch (...) {
                Log::Error("Coroutine stopped by an unknown exception");
            }
        }
    }
}

void CoroutineState::ResumeIfReady(WaitPhase phase) {
    if (finished || stopped || resuming || !root.valid()) return;
    RoutinePromise* p = &root.promise();
    while (p->child) p = p->child;
    const WaitRequest& w = p->wait;
    bool ready = false;
    using K = WaitRequest::Kind;
    switch (phase) {
        case WaitPhase::Frame:
            switch (w.kind) {
                case K::None: ready = true; break;
                // A wait made during Update of frame 7 is not over in frame 7's own coroutine
                // pass; it ends in frame 8.
                case K::NextFrame: ready = Time::frameCount() > w.frame; break;
                case K::GameTime: ready = Time::frameCount() > w.frame && Time::state().time + 1e-9 >= w.until; break;
                case K::RealTime: ready = Time::frameCount() > w.frame && Time::state().unscaledTime + 1e-9 >= w.until; break;
                case K::Poll: ready = !w.poll || w.poll(); break;
                default: break;
            }
            break;
        case WaitPhase::Fixed: ready = w.kind == K::FixedStep; break;
        case WaitPhase::EndOfFrame: ready = w.kind == K::EndOfFrame; break;
    }
    if (!ready) return;
    Run(Routine::Handle::from_promise(*p));
}

}  // namespace qe
