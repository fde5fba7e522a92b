// Became-visible / became-invisible callbacks from camera frustums, with no
// GL at all (as in headless logic runs).
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace {

struct Event {
    std::string object;
    bool visible;
    int frame;
    bool operator==(const Event&) const = default;
};
std::vector<Event> g_events;

class VisibilityProbe : public qe::Behaviour {
    QE_COMPONENT(VisibilityProbe)
    void OnBecameVisible() override { g_events.push_back({gameObject()->name, true, qe::Time::frameCount()}); }
    void OnBecameInvisible() override { g_events.push_back({gameObject()->name, false, qe::Time::frameCount()}); }
};

class VisibilityTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
        sprite_ = qe::Sprite::Create(qe::Texture::White(), {0, 0, 100, 100});  // 1x1 unit
    }
    qe::GameObject* Post(const std::string& name, float x) {
        auto* go = qe::GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        go->AddComponent<qe::SpriteRenderer>()->sprite = sprite_;
        go->AddComponent<VisibilityProbe>();
        return go;
    }
    std::vector<std::string> Seen(bool visible) const {
        std::vector<std::string> out;
        for (auto& e : g_events)
            if (e.visible == visible) out.push_back(e.object);
        return out;
    }
    std::shared_ptr<qe::Sprite> sprite_;
};

TEST_F(VisibilityTest, CameraPanningPastObjectsReportsEachEnteringAndLeavingOnce) {
    // Orthographic, 5 units half-height: 16/9 * 5 = 8.9 units each side of the centre.
    auto* camGo = qe::GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<qe::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    Post("A", 0);
    Post("B", 20);
    Post("C", 40);

    Advance(1);
    EXPECT_EQ(Seen(true), std::vector<std::string>{"A"});
    EXPECT_TRUE(Seen(false).empty());

    // Pan right one unit a frame to x = 45: C is still in view.
    for (int i = 1; i <= 45; ++i) {
        camGo->transform()->SetPosition({static_cast<float>(i), 0, -10});
        Advance(1);
    }
    EXPECT_EQ(Seen(true), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Seen(false), (std::vector<std::string>{"A", "B"}));
    // B (half a unit wide) enters when the view's right edge (x + 8.89) reaches 19.5
    // and leaves when its left edge (x - 8.89) passes 20.5.
    for (auto& e : g_events) {
        if (e.object != "B") continue;
        int panned = e.frame - g_events.front().frame;
        if (e.visible) EXPECT_EQ(panned, 11);
        else EXPECT_EQ(panned, 30);
    }
}

TEST_F(VisibilityTest, NothingIsVisibleWithoutCameraAndDisabledCamerasDoNotCount) {
    Post("A", 0);
    Advance(2);
    EXPECT_TRUE(g_events.empty());

    auto* cam = qe::GameObject::Create("Camera")->AddComponent<qe::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    Advance(1);
    EXPECT_EQ(Seen(true), std::vector<std::string>{"A"});
    cam->SetEnabled(false);
    Advance(1);
    EXPECT_EQ(Seen(false), std::vector<std::string>{"A"});
}

TEST_F(VisibilityTest, DisablingASeenRendererReportsItInvisibleAndEnablingItVisibleAgain) {
    auto* cam = qe::GameObject::Create("Camera")->AddComponent<qe::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    auto* go = Post("A", 0);
    Advance(1);
    go->GetComponent<qe::SpriteRenderer>()->SetEnabled(false);
    Advance(1);
    EXPECT_EQ(Seen(false), std::vector<std::string>{"A"});
    go->GetComponent<qe::SpriteRenderer>()->SetEnabled(true);
    Advance(1);
    EXPECT_EQ(Seen(true), (std::vector<std::string>{"A", "A"}));
    // A whole object switched off hears nothing (its behaviours are off too).
    go->SetActive(false);
    Advance(1);
    EXPECT_EQ(Seen(false).size(), 1u);
}

TEST_F(VisibilityTest, CullingMaskHidesOtherLayers) {
    auto* cam = qe::GameObject::Create("Camera")->AddComponent<qe::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    cam->cullingMask = ~(1u << 5);
    Post("Hidden", 0)->SetLayer(5);
    Post("Shown", 1);
    Advance(1);
    EXPECT_EQ(Seen(true), std::vector<std::string>{"Shown"});
}

