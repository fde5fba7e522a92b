#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace qe {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen or the mouse with a button held. Positions are
// pixels from the bottom-left of the screen.
struct Pointer {
    int id = 0;               // fingers count from 0; the mouse is kMouseId
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    bool isMouse = false;
    static constexpr int kMouseId = -1;
};

// Keys by name ("space", "left", "a", "escape", "left shift", "return"),
// game-pad buttons and axes by SDL's standard names ("a", "b", "start",
// "dpleft", "leftshoulder"; axes "leftx", "lefty", "righttrigger"), mouse and
// touch as one list of pointers, and the text typed this frame. State changes
// at the start of each frame; "Down"/"Up" hold for exactly that frame.
// Android's Back key arrives as "escape".
class Input {
public:
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);       // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();

    // Touches only (no mouse), in the order they began.
    static int touchCount();
    static Pointer GetTouch(int index);
    // Touches and the held mouse: everything pressing the screen this frame.
    static const std::vector<Pointer>& pointers();

    // Any connected game pad.
    static bool GetGamepadButton(const std::string& name);
    static bool GetGamepadButtonDown(const std::string& name);
    static bool GetGamepadButtonUp(const std::string& name);
    static float GetGamepadAxis(const std::string& name);   // -1..1, triggers 0..1
    static int gamepadCount();

    // Text typed this frame (UTF-8); "\b" for each backspace and "\n" for
    // return while text input is on.
    static const std::string& inputString();
    static void SetTextInputActive(bool active);
    static bool textInputActive();

    // Synthetic events, applied at the start of the next frame in this order.
    static void InjectKey(const std::string& name, bool down);
    static void InjectMouseButton(int button, bool down, glm::vec2 position);
    static void InjectMouseMove(glm::vec2 position);
    // Began, Moved, Ended or Canceled for finger `id`.
    static void InjectTouch(int id, TouchPhase phase, glm::vec2 position);
    static void InjectGamepadConnected(int pad, bool connected);
    static void InjectGamepadButton(const std::string& name, bool down, int pad = 0);
    static void InjectGamepadAxis(const std::string& name, float value, int pad = 0);
    static void InjectText(const std::string& utf8);

    // Window event pump use: one SDL_Event.
    static void HandleSdlEvent(const void* sdlEvent);
    // Starts game-controller support (hot-plug events follow from SDL).
    static void OpenDevices();
};

}  // namespace qe
