// "RenderTest": a scene that exercises every part of the renderer at once, for
// screenshots and for a look at a new machine's graphics: a lit terrain strip
// with two materials, lit and unlit meshes, sprites (one see-through ghost
// copy), particles, a blob shadow and shaped text in three scripts.
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// A round coin picture with a darker rim, made in code.
std::shared_ptr<qe::Texture> CoinTexture() {
    const int n = 64;
    qe::Bitmap img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            if (r > 1.0f) continue;
            float a = std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f);
            bool rim = r > 0.8f;
            float shine = 1.0f - 0.35f * std::clamp(dx + dy + 0.6f, 0.0f, 1.0f);
            glm::vec3 c = rim ? glm::vec3(0.75f, 0.5f, 0.05f) : glm::vec3(1.0f, 0.82f, 0.2f) * shine;
            img.SetPixel(x, y, {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                                static_cast<uint8_t>(c.b * 255), static_cast<uint8_t>(a * 255)});
        }
    return std::make_shared<qe::Texture>(std::move(img), "Coin");
}

// A chunky vehicle-like silhouette: body and cabin, with transparent surroundings.
std::shared_ptr<qe::Texture> CarTexture() {
    const int w = 128, h = 64;
    qe::Bitmap img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool body = y >= 24 && y < 50 && x >= 4 && x < 124;
            bool cabin = y >= 6 && y < 24 && x >= 40 && x < 92;
            bool window = y >= 10 && y < 22 && x >= 46 && x < 86;
            if (window) img.SetPixel(x, y, {170, 220, 255, 255});
            else if (cabin || body) img.SetPixel(x, y, {200, 40, 30, 255});
        }
    return std::make_shared<qe::Texture>(std::move(img), "Car");
}

// The hills: a strip built from a height line. With `depth` > 0 it has a top
// surface running into the screen (grass, sub-mesh 0, where blob shadows
// land) and a front face from the surface down to a flat bottom (a grass band
// in sub-mesh 0, earth in sub-mesh 1).
void BuildTerrain(qe::MeshData& m, int points, float x0, float x1, float bottom, float depth) {
    m.Clear();
    const float grass = 0.3f;
    auto height = [](float x) { return -2.2f + 1.1f * std::sin(x * 0.45f) + 0.45f * std::sin(x * 1.3f + 1.0f); };
    const glm::vec4 lightGrass{0.4f, 0.78f, 0.28f, 1}, darkGrass{0.25f, 0.6f, 0.2f, 1};
    const glm::vec4 lightEarth{0.55f, 0.38f, 0.22f, 1}, darkEarth{0.33f, 0.2f, 0.11f, 1};
    m.subMeshes.resize(2);
    const uint32_t per = depth > 0 ? 6 : 4;
    for (int i = 0; i < points; ++i) {
        float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(points - 1);
        float y = height(x), z = -depth;
        // Front: grass top, grass bottom, earth top, earth bottom.
        m.vertices.insert(m.vertices.end(), {{x, y, z}, {x, y - grass, z}, {x, y - grass, z}, {x, bottom, z}});
        m.colors.insert(m.colors.end(), {lightGrass, darkGrass, lightEarth, darkEarth});
        glm::vec2 uv(x * 0.25f, 0.0f);
        m.uv.insert(m.uv.end(), {uv + glm::vec2(0, 1), uv, uv + glm::vec2(0, 1), uv});
        if (depth > 0) {
            // Top: near and far edge.
            m.vertices.insert(m.vertices.end(), {{x, y, -depth}, {x, y, depth}});
            m.colors.insert(m.colors.end(), {lightGrass, lightGrass * 0.9f});
            m.uv.insert(m.uv.end(), {uv, uv + glm::vec2(0, 1)});
        }
        if (i == 0) continue;
        auto b = static_cast<uint32_t>(i) * per, a = b - per;
        // Clockwise as seen from the camera (x right, y up, looking along +z).
        m.subMeshes[0].insert(m.subMeshes[0].end(), {a + 1, a, b, a + 1, b, b + 1});
        m.subMeshes[1].insert(m.subMeshes[1].end(), {a + 3, a + 2, b + 2, a + 3, b + 2, b + 3});
        if (depth > 0) m.subMeshes[0].insert(m.subMeshes[0].end(), {a + 4, a + 5, b + 5, a + 4, b + 5, b + 4});
    }
    m.RecalculateNormals();
}

