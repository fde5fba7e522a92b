/*
 * Drives the UI through the engine's input layer: touches, mouse moves, keys, gamepad buttons and
 * text are injected into qe::Input, and the Advance that follows runs the frames that carry them
 * to the widgets. The fixture's two buttons count their clicks, and the tests read those counts,
 * the held state and the selected object. Counts add up within a test, so later expectations
 * depend on the steps before them.
 */
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qxtest::MakeCanvas;
using qxtest::MakeRect;

class UiInputBridgeTest : public qxtest::EngineFixture {
protected:
    // Anchors and pivot at zero make the position the lower left corner, so button 0 covers y 400
    // to 450 and button 1 covers y 200 to 250, both from x 100 to 200. The points and directions
    // used in the tests rely on this layout.
    void SetUp() override {
        EngineFixture::SetUp();
        // The returned reference is dropped; asking for the subsystem here has it in place before
        // a test injects input.
        engine().GetSubsystem<qe::InputSystem>();
        canvas = MakeCanvas("Canvas", {800, 600});
        for (int i = 0; i < 2; ++i) {
            auto* r = MakeRect(canvas, "B" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {100, 400 - i * 200.0f}, {100, 50});
            r->gameObject()->AddComponent<qe::Image>();
            buttons[i] = r->gameObject()->AddComponent<qe::Button>();
            buttons[i]->onClick.AddListener([this, i] { ++clicks[i]; });
        }
    }
    qe::EventSystem& events() { return engine().GetSubsystem<qe::EventSystem>(); }
    qe::Canvas* canvas = nullptr;
    qe::Button* buttons[2] = {};
    int clicks[2] = {0, 0};
};

TEST_F(UiInputBridgeTest, TouchesAndTheMouseReachTheWidgets) {
    // A tap that begins and ends within one frame still clicks: the input
    // layer shows it pressed for that frame and released the next.
    qe::Input::InjectTouch(3, qe::TouchPhase::Began, {120, 420});
    qe::Input::InjectTouch(3, qe::TouchPhase::Ended, {120, 420});
    Advance(2);
    EXPECT_EQ(clicks[0], 1);

    // A finger held over frames keeps the button down until it lifts.
    qe::Input::InjectTouch(0, qe::TouchPhase::Began, {120, 220});
    // No touch event arrives during these two frames, so the held state has to last without being
    // refreshed.
    Advance(2);
    EXPECT_TRUE(buttons[1]->isHeld());
    qe::Input::InjectTouch(0, qe::TouchPhase::Ended, {120, 220});
    Advance(1);
    EXPECT_FALSE(buttons[1]->isHeld());
    EXPECT_EQ(clicks[1], 1);

    // The mouse hovers, then clicks.
    qe::Input::InjectMouseMove({10, 10});
    Advance(1);
    EXPECT_FALSE(events().IsPointerOverUi(qe::Pointer::kMouseId));
    qe::Input::InjectMouseMove({130, 430});
    Advance(1);
    EXPECT_TRUE(events().IsPointerOverUi(qe::Pointer::kMouseId));
    EXPECT_EQ(buttons[0]->currentState(), qe::Selectable::SelectionState::Highlighted);
    // The pointer reaches button 1 in a frame of its own before the press. The count ends at 2
    // because the finger above has already clicked this button once.
    qe::Input::InjectMouseMove({130, 230});
    Advance(1);
    qe::Input::InjectMouseButton(0, true, {130, 230});
    Advance(1);
    qe::Input::InjectMouseButton(0, false, {130, 230});
    Advance(1);
    EXPECT_EQ(clicks[1], 2);
}

