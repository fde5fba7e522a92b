// One physics step of a car-like rig (chassis, two motorised wheels on sprung
// axles, a ten-part ragdoll driver held in the seat) driving over a 2 km
// terrain piece of 2000 outline points, through the engine and, for the
// wrapper's overhead, through Box2D alone on a copy of the very same world.
//
// Wall time: bench_physics_step (both benchmarks in one run).
// Instructions (repeatable on a busy machine): bench/physics_ratio.sh, which
// runs `bench_physics_step --fixed-steps=N ours|raw` under callgrind.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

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

constexpr float kStep = 0.02f;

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

// The engine with the rig standing on the terrain, settled for a second.
struct Scene {
    qe::Engine engine;
    Rig rig;
    Scene() {
        qe::PhysicsWorld::Get().IgnoreLayerCollision(8, 9);
        BuildTerrain();
        rig = BuildRig();
        engine.Frame(kStep);  // terrain built, bodies created
        for (int i = 0; i < 50; ++i) engine.Frame(kStep);
    }
    bool Off() const { return rig.chassis->position().x > 1900.0f || rig.chassis->position().y < -20.0f; }
    void Reset() {
        qe::DestroyImmediate(rig.root);
        rig = BuildRig();
        engine.Frame(kStep);
    }
};

// ------------------------------------------------------------ raw Box2D copy

// Which layers a fixture of the engine's world is on and collides with, as
// Box2D's own category and mask bits.
b2Filter LayerFilter(b2Fixture* f) {
    b2Filter filter = f->GetFilterData();
    auto* c = reinterpret_cast<qe::Collider2D*>(f->GetUserData().pointer);
    if (c && c->gameObject()) {
        int layer = c->gameObject()->layer();
        filter.categoryBits = static_cast<uint16_t>(1u << (layer & 15));
        uint32_t mask = qe::PhysicsWorld::Get().GetLayerCollisionMask(layer);
        uint16_t bits = 0;
        for (int l = 0; l < 16; ++l)
            if (mask & (1u << l)) bits = static_cast<uint16_t>(bits | (1u << l));
        filter.maskBits = bits;
    }
    return filter;
}

// Copies every body (pose, velocities, mass, damping), fixture (shape,
// friction, bounce, sensor flag, layer filter) and joint (anchors, limits,
// motors, springs) of `src` into a new world of Box2D alone: no listener, no
// filter callback, no transforms to write.
std::unique_ptr<b2World> CopyWorld(b2World& src, bool fromEngine) {
    auto dst = std::make_unique<b2World>(src.GetGravity());
    std::unordered_map<const b2Body*, b2Body*> bodies;
    // Box2D puts each new body, fixture and joint at the head of its list:
    // making them in the reverse of the list's order gives the copy the same
    // order as the original, and so the same solver and broad-phase order.
    auto reversed = [](auto* first) {
        std::vector<decltype(first)> all;
        for (auto* x = first; x; x = x->GetNext()) all.push_back(x);
        return std::vector<decltype(first)>(all.rbegin(), all.rend());
    };
    for (b2Body* b : reversed(src.GetBodyList())) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.awake = b->IsAwake();
        def.allowSleep = b->IsSleepingAllowed();
        def.enabled = b->IsEnabled();
        b2Body* copy = dst->CreateBody(&def);
        bodies[b] = copy;
        for (b2Fixture* f : reversed(b->GetFixtureList())) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = fromEngine ? LayerFilter(f) : f->GetFilterData();
            copy->CreateFixture(&fd);
        }
        if (def.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);
        }
    }
    for (b2Joint* j : reversed(src.GetJointList())) {
        b2Body* a = bodies.at(j->GetBodyA());
        b2Body* b = bodies.at(j->GetBodyB());
        switch (j->GetType()) {
            case e_revoluteJoint: {
                auto* r = static_cast<b2RevoluteJoint*>(j);
                b2RevoluteJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.referenceAngle = r->GetReferenceAngle();
                d.enableLimit = r->IsLimitEnabled();
                d.lowerAngle = r->GetLowerLimit();
                d.upperAngle = r->GetUpperLimit();
                d.enableMotor = r->IsMotorEnabled();
                d.motorSpeed = r->GetMotorSpeed();
                d.maxMotorTorque = r->GetMaxMotorTorque();
                d.collideConnected = r->GetCollideConnected();
                dst->CreateJoint(&d);
                break;
            }
            case e_distanceJoint: {
                auto* r = static_cast<b2DistanceJoint*>(j);
                b2DistanceJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.length = r->GetLength();
                d.minLength = r->GetMinLength();
                d.maxLength = r->GetMaxLength();
                d.stiffness = r->GetStiffness();
                d.damping = r->GetDamping();
                d.collideConnected = r->GetCollideConnected();
                dst->CreateJoint(&d);
                break;
            }
            case e_weldJoint: {
                auto* r = static_cast<b2WeldJoint*>(j);
                b2WeldJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.referenceAngle = r->GetReferenceAngle();
                d.stiffness = r->GetStiffness();
                d.damping = r->GetDamping();
                d.collideConnected = r->GetCollideConnected();
                dst->CreateJoint(&d);
                break;
            }
            default:
                std::fprintf(stderr, "bench_physics_step: joint type %d is not copied\n", static_cast<int>(j->GetType()));
                std::abort();
        }
    }
    return dst;
}

