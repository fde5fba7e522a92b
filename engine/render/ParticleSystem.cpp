/*
 * Simulates particles on the CPU: each Update passes the frame time to Simulate, which ages and
 * moves the live particles, then turns the emission rate into whole particles and hands them to
 * Emit. Positions and velocities are stored in the simulation space chosen in the main module, so
 * emission, gravity and bounds each branch on it. Playing only controls emission; live particles
 * go on moving after a stop.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace qe {
namespace {
// Each system, copies included, takes the next seed, so two systems with equal settings still draw
// different random sequences.
uint32_t g_seed = 12345;
std::shared_ptr<Material> DefaultParticleMaterial() {
    // Created on first use and shared by the systems built with the default constructor; changing
    // it changes them all.
    static auto m = Material::Create("Particles/Default");
    return m;
}
}  // namespace

void ParticleSystem::MainModule::Fields(FieldVisitor& v) {
    QE_FIELD(v, startLifetime);
    QE_FIELD(v, startSpeed);
    QE_FIELD(v, startSize);
    QE_FIELD(v, startColor);
    QE_FIELD(v, startLifetimeMultiplier);
    QE_FIELD(v, startSpeedMultiplier);
    QE_FIELD(v, startSizeMultiplier);
    QE_FIELD(v, gravityModifier);
    QE_FIELD(v, duration);
    QE_FIELD(v, loop);
    QE_FIELD(v, playOnAwake);
    QE_FIELD(v, maxParticles);
    QE_FIELD(v, simulationSpace);
}
void ParticleSystem::EmissionModule::Fields(FieldVisitor& v) {
    QE_FIELD(v, enabled);
    QE_FIELD(v, rateOverTime);
    QE_FIELD(v, rateOverTimeMultiplier);
}
void ParticleSystem::ShapeModule::Fields(FieldVisitor& v) {
    QE_FIELD(v, angle);
    QE_FIELD(v, radius);
}

ParticleSystem::ParticleSystem() : rng_(g_seed++) {
    materials.push_back(DefaultParticleMaterial());
    castShadows = false;
}

// Copies settings; the copy starts with no live particles.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o), main(o.main), emission(o.emission), shape(o.shape), fadeOut(o.fadeOut), rng_(g_seed++) {}

// Visits settings only; live particles, play time and the random state are left out.
void ParticleSystem::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    QE_FIELD(v, main);
    QE_FIELD(v, emission);
    QE_FIELD(v, shape);
    QE_FIELD(v, fadeOut);
}

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling Play while already playing does not restart the duration.
    if (!playing_) playTime_ = 0.0f;
    playing_ = true;
}

// Without `clear`, live particles stay and finish their lives in Simulate. The pending fraction is
// dropped, so a later Play starts counting from zero.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitAccumulator_ = 0.0f;
    if (clear) particles_.clear();
}

float ParticleSystem::Pick(const MinMax& m) {
    // Equal ends return at once and use up no random number.
    if (m.constantMin == m.constantMax) return m.constantMin;
    // The distribution requires its lower end first, so ends given in reverse are swapped.
    std::uniform_real_distribution<float> d(std::min(m.constantMin, m.constantMax), std::max(m.constantMin, m.constantMax));
    return d(rng_);
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    bool world = main.simulationSpace == ParticleSimulationSpace::World;
    const Transform* t = transform();
    // Particles beyond maxParticles are dropped, not queued for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i) {
        // The square root spreads directions over the cone instead of crowding them at the axis.
        // With angle 25, a random 0.25 gives 12.5 degrees, so a quarter of the particles fall
        // within half the angle.
        float a = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * std::sqrt(unit(rng_));
        float phi = unit(rng_) * 6.2831853f;
        glm::vec3 dir(std::sin(a) * std::cos(phi), std::sin(a) * std::sin(phi), std::cos(a));
        // The square root makes the spread even over the disc's area. The same phi serves position
        // and direction, so particles lean outward from the centre.
        float r = shape.radius * std::sqrt(unit(rng_));
        glm::vec3 pos(r * std::cos(phi), r * std::sin(phi), 0.0f);
        Particle p;
        // Keeps the lifetime above zero even when the settings give zero or less.
        p.lifetime = std::max(0.001f, Pick(main.startLifetime) * main.startLifetimeMultiplier);
        p.age = 0.0f;
        float speed = Pick(main.startSpeed) * main.startSpeedMultiplier;
        p.size = Pick(main.startSize) * main.startSizeMultiplier;
        p.color = main.startColor;
        if (world) {
            p.position = t->TransformPoint(pos);
            p.velocity = t->TransformDirection(dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move.
    glm::vec3 gravity(0.0f, -9.81f * main.gravityModifier, 0.0f);
    // Local particles live in the emitter's axes, so gravity is turned into them to keep pulling
    // down in the world when the object is rotated.
    if (main.simulationSpace == ParticleSimulationSpace::Local && main.gravityModifier != 0.0f)
        gravity = transform()->InverseTransformDirection(gravity);
    // Compacts in place: survivors move down over the expired ones and keep their order.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so a particle already moves with this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    // Emit.
    if (!playing_) return;
    playTime_ += dt;
    // The step that passes the duration emits nothing. Particles are aged above, before this
    // point, so those alive still run out their lives.
    if (!main.loop && playTime_ > main.duration) {
        playing_ = false;
        return;
    }
    if (!emission.enabled) {
        emitAccumulator_ = 0.0f;
        return;
    }
    // Carries fractions between steps: at 10 per second and 0.016 s, each step adds 0.16, the
    // seventh reaches 1.12, one particle is emitted and 0.12 stays.
    emitAccumulator_ += std::max(0.0f, Pick(emission.rateOverTime) * emission.rateOverTimeMultiplier) * dt;
    // The small allowance keeps rounding in the running sum from dropping a particle (10 per second for 1 s is 10).
    int n = static_cast<int>(emitAccumulator_ + 1e-3f);
    if (n > 0) {
        // The whole count is taken off even if Emit hits the cap. The allowance can leave the sum
        // slightly below zero, which the next steps make up.
        emitAccumulator_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

bool ParticleSystem::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    // Around the emitter as well, so a system that is about to emit counts as seen.
    glm::vec3 lo(0.0f), hi(0.0f);
    float pad = 0.0f;
    bool world = main.simulationSpace == ParticleSimulationSpace::World;
    glm::vec3 origin = world ? transform()->position() : glm::vec3(0.0f);
    lo = hi = origin;
    for (auto& p : particles_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        pad = std::max(pad, p.size);
    }
    // Positions are centres, so the box grows by half the largest size plus a margin of 0.5: size
    // 2 adds 1.5 on each side. With no particles it is a one-unit box at the emitter.
    lo -= glm::vec3(pad * 0.5f + 0.5f);
    hi += glm::vec3(pad * 0.5f + 0.5f);
    if (world) {
        min = lo;
        max = hi;
        return true;
    }
    return TransformBounds(lo, hi, min, max);
}

}  // namespace qe

QE_REGISTER_COMPONENT(qe::ParticleSystem);
