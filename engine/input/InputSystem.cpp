/*
 * Turns key, mouse, touch, game-pad and text events into per-frame state. PollInput starts a frame
 * by clearing the last one's edges, then applies postponed releases, injected events and SDL's
 * queue, in that order. Injected and SDL events end in the same methods, such as Key, MouseButton
 * and Touch, so both follow one set of rules. A pointer goes from Began through Stationary or
 * Moved to Ended or Canceled and leaves the list at the following poll. A release in the same
 * frame as its press waits in lateEnds_, so that the game sees both.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/render/Screen.h"

namespace qe {
namespace {
std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values other than EOF, and plain char
    // may be signed.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string KeyName(SDL_Keycode k) {
    if (k == SDLK_AC_BACK) return "escape";  // Android's Back
    const char* n = SDL_GetKeyName(k);
    // A key without a name gives an empty string, which Key ignores.
    return n && *n ? Lower(n) : std::string();
}

// SDL mouse coordinates: window points, y down. Ours: drawable pixels, y up.
glm::vec2 FromWindow(SDL_Window* w, int x, int y) {
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(wh) : 1.0f;
    // With a 400x300 window and an 800x600 drawable, window point (100, 50) becomes (200, 500):
    // both are doubled, then y is taken from the height.
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}
}  // namespace

// Otherwise SDL also reports touches as mouse events, and one finger would show up as two
// pointers.
InputSystem::InputSystem() { SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); }

InputSystem::~InputSystem() {
    for (auto& [id, p] : pads)
        if (p.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    // The controllers are closed before their subsystem shuts down, and the subsystem is quit only
    // if OpenDevices started it.
    if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::OpenDevices() {
    if (controllersOpen_) return;
    // On failure the flag stays false, so a later call tries again.
    controllersOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void InputSystem::PollInput() {
    keysDown.clear();
    keysUp.clear();
    for (int i = 0; i < 3; ++i) mouseDown[i] = mouseUp[i] = false;
    for (auto& [id, p] : pads) {
        p.down.clear();
        p.up.clear();
    }
    // Ended pointers have been visible for their frame by now. This must run before the loop
    // below, which would turn them back into Stationary ones.
    std::erase_if(pointers, [](const Pointer& p) { return p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled; });
    for (auto& p : pointers) {
        p.phase = TouchPhase::Stationary;
        p.deltaPosition = glm::vec2(0.0f);
    }
    releasedByRemoval.clear();
    inputString_.clear();
    // Ends of presses that began last frame, held back so the press was seen.
    auto late = std::move(lateEnds_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly. Looping over
    // the moved-out copy lets handlers add to the member without disturbing the loop.
    lateEnds_.clear();
    // By now the phases are Stationary, so these ends take effect instead of being postponed
    // again.
    for (auto& e : late) e(*this);
    auto q = std::move(queued_);
    queued_.clear();
    for (auto& e : q) e(*this);
    PumpSdlEvents();
}

void InputSystem::PumpSdlEvents() {
    // Without SDL's event queue (no window, no pads) only injected events count.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The hook sees the event first; when it returns true, the event goes no further.
        if (windowHook_ && windowHook_(&e)) continue;
        HandleSdl(&e);
    }
}

void InputSystem::Key(const std::string& rawName, bool down) {
    std::string name = Lower(rawName);
    if (name.empty()) return;
    if (down) {
        // Insert reports whether the key was new, so a second "down" for a held key doesn't count
        // as another press. Likewise, a release counts only if the key was held.
        if (keys.insert(name).second) keysDown.insert(name);
    } else if (keys.erase(name)) {
        keysUp.insert(name);
    }
}

// The result points into the pointers vector and is invalid once an entry is added or erased.
Pointer* InputSystem::Find(int id) {
    for (auto& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void InputSystem::MouseButton(int b, bool down, glm::vec2 pos) {
    if (b < 0 || b > 2) return;
    MouseMove(pos);
    // Both edges compare with the old state, so they must be worked out before mouse[b] is
    // overwritten.
    if (down && !mouse[b]) mouseDown[b] = true;
    if (!down && mouse[b]) mouseUp[b] = true;
    mouse[b] = down;
    // Only the left button makes a pointer; the other two just set their flags.
    if (b != 0) return;
    Pointer* p = Find(Pointer::kMouseId);
    if (down && (!p || p->phase == TouchPhase::Ended)) {
        if (p) std::erase_if(pointers, [](const Pointer& x) { return x.id == Pointer::kMouseId; });
        pointers.push_back({Pointer::kMouseId, pos, {0, 0}, TouchPhase::Began, true});
    } else if (!down && p && p->phase == TouchPhase::Began) {
        // Pressed and released within one frame: the press shows this frame, the release the next.
        lateEnds_.push_back([pos](InputSystem& i) {
            if (Pointer* q = i.Find(Pointer::kMouseId)) {
                q->deltaPosition += pos - q->position;
                q->position = pos;
                q->phase = TouchPhase::Ended;
            }
        });
    } else if (!down && p) {
        p->phase = TouchPhase::Ended;
    }
}

void InputSystem::MouseMove(glm::vec2 pos) {
    if (Pointer* p = Find(Pointer::kMouseId); p && p->phase != TouchPhase::Ended) {
        // Motions within a frame add up: going from x = 10 to 15 and then 18 gives a delta of 8. A
        // pointer that began this frame stays Began, so its start isn't hidden by the motion.
        p->deltaPosition += pos - p->position;
        p->position = pos;
        if (p->phase == TouchPhase::Stationary && p->deltaPosition != glm::vec2(0.0f)) p->phase = TouchPhase::Moved;
    }
    mousePos = pos;
}

void InputSystem::Touch(int id, TouchPhase phase, glm::vec2 pos) {
    Pointer* p = Find(id);
    switch (phase) {
    case TouchPhase::Began:
        // A finger id appears at most once, so a leftover entry makes way for the new press. From
        // here on p may dangle and must not be used.
        if (p) std::erase_if(pointers, [id](const Pointer& x) { return x.id == id; });
        {
            // Touches stay ahead of the mouse in the list.
            auto at = std::find_if(pointers.begin(), pointers.end(), [](const Pointer& x) { return x.isMouse; });
            pointers.insert(at, Pointer{id, pos, {0, 0}, TouchPhase::Began, false});
        }
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (!p) return;
        p->deltaPosition += pos - p->position;
        p->position = pos;
        if (p->phase == TouchPhase::Stationary) p->phase = TouchPhase::Moved;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        if (!p) return;
        if (p->phase == TouchPhase::Began) {
            // A tap shorter than a frame: keep the touch down for this frame and end it on the next.
            lateEnds_.push_back([id, phase, pos](InputSystem& i) { i.Touch(id, phase, pos); });
            return;
        }
        p->deltaPosition += pos - p->position;
        p->position = pos;
        p->phase = phase;
        break;
    }
}

void InputSystem::PadConnected(int pad, bool connected) {
    if (connected) {
        // Indexing creates the entry if there is none and leaves an existing pad's state alone.
        pads[pad];
        return;
    }
    auto it = pads.find(pad);
    if (it == pads.end()) return;
    // Buttons held on a pad that goes away count as released this frame.
    for (auto& b : it->second.held) releasedByRemoval.insert(b);
    // Releases already noted this frame would vanish with the pad's entry, so they are carried
    // over too.
    for (auto& b : it->second.up) releasedByRemoval.insert(b);
    pads.erase(it);
}

void InputSystem::PadButton(int pad, const std::string& rawName, bool down) {
    std::string name = Lower(rawName);
    // An event for an unknown pad adds it, so injected buttons work without a connect event first.
    Pad& p = pads[pad];
    if (down) {
        if (p.held.insert(name).second) p.down.insert(name);
    } else if (p.held.erase(name)) {
        p.up.insert(name);
    }
}

void InputSystem::PadAxis(int pad, const std::string& name, float value) {
    // The clamp matters for SDL's lowest value: -32768 / 32767 is slightly below -1.
    pads[pad].axes[Lower(name)] = std::clamp(value, -1.0f, 1.0f);
}

// Maps SDL's finger ids to the smallest free number: with 0 and 2 in use, a new finger gets 1.
// Unknown fingers give -1 unless create is set, so stray motion or lift events are dropped.
int InputSystem::FingerIndex(int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    for (;; ++id) {
        bool used = false;
        for (auto& [f, i] : fingers_)
            if (i == id) used = true;
        // A finger lifted this frame keeps its number until its pointer is gone.
        for (auto& p : pointers)
            if (p.id == id) used = true;
        if (!used) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void InputSystem::HandleSdl(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat never reaches Key; it only lets a held backspace keep deleting while text
        // input is on.
        if (e.key.repeat) {
            if (textInput && e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) inputString_ += '\b';
            break;
        }
        bool down = e.type == SDL_KEYDOWN;
        Key(KeyName(e.key.keysym.sym), down);
        if (textInput && down) {
            if (e.key.keysym.sym == SDLK_BACKSPACE) inputString_ += '\b';
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) inputString_ += '\n';
        }
        break;
    }
    case SDL_TEXTINPUT: inputString_ += e.text.text; break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) MouseMove(FromWindow(win, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Other buttons become -1, which MouseButton turns away before it changes anything.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, FromWindow(win, e.button.x, e.button.y));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions with y down: (0.25, 0.25) on an 800x600 screen
        // becomes (200, 450).
        glm::vec2 pos(e.tfinger.x * static_cast<float>(Screen::width()), (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
        int id = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        Touch(id, ph, pos);
        // Forgotten only after Touch has used the number; the pointer still in the list keeps it
        // reserved.
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) break;
        // The "added" event carries a device index, while later events carry the instance id, so
        // pads are keyed by the latter.
        int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (pads.count(id) && pads[id].controller) {
            // SDL counts repeated opens of a controller, so this gives back just the extra one.
            SDL_GameControllerClose(c);  // already open
            break;
        }
        PadConnected(id, true);
        pads[id].controller = c;
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads.find(e.cdevice.which);
        if (it != pads.end() && it->second.controller)
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
        // The handle is closed and cleared before PadConnected erases the entry, which holds the
        // stored pointer to it.
        if (it != pads.end()) it->second.controller = nullptr;
        PadConnected(e.cdevice.which, false);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (n) PadButton(e.cbutton.which, n, e.type == SDL_CONTROLLERBUTTONDOWN);
        // The pad's Back button works like Escape.
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) Key("escape", e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
        if (n) PadAxis(e.caxis.which, n, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
    }
    default: break;
    }
}

}  // namespace qe
