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

}  // namespace

QE_REGISTER_COMPONENT(VisibilityProbe);