TEST_F(UiInputBridgeTest, KeysAndGamePadNavigateAndSubmit) {
    // With nothing selected, a direction selects the first button rather than moving on from it.
    qe::Input::InjectKey("down", true);
    Advance(1);
    EXPECT_EQ(events().selectedGameObject(), buttons[0]->gameObject());
    // The key is let go before the pad's press, so the move to button 1 comes from the pad and not
    // from a key still held.
    qe::Input::InjectKey("down", false);
    qe::Input::InjectGamepadConnected(0, true);
    qe::Input::InjectGamepadButton("dpdown", true);
    Advance(1);
    EXPECT_EQ(events().selectedGameObject(), buttons[1]->gameObject());
    qe::Input::InjectGamepadButton("dpdown", false);
    qe::Input::InjectGamepadButton("a", true);
    Advance(1);
    EXPECT_EQ(clicks[1], 1);
    qe::Input::InjectGamepadButton("a", false);
    qe::Input::InjectKey("Return", true);
    Advance(1);
    EXPECT_EQ(clicks[1], 2);
}

TEST_F(UiInputBridgeTest, HeldDirectionsRepeatAfterADelay) {
    // A column of rows below the two buttons.
    for (int i = 0; i < 8; ++i) {
        // Rows are 16 high and 18 apart, from y 150 down to y 24, so Row0 is the next stop below
        // button 1 and Row1 the one after. Two repeats from button 1 therefore end on Row1.
        auto* r = MakeRect(canvas, "Row" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {100, 150 - i * 18.0f}, {100, 16});
        r->gameObject()->AddComponent<qe::Image>();
        r->gameObject()->AddComponent<qe::Button>();
    }
    events().SetSelectedGameObject(buttons[0]->gameObject());
    qe::Input::InjectKey("down", true);
    Advance(1, 0.05f);
    EXPECT_EQ(events().selectedGameObject(), buttons[1]->gameObject()) << "the press moves once";
    Advance(7, 0.05f);  // 0.35 s held: no repeat yet
    EXPECT_EQ(events().selectedGameObject(), buttons[1]->gameObject());
    Advance(4, 0.05f);  // 0.55 s: repeats at 0.4 and 0.5
    EXPECT_EQ(events().selectedGameObject()->name, "Row1");
    qe::Input::InjectKey("down", false);
    Advance(10, 0.05f);
    EXPECT_EQ(events().selectedGameObject()->name, "Row1") << "released: no more moves";

    // The pad follows the same timing on the way back up. The press moves from Row1 to Row0, the
    // nine frames after it make 0.45 s, and the repeat at 0.4 s reaches button 1.
    qe::Input::InjectGamepadConnected(0, true);
    qe::Input::InjectGamepadButton("dpup", true);
    Advance(10, 0.05f);  // the press, then one repeat at 0.4 s
    EXPECT_EQ(events().selectedGameObject(), buttons[1]->gameObject());
    Advance(2, 0.05f);  // the next at 0.5 s
    EXPECT_EQ(events().selectedGameObject(), buttons[0]->gameObject());
}

TEST_F(UiInputBridgeTest, TypingGoesToTheFocusedFieldWithTextInputOn) {
    auto* r = MakeRect(canvas, "Field", {0, 0}, {0, 0}, {0, 0}, {400, 400}, {200, 40});
    r->gameObject()->AddComponent<qe::Image>();
    auto* field = r->gameObject()->AddComponent<qe::InputField>();
    Advance(1);
    EXPECT_FALSE(qe::Input::textInputActive());
    field->ActivateInputField();
    Advance(1);
    EXPECT_TRUE(qe::Input::textInputActive());
    qe::Input::InjectText("héllo");
    // Text and Backspace go in separate frames, so the result does not hang on which of the two a
    // frame would handle first.
    Advance(1);
    qe::Input::InjectKey("backspace", true);
    Advance(1);
    EXPECT_EQ(field->text(), "héll");
    qe::Input::InjectKey("backspace", false);
    qe::Input::InjectKey("return", true);
    // Return ends the edit, and the text input flag has to follow the focus down again.
    Advance(2);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(qe::Input::textInputActive());
}

}  // namespace
