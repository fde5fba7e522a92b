#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"

namespace qe {

// The input state of one engine; Input's static functions read it. It is
// the one reader of SDL's event queue: at the very start of each frame, before
// anything reads input, it ends the previous frame's transitions, applies
// queued synthetic events and then takes in every SDL event waiting. Window
// and application events go to the window's handler. Nothing clears the
// state again until the next frame starts, so every reader in the frame (the
// UI's event system, the game's controls) sees the same presses.
class InputSystem final : public Subsystem {
public:
    InputSystem();
    ~InputSystem() override;
    void PollInput() override;
    int order() const override { return kOrder; }
    // Runs before every other subsystem's input step.
    static constexpr int kOrder = -1000;

    // The window's share of the SDL events (quit, resize, focus, going to the
    // background): called with each SDL_Event first; returning true keeps the
    // event from the input state.
    using EventHook = std::function<bool(const void* sdlEvent)>;
    void SetWindowEventHook(EventHook hook) { windowHook_ = std::move(hook); }

    // Event application (immediate).
    void Key(const std::string& name, bool down);
    void MouseButton(int button, bool down, glm::vec2 pos);
    void MouseMove(glm::vec2 pos);
    void Touch(int id, TouchPhase phase, glm::vec2 pos);
    void PadConnected(int pad, bool connected);
    void PadButton(int pad, const std::string& name, bool down);
    void PadAxis(int pad, const std::string& name, float value);
    void Text(const std::string& s) { inputString_ += s; }
    void HandleSdl(const void* event);
    void OpenDevices();

    void Queue(std::function<void(InputSystem&)> event) { queued_.push_back(std::move(event)); }

    struct Pad {
        std::set<std::string> held, down, up;
        std::map<std::string, float> axes;
        void* controller = nullptr;  // SDL_GameController
    };
    std::set<std::string> keys, keysDown, keysUp;
    bool mouse[3] = {false, false, false}, mouseDown[3] = {}, mouseUp[3] = {};
    glm::vec2 mousePos{0.0f};
    std::vector<Pointer> pointers;  // touches first-come order, then the mouse
    std::map<int, Pad> pads;
    std::set<std::string> releasedByRemoval;
    std::string inputString_;
    bool textInput = false;

private:
    Pointer* Find(int id);
    int FingerIndex(int64_t sdlFinger, bool create);
    void PumpSdlEvents();
    EventHook windowHook_;
    std::vector<std::function<void(InputSystem&)>> queued_;
    std::vector<std::function<void(InputSystem&)>> lateEnds_;
    std::map<int64_t, int> fingers_;
    bool controllersOpen_ = false;
};

}  // namespace qe
