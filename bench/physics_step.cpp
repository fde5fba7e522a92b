// One physics step of a car-like rig (chassis, two motorised wheels on sprung
// axles, a ten-part ragdoll driver held in the seat) driving over a 2 km
// terrain piece of 2000 outline points.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SpringJoint2D.h"
#include "game/level/TerrainScript.h"

// Heap allocations made while counting is on (the timed steps). GCC cannot
// see that these replacements pair malloc with free throughout.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<bool> g_counting{false};
static std::atomic<long> g_allocations{0};

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

qe::Rigidbody2D* Body(const char* name, qe::Transform* parent, glm::vec2 pos, float mass, int layer) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition({pos.x, pos.y, 0.0f});
    go->SetLayer(layer);
    auto* rb = go->AddComponent<qe::Rigidbody2D>();
    rb->SetMass(mass);
    return rb;
}

qe::Rigidbody2D* Box(const char* name, qe::Transform* parent, glm::vec2 pos, glm::vec2 size, float mass, int layer) {
    auto* rb = Body(name, parent, pos, mass, layer);
    rb->gameObject()->AddComponent<qe::BoxCollider2D>()->SetSize(size);
    return rb;
}

qe::HingeJoint2D* Hinge(qe::Rigidbody2D* on, qe::Rigidbody2D* to, glm::vec2 anchor, float lo, float hi) {
    auto* h = on->gameObject()->AddComponent<qe::HingeJoint2D>();
    h->connectedBody = to;
    h->anchor = anchor;
    h->useLimits = true;
    h->limits = {lo, hi};
    return h;
}

struct Rig {
    qe::GameObject* root;
    qe::Rigidbody2D* chassis;
};

Rig BuildRig() {
    auto* root = qe::GameObject::Create("Rig");
    root->transform()->SetPosition({20.0f, 8.0f, 0.0f});
    qe::Transform* t = root->transform();
    const int kart = 8, driver = 9;
    qe::Rigidbody2D* chassis = Box("Chassis", t, {0.0f, 0.0f}, {3.0f, 0.6f}, 8.0f, kart);
    for (float side : {-1.0f, 1.0f}) {
        qe::Rigidbody2D* axle = Box("Axle", t, {1.1f * side, -0.9f}, {0.2f, 0.2f}, 0.5f, kart);
        auto* spring = chassis->gameObject()->AddComponent<qe::SpringJoint2D>();
        spring->connectedBody = axle;
        spring->anchor = {1.1f * side, 0.0f};
        spring->frequency = 4.0f;
        spring->dampingRatio = 0.6f;
        auto* slide = axle->gameObject()->AddComponent<qe::HingeJoint2D>();  // keeps the axle under the chassis
        slide->connectedBody = chassis;
        slide->anchor = {0.0f, 0.6f};  // pivots at the chassis floor
        qe::Rigidbody2D* wheel = Body("Wheel", t, {1.1f * side, -0.9f}, 1.0f, kart);
        wheel->gameObject()->AddComponent<qe::CircleCollider2D>()->SetRadius(0.45f);
        auto* motor = axle->gameObject()->AddComponent<qe::HingeJoint2D>();
        motor->connectedBody = wheel;
        motor->useMotor = true;
        motor->motor = {-900.0f, 60.0f};
    }
    // Ragdoll: pelvis seated on the chassis, torso, head, two arms and two legs of two parts each.
    qe::Rigidbody2D* pelvis = Box("Pelvis", t, {0.0f, 0.6f}, {0.3f, 0.2f}, 0.6f, driver);
    auto* seat = pelvis->gameObject()->AddComponent<qe::FixedJoint2D>();
    seat->connectedBody = chassis;
    qe::Rigidbody2D* torso = Box("Torso", t, {0.0f, 1.0f}, {0.3f, 0.5f}, 0.8f, driver);
    Hinge(torso, pelvis, {0.0f, -0.25f}, -30.0f, 30.0f);
    qe::Rigidbody2D* head = Body("Head", t, {0.0f, 1.45f}, 0.3f, driver);
    head->gameObject()->AddComponent<qe::CircleCollider2D>()->SetRadius(0.18f);
    Hinge(head, torso, {0.0f, -0.18f}, -40.0f, 40.0f);
    for (int i = 0; i < 2; ++i) {
        qe::Rigidbody2D* upper = Box("UpperArm", t, {0.15f, 1.05f}, {0.1f, 0.3f}, 0.2f, driver);
        Hinge(upper, torso, {0.0f, 0.15f}, -90.0f, 90.0f);
        qe::Rigidbody2D* lower = Box("LowerArm", t, {0.15f, 0.8f}, {0.1f, 0.3f}, 0.15f, driver);
        Hinge(lower, upper, {0.0f, 0.15f}, 0.0f, 120.0f);
    }
    for (int i = 0; i < 2; ++i) {
        qe::Rigidbody2D* thigh = Box("Thigh", t, {0.25f, 0.55f}, {0.35f, 0.12f}, 0.3f, driver);
        Hinge(thigh, pelvis, {-0.17f, 0.0f}, -60.0f, 30.0f);
        qe::Rigidbody2D* shin = Box("Shin", t, {0.45f, 0.35f}, {0.12f, 0.35f}, 0.25f, driver);
        Hinge(shin, thigh, {0.0f, 0.17f}, -100.0f, 0.0f);
    }
    return {root, chassis};
}

void BuildTerrain() {
    auto* go = qe::GameObject::Create("Ground");
    auto* terrain = go->AddComponent<qx::TerrainScript>();
    terrain->points.clear();
    for (int i = 0; i < 2000; ++i) {
        float x = static_cast<float>(i);
        terrain->points.push_back({x, 3.0f * std::sin(x / 40.0f) + 1.0f * std::sin(x / 13.0f)});
    }
    terrain->bounds = {0.0f, -4.0f, 1999.0f, 8.0f};
}

void BM_PhysicsStepCarOnTerrain(benchmark::State& state) {
    qe::Engine engine;
    auto& world = qe::PhysicsWorld::Get();
    world.IgnoreLayerCollision(8, 9);
    BuildTerrain();
    Rig rig = BuildRig();
    engine.Frame(0.02f);  // terrain built, bodies created
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    int resets = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        world.PhysicsStep(0.02f);
        world.AfterPhysicsStep();
        if (rig.chassis->position().x > 1900.0f || rig.chassis->position().y < -20.0f) {
            state.PauseTiming();
            g_counting = false;
            ++resets;
            qe::DestroyImmediate(rig.root);
            rig = BuildRig();
            engine.Frame(0.02f);
            g_counting = true;
            state.ResumeTiming();
        }
    }
    g_counting = false;
    state.counters["allocsPerStep"] =
        static_cast<double>(g_allocations.load()) / static_cast<double>(state.iterations());
    state.counters["x"] = rig.chassis->position().x;
    state.counters["resets"] = resets;
}
BENCHMARK(BM_PhysicsStepCarOnTerrain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
