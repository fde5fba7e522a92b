// Events from SDL's queue reach the UI in the frame they arrive: a key tapped
// within one frame still moves the focus and presses, typed text reaches the
// focused field, and game code sees the same presses as the UI.
#include <SDL.h>

#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/RenderFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace qxtest {
namespace {

bool g_sawReturn = false;

// Game code reading the same frame's presses after the UI has had them.
class ReturnProbe : public qe::Behaviour {
    QE_COMPONENT(ReturnProbe)
    void Update() override {
        if (qe::Input::GetKeyDown("return")) g_sawReturn = true;
    }
};

class SdlEventPathTest : public RenderFixture {
protected:
    static void Tap(SDL_Keycode key) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
        }
    }
};

TEST_F(SdlEventPathTest, AKeyTappedWithinAFrameMovesTheFocusAndPresses) {
    QX_REQUIRE_GRAPHICS();
    qe::Canvas* canvas = MakeCanvas("Canvas", {320, 180});
    qe::Button* buttons[2] = {};
    int clicks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto* r = MakeRect(canvas, "B" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {20, 120 - i * 60.0f}, {100, 40});
        r->gameObject()->AddComponent<qe::Image>();
        buttons[i] = r->gameObject()->AddComponent<qe::Button>();
        buttons[i]->onClick.AddListener([&clicks, i] { ++clicks[i]; });
    }
    qe::GameObject::Create("Probe")->AddComponent<ReturnProbe>();
    Advance(1);
    auto& events = engine().GetSubsystem<qe::EventSystem>();
    Tap(SDLK_DOWN);
    Advance(1);
    EXPECT_EQ(events.selectedGameObject(), buttons[0]->gameObject()) << "nothing focused: the first comes up";
    Tap(SDLK_DOWN);
    Advance(1);
    EXPECT_EQ(events.selectedGameObject(), buttons[1]->gameObject());
    g_sawReturn = false;
    Tap(SDLK_RETURN);
    Advance(1);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_TRUE(g_sawReturn) << "the game's own key reading sees the press too";
}

TEST_F(SdlEventPathTest, TypedTextReachesTheFocusedField) {
    QX_REQUIRE_GRAPHICS();
    qe::Canvas* canvas = MakeCanvas("Canvas", {320, 180});
    auto* r = MakeRect(canvas, "Field", {0, 0}, {0, 0}, {0, 0}, {20, 80}, {200, 40});
    r->gameObject()->AddComponent<qe::Image>();
    auto* field = r->gameObject()->AddComponent<qe::InputField>();
    Advance(1);
    field->ActivateInputField();
    Advance(1);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, "héllo", sizeof e.text.text - 1);
    SDL_PushEvent(&e);
    Advance(1);
    EXPECT_EQ(field->text(), "héllo");
}

}  // namespace
}  // namespace qxtest

QE_REGISTER_COMPONENT(qxtest::ReturnProbe);
