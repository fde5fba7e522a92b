// Keys, pointers, game pads and text, fed as SDL events or injected.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/EngineFixture.h"

namespace {

// Feeds input by two routes. SDL events are built by hand and their effect is read at once, in the
// same frame; injected input is read only after the next Frame. Tests that look for a press or
// release first call Frame, because starting another one clears those transitions.
class InputSystemTest : public qxtest::EngineFixture {
protected:
    // Events arrive between frames, as from the window's event pump.
    void Send(const SDL_Event& e) { qe::Input::HandleSdlEvent(&e); }
    // SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;  // SDL: 0 at the top
        Send(e);
    }
    void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Send(e);
    }
    // Null when no pointer has this id, which is how the tests see that a released one is gone.
    // The result points into Input's own list, so look it up again after a new frame or event.
    const qe::Pointer* ById(int id) {
        for (auto& p : qe::Input::pointers())
            if (p.id == id) return &p;
        return nullptr;
    }
    // Starts the frame (the input phase clears the last frame's transitions).
    void Frame() { Advance(1); }
};

TEST_F(InputSystemTest, TwoFingersAreTrackedSeparately) {
    // 1280x720 without a window. Gas at the bottom right, tilt at the bottom left.
    Frame();
    Finger(SDL_FINGERDOWN, 501, 0.9f, 0.9f);
    Finger(SDL_FINGERDOWN, 502, 0.1f, 0.8f);
    ASSERT_EQ(qe::Input::touchCount(), 2);
    // SDL's finger ids 501 and 502 are replaced by small numbers, given out from 0 in order of
    // arrival.
    const qe::Pointer* gas = ById(0);
    const qe::Pointer* tilt = ById(1);
    ASSERT_TRUE(gas && tilt);
    EXPECT_EQ(gas->phase, qe::TouchPhase::Began);
    EXPECT_EQ(tilt->phase, qe::TouchPhase::Began);
    // 0.9 of 1280 is 1152. Height is flipped: 1 - 0.9 leaves 0.1 of 720, which is 72.
    EXPECT_NEAR(gas->position.x, 1152.0f, 0.01f);
    EXPECT_NEAR(gas->position.y, 72.0f, 0.01f);  // y up from the bottom
    EXPECT_FALSE(gas->isMouse);

    Frame();
    Finger(SDL_FINGERMOTION, 502, 0.15f, 0.8f);
    // No event came for this finger, so the new frame alone turned Began into Stationary.
    EXPECT_EQ(ById(0)->phase, qe::TouchPhase::Stationary);
    EXPECT_EQ(ById(1)->phase, qe::TouchPhase::Moved);
    // From 0.1 to 0.15 of the width is 0.05 * 1280 = 64 pixels.
    EXPECT_NEAR(ById(1)->deltaPosition.x, 64.0f, 0.01f);

    // Lifting the first finger ends it alone.
    Frame();
    Finger(SDL_FINGERUP, 501, 0.9f, 0.9f);
    EXPECT_EQ(ById(0)->phase, qe::TouchPhase::Ended);
    EXPECT_EQ(ById(1)->phase, qe::TouchPhase::Stationary);
    Frame();
    // An ended touch stays listed for the frame in which it ended and drops out at the start of
    // the next.
    EXPECT_EQ(qe::Input::touchCount(), 1);
    EXPECT_EQ(ById(0), nullptr);
    // GetTouch takes a place in the list, not an id: the finger with id 1 has moved up to place 0.
    EXPECT_EQ(qe::Input::GetTouch(0).id, 1);
    // A new finger takes the free number; the held one keeps its own.
    Finger(SDL_FINGERDOWN, 503, 0.5f, 0.5f);
    ASSERT_NE(ById(0), nullptr);
    EXPECT_EQ(ById(0)->phase, qe::TouchPhase::Began);
    EXPECT_NEAR(ById(1)->position.x, 192.0f, 0.01f);
    // Motion of a finger that never went down is ignored.
    Finger(SDL_FINGERMOTION, 999, 0.2f, 0.2f);
    EXPECT_EQ(qe::Input::touchCount(), 2);
}