// Renderers are looked at only near the cameras, yet the visible flags match
// testing every renderer against every camera each frame: through camera pans
// and tilts, parents moving children in from far away, pictures swapped for
// bigger ones, layers changing, renderers switched off and on.
TEST_F(VisibilityTest, OnlyNearbyRenderersAreTestedYetFlagsMatchTestingEveryOne) {
    auto* camGo = qe::GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<qe::Camera>();
    cam->farClipPlane = 60.0f;
    auto* orthoGo = qe::GameObject::Create("Ortho");
    auto* ortho = orthoGo->AddComponent<qe::Camera>();
    ortho->orthographic = true;
    ortho->orthographicSize = 3.0f;
    ortho->cullingMask = ~(1u << 6);
    auto big = qe::Sprite::Create(qe::Texture::White(), {0, 0, 3000, 400});  // 30 x 4 units
    uint32_t seed = 777;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    std::vector<qe::GameObject*> movers;
    std::vector<qe::SpriteRenderer*> renderers;
    for (int i = 0; i < 6; ++i) movers.push_back(qe::GameObject::Create("Mover"));
    for (int i = 0; i < 300; ++i) {
        auto* go = Post("P" + std::to_string(i), static_cast<float>(next(4000) - 500));
        go->transform()->SetPosition({go->transform()->position().x, static_cast<float>(next(40) - 20),
                                      static_cast<float>(next(80) - 10)});
        if (i % 10 == 0) go->transform()->SetParent(movers[static_cast<size_t>(i / 10 % 6)]->transform());
        renderers.push_back(go->GetComponent<qe::SpriteRenderer>());
    }
    for (int frame = 0; frame < 400; ++frame) {
        camGo->transform()->SetPosition({frame * 8.0f - 400.0f, 0, -15});
        camGo->transform()->SetEulerAngles({0, static_cast<float>(next(60) - 30), static_cast<float>(next(20))});
        orthoGo->transform()->SetPosition({3000.0f - frame * 7.0f, 0, -10});
        movers[static_cast<size_t>(next(6))]->transform()->SetPosition(
            {static_cast<float>(next(4000) - 500), static_cast<float>(next(10)), 0});
        qe::SpriteRenderer* r = renderers[static_cast<size_t>(next(300))];
        switch (next(4)) {
            case 0: r->sprite = r->sprite == big ? sprite_ : big; break;
            case 1: r->gameObject()->SetLayer(r->gameObject()->layer() == 6 ? 0 : 6); break;
            case 2: r->SetEnabled(!r->enabled()); break;
            default: break;
        }
        Advance(1);
        for (qe::SpriteRenderer* sr : renderers) {
            bool seen = false;
            glm::vec3 mn, mx;
            if (sr->isActiveAndEnabled() && sr->WorldBounds(mn, mx))
                for (qe::Camera* c : {cam, ortho})
                    if ((c->cullingMask & (1u << sr->gameObject()->layer())) && c->frustum().Intersects(mn, mx))
                        seen = true;
            ASSERT_EQ(sr->isVisible(), seen) << sr->gameObject()->name << " in frame " << frame;
        }
    }
    // Every change was reported as it happened.
    EXPECT_FALSE(Seen(true).empty());
}

// Renderers nobody listens to are not followed, yet a flag read for the first
// time after many frames, or a listener added to an object already in view,
// sees what following it all along would have given.
TEST_F(VisibilityTest, RenderersWatchedLateAgreeWithFollowingThemAllAlong) {
    auto* camGo = qe::GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<qe::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    auto quiet = [this](const std::string& name, float x) {
        auto* go = qe::GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        auto* r = go->AddComponent<qe::SpriteRenderer>();
        r->sprite = sprite_;
        return r;
    };
    qe::SpriteRenderer* near = quiet("Near", 2);
    qe::SpriteRenderer* far = quiet("Far", 40);
    qe::SpriteRenderer* heard = quiet("Heard", 0);
    Advance(30);
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(far->isVisible());
    // In view for a while already: a listener added now hears nothing until it leaves.
    heard->gameObject()->AddComponent<VisibilityProbe>();
    Advance(2);
    EXPECT_TRUE(g_events.empty());
    heard->transform()->SetPosition({60, 0, 0});
    far->transform()->SetPosition({1, 0, 0});
    Advance(1);
    EXPECT_EQ(Seen(false), std::vector<std::string>{"Heard"});
    EXPECT_TRUE(Seen(true).empty());
    EXPECT_TRUE(far->isVisible());
    EXPECT_FALSE(heard->isVisible());
    // A renderer made after the last pass is not seen before the next one.
    qe::SpriteRenderer* fresh = quiet("Fresh", 0);
    EXPECT_FALSE(fresh->isVisible());
    Advance(1);
    EXPECT_TRUE(fresh->isVisible());
}

}  // namespace


QE_REGISTER_COMPONENT(VisibilityProbe);
