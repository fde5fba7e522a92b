/*
 * Answers the game's questions about keys, mouse, touches, pads and typed text from the current
 * engine's InputSystem. The class holds no state of its own: each call looks the system up, and
 * without an engine queries give false, zero or empty results and the other calls do nothing.
 * Inject calls queue a change that takes effect at the system's next PollInput, while
 * HandleSdlEvent acts at once. Key, button and axis names are lower-cased before the lookup,
 * matching how the system stores them.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace qe {
namespace {
InputSystem* Sys() {
    Engine* e = Engine::current();
    return e ? &e->GetSubsystem<InputSystem>() : nullptr;
}
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
const std::vector<Pointer>& NoPointers() {
    // Static because pointers() returns a reference, which must outlive the call.
    static const std::vector<Pointer> none;
    return none;
}
}  // namespace

// Nothing held is the common case: no name to lower-case then.
bool Input::GetKey(const std::string& n) { auto* s = Sys(); return s && !s->keys.empty() && s->keys.count(Lower(n)); }
bool Input::GetKeyDown(const std::string& n) {
    auto* s = Sys();
    return s && !s->keysDown.empty() && s->keysDown.count(Lower(n));
}
bool Input::GetKeyUp(const std::string& n) { auto* s = Sys(); return s && !s->keysUp.empty() && s->keysUp.count(Lower(n)); }
bool Input::anyKey() {
    auto* s = Sys();
    // Mouse buttons count as keys here, but game-pad buttons don't.
    return s && (!s->keys.empty() || s->mouse[0] || s->mouse[1] || s->mouse[2]);
}
bool Input::anyKeyDown() {
    auto* s = Sys();
    return s && (!s->keysDown.empty() || s->mouseDown[0] || s->mouseDown[1] || s->mouseDown[2]);
}

bool Input::GetMouseButton(int b) { auto* s = Sys(); return s && b >= 0 && b < 3 && s->mouse[b]; }
bool Input::GetMouseButtonDown(int b) { auto* s = Sys(); return s && b >= 0 && b < 3 && s->mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { auto* s = Sys(); return s && b >= 0 && b < 3 && s->mouseUp[b]; }
glm::vec2 Input::mousePosition() { auto* s = Sys(); return s ? s->mousePos : glm::vec2(0.0f); }

int Input::touchCount() {
    auto* s = Sys();
    if (!s) return 0;
    // A touch that ended this frame is still in the list and is counted until the next poll drops
    // it.
    return static_cast<int>(std::count_if(s->pointers.begin(), s->pointers.end(), [](const Pointer& p) { return !p.isMouse; }));
}
Pointer Input::GetTouch(int index) {
    auto* s = Sys();
    if (!s) return {};
    int i = 0;
    // The index is a place among the touches, not a finger id: with fingers 0 and 3 down, index 1
    // gives finger 3. The counter moves on only for non-mouse entries. Past the end the result is
    // a default Pointer, which reads as finger 0 in phase Began, so check touchCount first.
    for (auto& p : s->pointers)
        if (!p.isMouse && i++ == index) return p;
    return {};
}
const std::vector<Pointer>& Input::pointers() { auto* s = Sys(); return s ? s->pointers : NoPointers(); }

bool Input::GetGamepadButton(const std::string& n) {
    auto* s = Sys();
    if (!s) return false;
    for (auto& [id, p] : s->pads)
        if (p.held.count(Lower(n))) return true;
    return false;
}
bool Input::GetGamepadButtonDown(const std::string& n) {
    auto* s = Sys();
    if (!s) return false;
    for (auto& [id, p] : s->pads)
        if (p.down.count(Lower(n))) return true;
    return false;
}
bool Input::GetGamepadButtonUp(const std::string& n) {
    auto* s = Sys();
    if (!s) return false;
    // A removed pad is no longer in pads, so the releases it caused are looked up separately.
    if (s->releasedByRemoval.count(Lower(n))) return true;
    for (auto& [id, p] : s->pads)
        if (p.up.count(Lower(n))) return true;
    return false;
}
float Input::GetGamepadAxis(const std::string& n) {
    auto* s = Sys();
    if (!s) return 0.0f;
    // The pad pushed furthest wins, whichever the direction: -0.8 on one and 0.5 on another gives
    // -0.8. Pads without the axis are passed over.
    float best = 0.0f;
    for (auto& [id, p] : s->pads)
        if (auto it = p.axes.find(Lower(n)); it != p.axes.end() && std::abs(it->second) > std::abs(best)) best = it->second;
    return best;
}
int Input::gamepadCount() { auto* s = Sys(); return s ? static_cast<int>(s->pads.size()) : 0; }

const std::string& Input::inputString() {
    static const std::string none;
    auto* s = Sys();
    return s ? s->inputString_ : none;
}
void Input::SetTextInputActive(bool active) {
    auto* s = Sys();
    if (!s || s->textInput == active) return;
    // The flag is kept even when SDL's video is not running, so injected backspace and return keys
    // aside, the system's own SDL key handling can rely on it.
    s->textInput = active;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (active) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}
bool Input::textInputActive() { auto* s = Sys(); return s && s->textInput; }

void Input::InjectKey(const std::string& name, bool down) {
    // The name is captured by value because the event runs at a later poll, when the caller's
    // string may be gone.
    if (auto* s = Sys()) s->Queue([name, down](InputSystem& i) { i.Key(name, down); });
}
void Input::InjectMouseButton(int button, bool down, glm::vec2 pos) {
    if (auto* s = Sys()) s->Queue([=](InputSystem& i) { i.MouseButton(button, down, pos); });
}
void Input::InjectMouseMove(glm::vec2 pos) {
    if (auto* s = Sys()) s->Queue([=](InputSystem& i) { i.MouseMove(pos); });
}
void Input::InjectTouch(int id, TouchPhase phase, glm::vec2 pos) {
    if (auto* s = Sys()) s->Queue([=](InputSystem& i) { i.Touch(id, phase, pos); });
}
void Input::InjectGamepadConnected(int pad, bool connected) {
    if (auto* s = Sys()) s->Queue([=](InputSystem& i) { i.PadConnected(pad, connected); });
}
void Input::InjectGamepadButton(const std::string& name, bool down, int pad) {
    if (auto* s = Sys()) s->Queue([=](InputSystem& i) { i.PadButton(pad, name, down); });
}
void Input::InjectGamepadAxis(const std::string& name, float value, int pad) {
    if (auto* s = Sys()) s->Queue([=](InputSystem& i) { i.PadAxis(pad, name, value); });
}
void Input::InjectText(const std::string& utf8) {
    if (auto* s = Sys()) s->Queue([utf8](InputSystem& i) { i.Text(utf8); });
}

void Input::HandleSdlEvent(const void* e) {
    // This skips the queue, so the state changes during the call.
    if (auto* s = Sys()) s->HandleSdl(e);
}
void Input::OpenDevices() {
    if (auto* s = Sys()) s->OpenDevices();
}

}  // namespace qe