// A unit cube centred on the origin, one colour per face pair, normals per face.
void BuildCube(qe::MeshData& m) {
    m.Clear();
    m.subMeshes.resize(1);
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            glm::vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            // Seen from outside along -n, u x v must turn clockwise for a left-handed frame.
            if (s < 0) std::swap(u, v);
            auto base = static_cast<uint32_t>(m.vertices.size());
            glm::vec3 c = n * 0.5f;
            m.vertices.insert(m.vertices.end(), {c - u * 0.5f - v * 0.5f, c - u * 0.5f + v * 0.5f,
                                                 c + u * 0.5f + v * 0.5f, c + u * 0.5f - v * 0.5f});
            m.normals.insert(m.normals.end(), 4, n);
            glm::vec4 col = a == 0 ? glm::vec4(0.3f, 0.55f, 0.95f, 1) : a == 1 ? glm::vec4(0.95f, 0.6f, 0.2f, 1)
                                                                            : glm::vec4(0.85f, 0.85f, 0.9f, 1);
            m.colors.insert(m.colors.end(), 4, col);
            m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            m.subMeshes[0].insert(m.subMeshes[0].end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    ++m.version;
}

// Spins the cube, bobs the coins and hands the text overlay to the renderer.
class RenderTestScene final : public qe::Behaviour {
    QE_COMPONENT(RenderTestScene)

    qe::Ref<qe::GameObject> cube;
    std::vector<qe::Ref<qe::GameObject>> coins;

    void Update() override {
        float t = qe::Time::time();
        if (auto* c = cube.get()) c->transform()->SetLocalEulerAngles({20.0f + t * 25.0f, t * 40.0f, 10.0f});
        for (size_t i = 0; i < coins.size(); ++i)
            if (auto* c = coins[i].get()) {
                glm::vec3 p = c->transform()->localPosition();
                p.y = 0.6f + 0.15f * std::sin(t * 3.0f + static_cast<float>(i));
                c->transform()->SetLocalPosition(p);
            }
    }

    void LateUpdate() override {
        float w = static_cast<float>(qe::Screen::width()), h = static_cast<float>(qe::Screen::height());
        float s = h / 720.0f;
        overlay_.Clear();
        overlay_.sortOrder = 0;
        // A panel behind the text.
        qe::DrawQuad panel;
        glm::vec2 lo(20 * s, h - 230 * s), hi(w * 0.72f, h - 20 * s);
        panel.corners[0] = lo;
        panel.corners[1] = {lo.x, hi.y};
        panel.corners[2] = hi;
        panel.corners[3] = {hi.x, lo.y};
        panel.color = {0.05f, 0.08f, 0.15f, 0.55f};
        overlay_.items.emplace_back(panel);
        auto text = [&](std::string str, float y, float size, glm::vec4 color) {
            qe::TextRun run;
            run.text = std::move(str);
            run.size = size * s;
            run.color = color;
            run.rectMin = {40 * s, h - (y + size * 1.6f) * s};
            run.rectMax = {w * 0.72f - 20 * s, h - y * s};
            run.align = qe::TextAlign::UpperLeft;
            run.shadowOffset = {2 * s, -2 * s};
            overlay_.items.emplace_back(std::move(run));
        };
        text("Quarrix render test", 32, 44, {1, 1, 1, 1});
        text("Latin: The quick brown fox jumps over the lazy dog.", 96, 26, {0.9f, 0.95f, 1, 1});
        text("Кириллица: Съешь же ещё этих мягких французских булок.", 136, 26, {1, 0.92f, 0.7f, 1});
        text("देवनागरी: नमस्ते दुनिया — क्षत्रिय, श्री, द्वार", 176, 26, {0.8f, 1, 0.8f, 1});
        // Outlined and centred at the bottom, like a HUD counter.
        qe::TextRun big;
        big.text = "1234 m";
        big.font = "DejaVuSans-Bold";
        big.size = 56 * s;
        big.color = {1, 0.85f, 0.2f, 1};
        big.outlineColor = {0.1f, 0.05f, 0, 1};
        big.outlineWidth = 2.5f * s;
        big.rectMin = {0, 20 * s};
        big.rectMax = {w, 100 * s};
        big.align = qe::TextAlign::MiddleCenter;
        overlay_.items.emplace_back(std::move(big));
        qe::DrawListQueue::Submit(&overlay_);
    }

private:
    qe::DrawList overlay_;
};

void BuildRenderTest(qe::Scene&) {
    // Real shadows from the crate; the car keeps its blob shadow.
    qe::QualitySettings::SetShadows(qe::ShadowQuality::HardOnly);
    auto* camGo = qe::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0.0f, 0.5f, -10.0f});
    auto* cam = camGo->AddComponent<qe::Camera>();
    cam->fieldOfView = 60.0f;
    cam->backgroundColor = {0.45f, 0.68f, 0.92f, 1.0f};

    // Far hills: an unlit, flat colour strip behind the terrain.
    auto* far = qe::GameObject::Create("Far hills");
    far->transform()->SetPosition({0, 2.2f, 12.0f});
    far->transform()->SetLocalScale({1.6f, 0.9f, 1});
    auto* farMesh = far->AddComponent<qe::MeshFilter>();
    BuildTerrain(*farMesh->mesh, 120, -20, 20, -20.0f, 0.0f);
    auto* farRenderer = far->AddComponent<qe::MeshRenderer>();
    auto farMat = qe::Material::Create("Unlit/Color");
    farMat->SetColor({0.42f, 0.6f, 0.7f, 1});
    farRenderer->materials = {farMat};
    farRenderer->receiveShadows = false;

    auto* ground = qe::GameObject::Create("Terrain");
    auto* mf = ground->AddComponent<qe::MeshFilter>();
    BuildTerrain(*mf->mesh, 400, -14, 14, -6.0f, 1.5f);
    auto* mr = ground->AddComponent<qe::MeshRenderer>();
    mr->materials = {qe::Material::Create("Lit/VertexColor"), qe::Material::Create("Lit/VertexColor")};
    mr->materials[1]->SetColor({0.95f, 0.95f, 0.95f, 1});

    auto* cube = qe::GameObject::Create("Crate");
    cube->transform()->SetPosition({-3.4f, -1.9f, -0.8f});
    cube->transform()->SetLocalScale(glm::vec3(1.4f));
    BuildCube(*cube->AddComponent<qe::MeshFilter>()->mesh);
    cube->AddComponent<qe::MeshRenderer>()->materials = {qe::Material::Create("Lit/VertexColor")};

    auto coinTex = CoinTexture();
    auto coinSprite = qe::Sprite::Create(coinTex, {0, 0, 64, 64}, {0.5f, 0.5f}, 110.0f);
    auto* script = camGo->AddComponent<RenderTestScene>();
    script->cube = qe::Ref<qe::GameObject>(cube);
    for (int i = 0; i < 7; ++i) {
        auto* coin = qe::GameObject::Create("Coin");
        coin->transform()->SetPosition({-0.8f + 0.75f * static_cast<float>(i), 0.6f, -0.5f});
        coin->AddComponent<qe::SpriteRenderer>()->sprite = coinSprite;
        script->coins.emplace_back(coin);
    }

    auto carTex = CarTexture();
    auto carSprite = qe::Sprite::Create(carTex, {0, 0, 128, 64}, {0.5f, 0.0f}, 50.0f);
    auto* car = qe::GameObject::Create("Car");
    car->transform()->SetPosition({2.8f, -1.62f, -0.4f});
    car->AddComponent<qe::SpriteRenderer>()->sprite = carSprite;
    // The ghost: the same car, half see-through, a little behind.
    auto* ghost = qe::GameObject::Create("Ghost car");
    ghost->transform()->SetPosition({0.3f, -0.9f, -0.3f});
    ghost->transform()->SetLocalEulerAngles({0, 0, 12});
    auto* gr = ghost->AddComponent<qe::SpriteRenderer>();
    gr->sprite = carSprite;
    auto ghostMat = qe::Material::Create("Sprites/Ghost");
    ghostMat->SetFloat("_Alpha", 0.5f);
        gr->SetMaterial(ghostMat);

    // A blob shadow under the car, projected straight down onto the terrain.
    auto* shadow = qe::GameObject::Create("Blob shadow");
    shadow->transform()->SetPosition({2.8f, 0.5f, -0.4f});
    shadow->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* proj = shadow->AddComponent<qe::Projector>();
    proj->orthographic = true;
    proj->orthographicSize = 0.6f;
    proj->aspectRatio = 2.2f;
    proj->farClipPlane = 6.0f;
    proj->material = qe::Material::Create("Projector/BlobShadow");
    proj->material->SetColor({0, 0, 0, 0.8f});

    // Exhaust smoke (local space, drifting up) and sparks (world space, additive).
    auto* smoke = qe::GameObject::Create("Smoke");
    smoke->transform()->SetPosition({1.5f, -1.2f, -0.6f});
    smoke->transform()->SetLocalEulerAngles({-70, -90, 0});
    auto* ps = smoke->AddComponent<qe::ParticleSystem>();
    ps->main.startLifetime = {1.2f, 2.0f};
    ps->main.startSpeed = {0.6f, 1.2f};
    ps->main.startSize = {0.25f, 0.6f};
    ps->main.startColor = {0.85f, 0.85f, 0.88f, 0.7f};
    ps->emission.rateOverTime = 30.0f;
    auto* sparks = qe::GameObject::Create("Sparks");
    sparks->transform()->SetPosition({4.5f, 1.5f, -0.8f});
    sparks->transform()->SetLocalEulerAngles({-90, 0, 0});
    auto* sp = sparks->AddComponent<qe::ParticleSystem>();
    sp->main.simulationSpace = qe::ParticleSimulationSpace::World;
    sp->main.startLifetime = {0.6f, 1.4f};
    sp->main.startSpeed = {2.0f, 4.0f};
    sp->main.startSize = {0.08f, 0.2f};
    sp->main.startColor = {1.0f, 0.6f, 0.15f, 1.0f};
    sp->main.gravityModifier = 0.5f;
    sp->shape.angle = 35.0f;
    sp->emission.rateOverTime = 80.0f;
    sp->SetMaterial(qe::Material::Create("Particles/Additive"));

    qe::Log::Info("Render test scene ready");
}

}  // namespace

QE_REGISTER_COMPONENT(RenderTestScene);
QE_REGISTER_SCENE("RenderTest", BuildRenderTest);
