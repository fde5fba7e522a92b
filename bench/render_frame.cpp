// One drawn frame of a level-like scene at 1280x720 through SDL's offscreen
// driver (Mesa's software renderer here): a lit terrain strip of 2000 points,
// 300 sprites, 3 particle systems and 50 UI elements with text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GL.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// The HUD and menus: a panel quad and a text per element, a few texts changing every frame.
class HudDrawer : public qe::Behaviour {
    QE_COMPONENT(HudDrawer)
    void LateUpdate() override {
        list_.Clear();
        for (int i = 0; i < 50; ++i) {
            float x = 20.0f + static_cast<float>(i % 5) * 250.0f, y = 680.0f - static_cast<float>(i / 5) * 66.0f;
            qe::DrawQuad q;
            q.corners[0] = {x, y - 50};
            q.corners[1] = {x, y};
            q.corners[2] = {x + 230, y};
            q.corners[3] = {x + 230, y - 50};
            q.color = {0, 0, 0, 0.4f};
            list_.items.emplace_back(q);
            qe::TextRun t;
            t.text = i < 5 ? "Time " + std::to_string(qe::Time::frameCount() + i) : "Coins " + std::to_string(1000 + i);
            t.size = 28;
            t.rectMin = {x + 8, y - 48};
            t.rectMax = {x + 222, y - 2};
            t.align = qe::TextAlign::MiddleLeft;
            t.shadowOffset = {2, -2};
            list_.items.emplace_back(std::move(t));
        }
        qe::DrawListQueue::Submit(&list_);
    }
    qe::DrawList list_;
};

std::shared_ptr<qe::Texture> Disc(glm::u8vec4 colour) {
    qe::Bitmap img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            if (dx * dx + dy * dy < 15.5f * 15.5f) img.SetPixel(x, y, colour);
        }
    return std::make_shared<qe::Texture>(std::move(img));
}

void BuildLevel() {
    auto* camGo = qe::GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -12});
    camGo->AddComponent<qe::Camera>();
    camGo->AddComponent<HudDrawer>();

    // Terrain: 2000 points over 400 units, with a top surface and a front face (six vertices a point).
    auto* ground = qe::GameObject::Create("Terrain");
    auto& m = *ground->AddComponent<qe::MeshFilter>()->mesh;
    m.subMeshes.resize(2);
    const int points = 2000;
    for (int i = 0; i < points; ++i) {
        float x = -20.0f + 0.2f * static_cast<float>(i);
        float y = -3.0f + std::sin(x * 0.3f) + 0.4f * std::sin(x * 1.1f);
        m.vertices.insert(m.vertices.end(), {{x, y, -1}, {x, -12, -1}, {x, y, -1}, {x, y, 1}});
        m.colors.insert(m.colors.end(), {{0.5f, 0.35f, 0.2f, 1}, {0.3f, 0.2f, 0.1f, 1}, {0.4f, 0.8f, 0.3f, 1},
                                         {0.35f, 0.7f, 0.25f, 1}});
        if (i == 0) continue;
        auto b = static_cast<uint32_t>(i * 4), a = b - 4;
        m.subMeshes[0].insert(m.subMeshes[0].end(), {a + 1, a, b, a + 1, b, b + 1});
        m.subMeshes[1].insert(m.subMeshes[1].end(), {a + 2, a + 3, b + 3, a + 2, b + 3, b + 2});
    }
    m.RecalculateNormals();
    ground->AddComponent<qe::MeshRenderer>()->materials = {qe::Material::Create("Lit/VertexColor"),
                                                           qe::Material::Create("Lit/VertexColor")};

    // 250 coins and 50 props spread over the first screens.
    auto coin = qe::Sprite::Create(Disc({255, 210, 40, 255}), {0, 0, 32, 32}, {0.5f, 0.5f}, 64.0f);
    auto prop = qe::Sprite::Create(Disc({120, 90, 60, 255}), {0, 0, 32, 32}, {0.5f, 0.5f}, 24.0f);
    for (int i = 0; i < 300; ++i) {
        auto* go = qe::GameObject::Create(i < 250 ? "Coin" : "Prop");
        go->transform()->SetPosition({-11.0f + 0.075f * static_cast<float>(i), i < 250 ? 1.5f + static_cast<float>(i % 5) * 0.6f : -1.0f, 0});
        go->AddComponent<qe::SpriteRenderer>()->sprite = i < 250 ? coin : prop;
    }

    for (int i = 0; i < 3; ++i) {
        auto* go = qe::GameObject::Create("Particles");
        go->transform()->SetPosition({-6.0f + 6.0f * static_cast<float>(i), -1.0f, -0.5f});
        go->transform()->SetLocalEulerAngles({-90, 0, 0});
        auto* ps = go->AddComponent<qe::ParticleSystem>();
        ps->emission.rateOverTime = 60.0f;
        ps->main.startLifetime = {1.0f, 2.0f};
        ps->main.startSpeed = {1.0f, 3.0f};
        ps->main.startSize = {0.1f, 0.4f};
    }
}

void BM_RenderLevelFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto& o = qe::LaunchOptions::current();
    o.headless = true;
    o.width = 1280;
    o.height = 720;
    qe::Engine engine;
    auto& render = engine.GetSubsystem<qe::RenderSystem>();
    if (!render.hasGraphics()) {
        state.SkipWithError(("no OpenGL ES context: " + render.error()).c_str());
        return;
    }
    // Argument 1: real shadows on (the terrain casts and receives).
    qe::QualitySettings::SetShadows(state.range(0) ? qe::ShadowQuality::HardOnly : qe::ShadowQuality::Disable);
    BuildLevel();
    // Warm up: glyphs rasterised, buffers uploaded, particles at their steady count.
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    // QX_BENCH_PICTURE=file.png saves the measured scene for a look.
    if (const char* picture = std::getenv("QX_BENCH_PICTURE")) {
        render.CaptureNextFrame();
        engine.Frame(1.0f / 60.0f);
        render.lastFrame().SavePng(picture);
    }
    glFinish();
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        glFinish();  // count the drawing itself, not just handing it to the driver
    }
    state.counters["draw_calls"] = render.stats().drawCalls;
    state.counters["renderers"] = render.stats().renderersDrawn;
    state.counters["batched_quads"] = render.stats().batchedQuads;
    qe::QualitySettings::SetShadows(qe::ShadowQuality::Disable);
}
BENCHMARK(BM_RenderLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
