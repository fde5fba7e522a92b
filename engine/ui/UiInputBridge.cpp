/*
 * Turns the input system's per-frame state into events for the UI's EventSystem. PollInput()
 * compares pointers with those tracked since the last call to derive down, move and up, then
 * forwards keys, pad buttons and typed text. Repeat() keeps a countdown per held direction and
 * fires it again after a delay.
 */
#include "engine/ui/UiInputBridge.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"

namespace qe {

// Call it once per frame: a second call would send the same key presses again and take the frame
// time off the repeat timers twice.
void UiInputBridge::PollInput() {
    Engine& engine = Engine::Get();
    InputSystem* input = engine.FindSubsystem<InputSystem>();
    if (!input) return;  // nothing feeds input: only injected events reach the UI
    EventSystem& events = engine.GetSubsystem<EventSystem>();

    // Pointers: a press seen for the first time goes down (even when it also
    // ended this frame: a quick tap), moves follow, ends lift.
    std::set<int> present;
    // A copy, so the loop is unaffected if handling an injected event changes the input's own
    // list.
    const std::vector<Pointer> pointers = input->pointers;
    for (const Pointer& p : pointers) {
        present.insert(p.id);
        auto it = tracked_.find(p.id);
        // A tap that begins and ends within one frame arrives already Ended: it is sent Down here
        // and Up below, in the same pass.
        if (it == tracked_.end()) {
            events.InjectPointer(p.id, p.position, PointerPhase::Down);
            it = tracked_.emplace(p.id, p.position).first;
        } else if (p.position != it->second) {
            events.InjectPointer(p.id, p.position, PointerPhase::Move);
        }
        it->second = p.position;
        if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) {
            events.InjectPointer(p.id, p.position, PointerPhase::Up);
            tracked_.erase(p.id);
        }
    }
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (present.count(it->first)) { ++it; continue; }
        // Lifted at its last known position, so the UI is not left with a pointer held down.
        events.InjectPointer(it->first, it->second, PointerPhase::Up);  // gone without an end
        it = tracked_.erase(it);
    }
    // The mouse hovers without a button held.
    if (!tracked_.count(Pointer::kMouseId) && input->mousePos != lastMouse_ && lastMouse_ != glm::vec2(-1.0f))
        events.InjectPointer(Pointer::kMouseId, input->mousePos, PointerPhase::Move);
    // Updated even when no move was sent. While it holds (-1, -1) no hover is reported, so the
    // first real position only sets the starting point.
    lastMouse_ = input->mousePos;

    // Keys, in the input layer's lower-case names.
    for (const std::string& k : std::set<std::string>(input->keysDown)) events.InjectKey(k, true);
    for (const std::string& k : std::set<std::string>(input->keysUp)) events.InjectKey(k, false);

    // Game pads.
    for (auto& [id, pad] : std::map<int, InputSystem::Pad>(input->pads)) {
        for (const std::string& b : pad.down) {
            if (b == "a") events.InjectGamepadButton(0, true);
            else if (b == "b") events.InjectGamepadButton(1, true);
            else if (b == "dpup") events.InjectNavigation(MoveDirection::Up);
            else if (b == "dpdown") events.InjectNavigation(MoveDirection::Down);
            else if (b == "dpleft") events.InjectNavigation(MoveDirection::Left);
            else if (b == "dpright") events.InjectNavigation(MoveDirection::Right);
        }
        for (const std::string& b : pad.up) {
            if (b == "a") events.InjectGamepadButton(0, false);
            else if (b == "b") events.InjectGamepadButton(1, false);
        }
    }

    // Held directions repeat.
    const float dt = Time::unscaledDeltaTime();
    // The first press was already sent with keysDown, so the callback only delivers the repeats.
    for (const char* k : {"up", "down", "left", "right"})
        Repeat(k, input->keys.count(k) != 0, input->keysDown.count(k) != 0, dt, [&] { events.InjectKey(k, true); });
    const std::pair<const char*, MoveDirection> pads[] = {
        {"dpup", MoveDirection::Up}, {"dpdown", MoveDirection::Down}, {"dpleft", MoveDirection::Left}, {"dpright", MoveDirection::Right}};
    for (auto [b, dir] : pads) {
        // Pads are merged: a direction held on two of them shares one timer, and a new press on
        // either restarts the delay.
        bool held = false, now = false;
        for (auto& [id, pad] : input->pads) {
            held = held || pad.held.count(b);
            now = now || pad.down.count(b);
        }
        Repeat(std::string("pad ") + b, held, now, dt, [&, dir = dir] { events.InjectNavigation(dir); });
    }

    // Typed text; backspace and return already came as keys.
    std::string text;
    for (char c : input->inputString_)
        if (c != '\b' && c != '\n' && c != '\r') text += c;
    if (!text.empty()) events.InjectText(text);

    bool wantText = events.textInputRect().has_value();
    // Called only when the wish changes, not on every poll.
    if (wantText != textInput_) {
        textInput_ = wantText;
        Input::SetTextInputActive(wantText);
    }
}

void UiInputBridge::Repeat(const std::string& name, bool held, bool pressedNow, float dt, const std::function<void()>& fire) {
    if (!held) {
        held_.erase(name);
        return;
    }
    // A direction found held without a press seen also starts with the full delay instead of
    // firing at once.
    if (pressedNow || !held_.count(name)) {
        held_[name] = repeatDelay;  // the press itself was delivered above
        return;
    }
    float& left = held_[name];
    left -= dt;
    // With 0.1 s left, an interval of 0.1 and a frame of 0.35 s, `left` falls to -0.25 and three
    // repeats bring it to 0.05. The 0.01 minimum makes `left` grow even if the interval is zero.
    for (int i = 0; left <= 0 && i < 8; ++i) {  // a long frame repeats a few times, not endlessly
        fire();
        left += std::max(repeatInterval, 0.01f);
    }
    // Still behind after eight repeats: the remaining backlog is dropped so that it does not spill
    // into later frames.
    if (left <= 0) left = repeatInterval;
}

}  // namespace qe
