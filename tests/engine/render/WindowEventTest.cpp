// Events from the window's queue: keys reach the input state, going to the
// background pauses the game, closing the window quits.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "support/RenderFixture.h"

namespace {

// Kept outside the probe so the test can read the calls without holding on to the component. It
// must be cleared before each use, since it lives as long as the process.
std::vector<bool> g_pauses;

class PauseProbe : public qe::Behaviour {
    QE_COMPONENT(PauseProbe)
    void OnApplicationPause(bool paused) override { g_pauses.push_back(paused); }
};

class WindowEventTest : public qxtest::RenderFixture {
protected:
    // Queues an event that carries a type and zeroes elsewhere. SDL copies the event into its
    // queue, so the local may go out of scope before the next frame reads it.
    static void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowEventTest, BackgroundPausesKeysArriveAndCloseQuits) {
    QX_REQUIRE_GRAPHICS();
    g_pauses.clear();
    qe::GameObject::Create("Probe")->AddComponent<PauseProbe>();
    Advance(1);

    Push(SDL_APP_WILLENTERBACKGROUND);
    Advance(1);
    Push(SDL_APP_DIDENTERFOREGROUND);
    Advance(1);
    EXPECT_EQ(g_pauses, (std::vector<bool>{true, false}));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // The Back key of Android devices must reach game code under the name "escape".
    key.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&key);
    Advance(1);
    EXPECT_TRUE(qe::Input::GetKeyDown("escape"));

    EXPECT_FALSE(engine().quitRequested());
    Push(SDL_QUIT);
    Advance(1);
    EXPECT_TRUE(engine().quitRequested());
}

class NoRenderTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = qe::LaunchOptions::current();
        qe::LaunchOptions::current().noRender = true;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Put back after the engine is torn down, so the whole teardown still runs with rendering
        // off and later tests get the options they started with.
        qe::LaunchOptions::current() = saved_;
    }
    qe::LaunchOptions saved_;
};

TEST_F(NoRenderTest, NoWindowButTextIsMeasuredAndDrawListsDoNotPileUp) {
    auto& render = engine().GetSubsystem<qe::RenderSystem>();
    EXPECT_FALSE(render.hasGraphics());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_NE(qe::TextMeasurer::current(), nullptr);
    qe::TextRun run;
    run.text = "Hello";
    EXPECT_GT(qe::TextMeasurer::current()->Measure(run, 0).x, 0.0f);
    qe::DrawList list;
    for (int i = 0; i < 3; ++i) {
        // The queue takes a pointer, so the list has to outlive the frame. Even with nothing to
        // draw to, each frame must empty the queue.
        qe::DrawListQueue::Submit(&list);
        Advance(1);
        EXPECT_TRUE(qe::DrawListQueue::submitted().empty());
    }
}

}  // namespace

QE_REGISTER_COMPONENT(PauseProbe);
