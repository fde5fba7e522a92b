/*
 * Checks toggles, input fields and scroll lists by injecting pointer, key and text events straight
 * into the EventSystem, without the input layer in between. Such events take effect during the
 * call, so many expectations follow with no frame run; Advance is for what needs time, such as the
 * caret's blink, inertia and spring-back. WidgetTest supplies the shared tap, and the two fixtures
 * derived from it build an input field and a scrolling list.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/EngineFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qe::PointerPhase;
using qxtest::MakeCanvas;
using qxtest::MakeRect;

class WidgetTest : public qxtest::EngineFixture {
protected:
    qe::EventSystem& events() { return engine().GetSubsystem<qe::EventSystem>(); }
    // Press and release happen at one point with no frame between them, which is enough for a
    // click. The point must lie inside the target's rectangle.
    void Tap(glm::vec2 p, int id = 0) {
        events().InjectPointer(id, p, PointerPhase::Down);
        events().InjectPointer(id, p, PointerPhase::Up);
    }
};

// Toggles sit at x 0, 100 and 200 and are 50 wide, so a tap at x 120 hits the middle one.
TEST_F(WidgetTest, ToggleGroupKeepsExactlyOneOn) {
    auto* canvas = MakeCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<qe::ToggleGroup>();
    std::vector<qe::Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        auto* r = MakeRect(canvas, "T" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {i * 100.0f, 0}, {50, 50});
        r->gameObject()->AddComponent<qe::Image>();
        auto* t = r->gameObject()->AddComponent<qe::Toggle>();
        // The starting state is set before the listener is added and without notifying, so the
        // list of changes holds only what the taps cause.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Tap({120, 20});
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // Clicking the one that is on leaves it on.
    Tap({120, 20});
    EXPECT_TRUE(toggles[1]->isOn());
    // The order matters: the toggle that loses its place reports before the one that takes it. Two
    // entries in all also show that the second tap reported nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));

    group->allowSwitchOff = true;
    Tap({120, 20});
    EXPECT_FALSE(group->AnyTogglesOn());

    // A toggle enabled while on switches the others off.
    toggles[2]->gameObject()->SetActive(false);
    // Toggle 2 is switched on while inactive, so for a moment both it and toggle 0 are on.
    // Activating it makes the group settle the conflict in favour of the newcomer.
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOnWithoutNotify(true);
    toggles[2]->gameObject()->SetActive(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<qe::Toggle*>{toggles[2]});
}

TEST_F(WidgetTest, ToggleShowsItsCheckMarkWhileOn) {
    auto* canvas = MakeCanvas("Canvas");
    auto* r = MakeRect(canvas, "Toggle", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
    r->gameObject()->AddComponent<qe::Image>();
    auto* mark = MakeRect(r, "Check", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<qe::Image>();
    auto* t = r->gameObject()->AddComponent<qe::Toggle>();
    t->graphic = mark;
    // Switching off explicitly, once the graphic is assigned, keeps the test independent of the
    // state a new toggle starts in.
    t->SetIsOn(false);
    EXPECT_FALSE(mark->enabled());
    // A key submits to the selected object, so selecting the toggle first lets Return flip it
    // without a pointer.
    events().SetSelectedGameObject(t->gameObject());
    events().InjectKey("Return", true);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->enabled());
}

// Builds a 300 by 40 field at the canvas origin, with a text label and a placeholder stretched
// over the whole of it. Each finished edit adds its final text to ended, which lets a test check
// both the value and how often the callback ran.
class InputFieldTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        auto* canvas = MakeCanvas("Canvas");
        auto* r = MakeRect(canvas, "Name", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 40});
        r->gameObject()->AddComponent<qe::Image>();
        label = MakeRect(r, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<qe::Text>();
        placeholder = MakeRect(r, "Hint", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<qe::Text>();
        field = r->gameObject()->AddComponent<qe::InputField>();
        field->textComponent = label;
        field->placeholder = placeholder;
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    qe::InputField* field = nullptr;
    qe::Text* label = nullptr;
    qe::Text* placeholder = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingIsLimitedValidatedAndShown) {
    field->characterLimit = 5;
    // Returning 0 from the validator drops the character; any other value is what gets inserted.
    field->onValidateInput = [](const std::string&, size_t, char32_t c) -> char32_t { return c == '!' ? 0 : c; };
    events().InjectText("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(events().textInputRect());
    Tap({10, 10});
    ASSERT_TRUE(field->isFocused());
    ASSERT_TRUE(events().textInputRect());
    EXPECT_EQ(events().textInputRect()->max, glm::vec2(300, 40)) << "where the on-screen keyboard should aim";
    // The first call leaves "hé", since the validator drops the exclamation mark and the field
    // drops the line break. The second has room for three more, so " world" is cut. The limit
    // counts code points, not bytes: é takes two bytes in UTF-8.
    events().InjectText("h!é\n");
    events().InjectText("llo world");
    EXPECT_EQ(field->text(), "héllo") << "five code points, the rejected and control characters dropped";
    EXPECT_EQ(label->text, "héllo");
    EXPECT_FALSE(placeholder->enabled());
    events().InjectKey("Backspace", true);
    EXPECT_EQ(field->text(), "héll");
    events().InjectKey("Return", true);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"héll"});

    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde") << "text set from code is cut at the limit too";
}

TEST_F(InputFieldTest, TheCaretFollowsTheTextAndBlinksWhileEditing) {
    // Anchor and pivot on the left edge make the caret's x the distance from the label's left
    // side, so it can be compared directly with the measured width of the text.
    auto* caret = MakeRect(label, "Caret", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {2, 30})->gameObject()->AddComponent<qe::Image>();
    field->caret = caret;
    Advance(1);
    EXPECT_FALSE(caret->enabled()) << "hidden until editing";
    field->ActivateInputField();
    events().InjectText("abc");
    EXPECT_TRUE(caret->enabled());
    EXPECT_NEAR(caret->rectTransform()->anchoredPosition.x, label->Measure(label->fontSize, 0).x, 1e-3f);
    Advance(30, 0.02f);  // 0.6 s: the second half of a blink
    EXPECT_FALSE(caret->enabled());
    Advance(25, 0.02f);  // 1.1 s
    EXPECT_TRUE(caret->enabled());
    // Right-aligned text ends at the label's right edge, so the caret belongs at 300 whatever the
    // width of "abc". The frame that follows lets it move there.
    label->alignment = qe::TextAlign::MiddleRight;
    Advance(1);
    EXPECT_NEAR(caret->rectTransform()->anchoredPosition.x, 300.0f, 1e-3f);
    field->DeactivateInputField();
    Advance(1);
    EXPECT_FALSE(caret->enabled());
}

TEST_F(InputFieldTest, ContentTypesFilterCharacters) {
    // Filtering depends on position as well as on the character: a leading minus stays but the
    // later one goes, and the first decimal point stays but the second goes. The alphanumeric case
    // drops the space, the underscore and ü.
    const struct {
        qe::InputField::ContentType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {qe::InputField::ContentType::IntegerNumber, "-12-a3.4", "-1234"},
        {qe::InputField::ContentType::DecimalNumber, "1.2.3x", "1.23"},
        {qe::InputField::ContentType::Alphanumeric, "a b_C9ü", "abC9"},
    };
    for (const auto& c : cases) {
        // One field serves all the cases, so it is emptied first; leftover text would change which
        // signs and points are accepted.
        field->SetText("");
        field->contentType = c.type;
        field->ActivateInputField();
        events().InjectText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, EscapeRestoresAndFocusConsumesKeys) {
    field->SetText("old");
    struct Game : qe::Behaviour, qe::IKeyHandler {
        QE_COMPONENT(Game)
        int keys = 0;
        bool OnKey(const std::string&, bool) override { ++keys; return false; }
    };
    auto* game = qe::GameObject::Create("Game")->AddComponent<Game>();
    events().AddKeyHandler(game);
    field->ActivateInputField();
    events().InjectText("er");
    events().InjectKey("R", true);
    EXPECT_EQ(game->keys, 0) << "keys go to the focused field only";
    events().InjectKey("Escape", true);
    EXPECT_EQ(field->text(), "old");
    EXPECT_FALSE(field->isFocused());
    events().InjectKey("R", true);
    // A count of 1 also shows that Escape went to the field alone, or it would be 2.
    EXPECT_EQ(game->keys, 1);
    // The handler was registered by pointer, so it is taken out before its object goes away with
    // the test.
    events().RemoveKeyHandler(game);
}

// The view is 300 high and the content 3000, which leaves a scroll range of 2700. Content hangs
// from its top edge, so its y is 0 at the top of the list and grows to 2700 at the end.
class ScrollRectTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        auto* canvas = MakeCanvas("Canvas");
        auto* view = MakeRect(canvas, "List", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 300});
        view->gameObject()->AddComponent<qe::Image>();
        view->gameObject()->AddComponent<qe::RectMask>();
        // 100 rows of 30 units, top-anchored.
        content = MakeRect(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
        scroll = view->gameObject()->AddComponent<qe::ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
    }
    // Each move is followed by a frame of 0.016 s, which gives the list a speed to measure. The
    // release comes with no frame after the last move, so that speed is still there when the
    // finger lifts.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        events().InjectPointer(0, from, PointerPhase::Down);
        for (int i = 1; i <= steps; ++i) {
            events().InjectPointer(0, from + (to - from) * (float(i) / float(steps)), PointerPhase::Move);
            Advance(1, 0.016f);
        }
        events().InjectPointer(0, to, PointerPhase::Up);
    }
    qe::RectTransform* content = nullptr;
    qe::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, FlingCoastsThenSettles) {
    // Five steps of 40 units at 0.016 s each come to about 2500 units per second, well above the
    // 1000 asked for below.
    Drag({200, 150}, {200, 350}, 5);
    float released = content->anchoredPosition.y;
    EXPECT_NEAR(released, 200, 1.0f);
    EXPECT_GT(scroll->velocity.y, 1000.0f);
    Advance(30, 0.016f);
    float coasted = content->anchoredPosition.y;
    EXPECT_GT(coasted, released + 100) << "inertia carries the list on";
    // Another 9.6 s is ample for the coasting to end. The velocity must then be exactly zero, not
    // merely small, and further frames must not shift the list.
    Advance(600, 0.016f);
    EXPECT_EQ(scroll->velocity, glm::vec2(0.0f));
    float settled = content->anchoredPosition.y;
    Advance(10, 0.016f);
    EXPECT_EQ(content->anchoredPosition.y, settled);
    EXPECT_LE(settled, 2700.0f + 0.5f) << "never past the last row";
    EXPECT_EQ(content->anchoredPosition.x, 0.0f) << "horizontal scrolling is off";
}

TEST_F(ScrollRectTest, OverDragStretchesThenSpringsBack) {
    // Followed one to one, this drag would put the content at -200; a value between that and 0
    // shows the resistance.
    Drag({200, 350}, {200, 150}, 4);  // pull the top of the list down into the view
    float stretched = content->anchoredPosition.y;
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -200.0f) << "rubber band resists";
    Advance(120, 0.016f);
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 0.5f);
    EXPECT_EQ(scroll->velocity, glm::vec2(0.0f));
}

TEST_F(ScrollRectTest, ClampedNeverLeavesTheContent) {
    scroll->movementType = qe::ScrollRect::MovementType::Clamped;
    Drag({200, 350}, {200, 150}, 4);
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 1e-3f);
}

// The vertical scale is reversed against the content's y: 1 is the top and 0 the end, so 0.5 gives
// half of 2700, or 1350.
TEST_F(ScrollRectTest, NormalizedPositionMapsTheScrollRange) {
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4f) << "starts at the top";
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(content->anchoredPosition.y, 2700.0f, 1e-2f);
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(content->anchoredPosition.y, 1350.0f, 1e-2f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, DraggingAButtonInTheListScrollsInsteadOfClicking) {
    auto* row = MakeRect(content, "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30});
    row->gameObject()->AddComponent<qe::Image>();
    auto* button = row->gameObject()->AddComponent<qe::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The row fills y 370 to 400, so the press lands on the button. Moving 90 units up hands the
    // gesture to the list, which must cancel the hold so that the release is no click.
    Drag({200, 390}, {200, 480}, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHeld());
    EXPECT_GT(content->anchoredPosition.y, 50.0f);
}

}  // namespace
