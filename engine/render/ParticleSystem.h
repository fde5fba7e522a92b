#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace qe {

// A value picked uniformly between two ends for each particle (or frame).
struct MinMax {
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    MinMax() = default;
    MinMax(float v) : constantMin(v), constantMax(v) {}
    MinMax(float lo, float hi) : constantMin(lo), constantMax(hi) {}
    void Fields(FieldVisitor& v) { QE_FIELD(v, constantMin); QE_FIELD(v, constantMax); }
};

enum class ParticleSimulationSpace { Local, World };

// Camera-facing particles emitted from a cone along the object's forward
// (+z) axis. Simulated in Update, also in headless runs; drawn as one batch.
class ParticleSystem final : public Renderer {
    QE_COMPONENT(ParticleSystem)

    struct MainModule {
        MinMax startLifetime{5.0f};
        MinMax startSpeed{5.0f};
        MinMax startSize{1.0f};
        glm::vec4 startColor{1.0f};
        float startLifetimeMultiplier = 1.0f;
        float startSpeedMultiplier = 1.0f;
        float startSizeMultiplier = 1.0f;
        float gravityModifier = 0.0f;
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        int maxParticles = 1000;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        void Fields(FieldVisitor& v);
    };
    struct EmissionModule {
        bool enabled = true;
        MinMax rateOverTime{10.0f};  // particles per second
        float rateOverTimeMultiplier = 1.0f;
        void Fields(FieldVisitor& v);
    };
    struct ShapeModule {
        float angle = 25.0f;   // cone half-angle, degrees
        float radius = 0.0f;   // emission disc radius
        void Fields(FieldVisitor& v);
    };
    struct Particle {
        glm::vec3 position;    // in the simulation space
        glm::vec3 velocity;
        float lifetime;
        float age;
        float size;
        glm::vec4 color;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    // Fades each particle's alpha out over its last part of life (0: never).
    float fadeOut = 0.3f;

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation by `dt` seconds (the per-frame step calls it).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    Kind kind() const override { return Kind::Particles; }

private:
    float Pick(const MinMax& m);
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    float emitAccumulator_ = 0.0f;
    float playTime_ = 0.0f;
    bool playing_ = false;
};

}  // namespace qe