// The raw world with a pristine copy to restart from when the car is off the terrain.
struct RawScene {
    Scene engineScene;
    std::unique_ptr<b2World> start = CopyWorld(engineScene.engine.GetSubsystem<qe::PhysicsWorld>().world(), true);
    std::unique_ptr<b2World> world = CopyWorld(*start, false);
    b2Body* chassis = nullptr;
    RawScene() { FindChassis(); }
    void FindChassis() {
        // The heaviest body is the chassis.
        chassis = nullptr;
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
            if (!chassis || b->GetMass() > chassis->GetMass()) chassis = b;
    }
    void Step() { world->Step(kStep, 8, 3); }
    bool Off() const { return chassis->GetPosition().x > 1900.0f || chassis->GetPosition().y < -20.0f; }
    void Reset() {
        world = CopyWorld(*start, false);
        FindChassis();
    }
};

void BM_PhysicsStepCarOnTerrain(benchmark::State& state) {
    Scene scene;
    auto& world = qe::PhysicsWorld::Get();
    int resets = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        world.PhysicsStep(kStep);
        world.AfterPhysicsStep();
        if (scene.Off()) {
            state.PauseTiming();
            g_counting = false;
            ++resets;
            scene.Reset();
            g_counting = true;
            state.ResumeTiming();
        }
    }
    g_counting = false;
    state.counters["allocsPerStep"] =
        static_cast<double>(g_allocations.load()) / static_cast<double>(state.iterations());
    state.counters["x"] = scene.rig.chassis->position().x;
    state.counters["resets"] = resets;
}
BENCHMARK(BM_PhysicsStepCarOnTerrain)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStepCarOnTerrain(benchmark::State& state) {
    RawScene scene;
    int resets = 0;
    for (auto _ : state) {
        scene.Step();
        if (scene.Off()) {
            state.PauseTiming();
            ++resets;
            scene.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["x"] = scene.chassis->GetPosition().x;
    state.counters["resets"] = resets;
}
BENCHMARK(BM_RawBox2DStepCarOnTerrain)->Unit(benchmark::kMicrosecond);

// The measured loops of the fixed-step mode, named for callgrind's --toggle-collect.
__attribute__((noinline)) void MeasureEngineSteps(Scene& scene, int steps) {
    auto& world = qe::PhysicsWorld::Get();
    for (int i = 0; i < steps; ++i) {
        world.PhysicsStep(kStep);
        world.AfterPhysicsStep();
    }
    benchmark::DoNotOptimize(scene.rig.chassis->position());
}
__attribute__((noinline)) void MeasureRawSteps(RawScene& scene, int steps) {
    for (int i = 0; i < steps; ++i) scene.Step();
    benchmark::DoNotOptimize(scene.chassis->GetPosition());
}

}  // namespace

int main(int argc, char** argv) {
    // --fixed-steps=N ours|raw: N steps from the settled start, no timing.
    if (argc == 3 && std::strncmp(argv[1], "--fixed-steps=", 14) == 0) {
        int steps = std::atoi(argv[1] + 14);
        std::string which = argv[2];
        if (which == "ours") {
            Scene scene;
            MeasureEngineSteps(scene, steps);
            std::printf("ours: x after %d steps %.3f\n", steps, static_cast<double>(scene.rig.chassis->position().x));
        } else {
            RawScene scene;
            MeasureRawSteps(scene, steps);
            std::printf("raw: x after %d steps %.3f\n", steps, static_cast<double>(scene.chassis->GetPosition().x));
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