TEST_F(InputSystemTest, TapShorterThanAFrameIsSeenPressedThenReleased) {
    Frame();
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    // The release is held back so that game code polling once a frame cannot miss the tap: Began
    // now, Ended next frame, gone the frame after.
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 8, 0.2f, 0.5f);  // a second finger right after must not take over the first
    ASSERT_NE(ById(0), nullptr);
    EXPECT_EQ(ById(0)->phase, qe::TouchPhase::Began);
    ASSERT_NE(ById(1), nullptr);
    EXPECT_EQ(ById(1)->phase, qe::TouchPhase::Began);
    Frame();
    EXPECT_EQ(ById(0)->phase, qe::TouchPhase::Ended);
    EXPECT_EQ(ById(1)->phase, qe::TouchPhase::Stationary);
    Frame();
    EXPECT_EQ(ById(0), nullptr);
    EXPECT_EQ(qe::Input::touchCount(), 1);

    // Press and release both arrive before the frame starts, the mouse form of the short tap
    // above.
    qe::Input::InjectMouseButton(0, true, {10, 10});
    qe::Input::InjectMouseButton(0, false, {12, 10});
    Frame();
    ASSERT_NE(ById(qe::Pointer::kMouseId), nullptr);
    EXPECT_EQ(ById(qe::Pointer::kMouseId)->phase, qe::TouchPhase::Began);
    // The button queries do not spread the click out as the pointer phase does: down and up are
    // both true in this frame, while Ended waits for the next.
    EXPECT_TRUE(qe::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(qe::Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(ById(qe::Pointer::kMouseId)->phase, qe::TouchPhase::Ended);
    // The pointer ends where the button was let go, not where it was pressed.
    EXPECT_EQ(ById(qe::Pointer::kMouseId)->position, glm::vec2(12, 10));
    Frame();
    EXPECT_EQ(ById(qe::Pointer::kMouseId), nullptr);
}

TEST_F(InputSystemTest, MouseIsAPointerButNotATouchAndTouchMouseEchoesAreIgnored) {
    Frame();
    qe::Input::InjectTouch(0, qe::TouchPhase::Began, {100, 100});
    qe::Input::InjectMouseButton(0, true, {640, 360});
    Frame();
    EXPECT_EQ(qe::Input::touchCount(), 1);
    ASSERT_EQ(qe::Input::pointers().size(), 2u);
    EXPECT_FALSE(qe::Input::pointers()[0].isMouse);  // touches first
    EXPECT_TRUE(qe::Input::pointers()[1].isMouse);
    EXPECT_TRUE(qe::Input::GetMouseButtonDown(0));

    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONUP;
    // SDL also reports touches as mouse events under this id. If the echo were obeyed, its release
    // would let go of the real button, which is still held.
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    Send(echo);
    EXPECT_TRUE(qe::Input::GetMouseButton(0));

    qe::Input::InjectMouseButton(0, false, {650, 360});
    Frame();
    EXPECT_TRUE(qe::Input::GetMouseButtonUp(0));
    // The touch is still down and keeps place 0, so the mouse is still at place 1.
    EXPECT_EQ(qe::Input::pointers()[1].phase, qe::TouchPhase::Ended);
    Frame();
    EXPECT_EQ(qe::Input::pointers().size(), 1u);
    EXPECT_FALSE(qe::Input::GetMouseButtonUp(0));
}

TEST_F(InputSystemTest, KeysByNameHoldDownAndUpForOneFrame) {
    Frame();
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_TRUE(qe::Input::GetKey("left"));
    // Key names compare without case.
    EXPECT_TRUE(qe::Input::GetKeyDown("Left"));
    EXPECT_TRUE(qe::Input::GetKey("space"));
    EXPECT_TRUE(qe::Input::anyKeyDown());
    Frame();
    Key(SDL_KEYDOWN, SDLK_LEFT, true);  // auto-repeat is not a new press
    EXPECT_TRUE(qe::Input::GetKey("left"));
    EXPECT_FALSE(qe::Input::GetKeyDown("left"));
    Key(SDL_KEYUP, SDLK_LEFT);
    EXPECT_TRUE(qe::Input::GetKeyUp("left"));
    EXPECT_FALSE(qe::Input::GetKey("left"));
    Frame();
    EXPECT_FALSE(qe::Input::GetKeyUp("left"));
    // Space never got a key-up, so it stays held across frames.
    EXPECT_TRUE(qe::Input::GetKey("space"));
}

TEST_F(InputSystemTest, AndroidBackAndPadBackArriveAsEscape) {
    Frame();
    Key(SDL_KEYDOWN, SDLK_AC_BACK);
    EXPECT_TRUE(qe::Input::GetKeyDown("escape"));
    // Release and a new frame clear the first escape press; otherwise the pad check below could
    // pass on the old one.
    Key(SDL_KEYUP, SDLK_AC_BACK);
    Frame();
    qe::Input::InjectGamepadConnected(3, true);
    Frame();
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // Must match the id the pad was connected under.
    e.cbutton.which = 3;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
    Send(e);
    EXPECT_TRUE(qe::Input::GetKeyDown("escape"));
    // One press counts twice, as the escape key and as the pad's own button.
    EXPECT_TRUE(qe::Input::GetGamepadButtonDown("back"));
}

TEST_F(InputSystemTest, GamePadButtonsAxesAndUnplugging) {
    qe::Input::InjectGamepadConnected(0, true);
    qe::Input::InjectGamepadButton("a", true);
    qe::Input::InjectGamepadAxis("leftx", -2.0f);
    Frame();
    EXPECT_EQ(qe::Input::gamepadCount(), 1);
    EXPECT_TRUE(qe::Input::GetGamepadButtonDown("a"));
    EXPECT_FLOAT_EQ(qe::Input::GetGamepadAxis("leftx"), -1.0f);  // clamped
    Frame();
    EXPECT_TRUE(qe::Input::GetGamepadButton("a"));
    EXPECT_FALSE(qe::Input::GetGamepadButtonDown("a"));
    // Pulled out with the button held: released, not stuck.
    qe::Input::InjectGamepadConnected(0, false);
    Frame();
    EXPECT_EQ(qe::Input::gamepadCount(), 0);
    EXPECT_FALSE(qe::Input::GetGamepadButton("a"));
    // Unplugging yields one ordinary release, seen for a single frame, and the axis falls back to
    // 0.
    EXPECT_TRUE(qe::Input::GetGamepadButtonUp("a"));
    EXPECT_EQ(qe::Input::GetGamepadAxis("leftx"), 0.0f);
    Frame();
    EXPECT_FALSE(qe::Input::GetGamepadButtonUp("a"));
}

TEST_F(InputSystemTest, TypedTextLastsOneFrameWithBackspaceAndReturn) {
    Frame();
    qe::Input::SetTextInputActive(true);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // SDL passes typed text as UTF-8 in a fixed array inside the event; snprintf cuts to its size
    // and always terminates it.
    std::snprintf(t.text.text, sizeof(t.text.text), "%s", "Ж1");
    Send(t);
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Key(SDL_KEYDOWN, SDLK_RETURN);
    // Text and editing keys share one string in order of arrival, with backspace as \b and return
    // as \n.
    EXPECT_EQ(qe::Input::inputString(), "Ж1\b\n");
    Frame();
    EXPECT_EQ(qe::Input::inputString(), "");
    qe::Input::SetTextInputActive(false);
    // Letting go first makes the next backspace a fresh press, so only the inactive text input can
    // account for the empty string.
    Key(SDL_KEYUP, SDLK_BACKSPACE);
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    EXPECT_EQ(qe::Input::inputString(), "");
}

}  // namespace
