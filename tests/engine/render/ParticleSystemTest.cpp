// Particle emission counts, lifetimes and simulation spaces (no GL needed).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

class ParticleSystemTest : public qxtest::EngineFixture {
protected:
    // The default lifetime of 100 seconds outlasts the time these tests simulate, so unless a test
    // passes a shorter one the particle count equals the number emitted.
    qe::ParticleSystem* Make(float rate, float lifetime = 100.0f) {
        auto* go = qe::GameObject::Create("Particles");
        auto* ps = go->AddComponent<qe::ParticleSystem>();
        ps->emission.rateOverTime = rate;
        ps->main.startLifetime = lifetime;
        ps->main.startSpeed = 1.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtTheRateOverTime) {
    struct Case {
        float rate, seconds;
        int expected;
    };
    // Three per second for half a second makes 1.5 particles, of which one whole particle exists.
    // Each of the 25 frames adds just 0.06, so without the carried fraction none would appear.
    for (Case c : {Case{10, 1.0f, 10}, Case{25, 2.0f, 50}, Case{3, 0.5f, 1}, Case{0, 1.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " per second for " << c.seconds << " s");
        auto* ps = Make(c.rate);
        // Small frames: a fractional particle carries over to the next frame.
        Advance(static_cast<int>(c.seconds / 0.02f + 0.5f), 0.02f);
        EXPECT_EQ(ps->particleCount(), c.expected);
        qe::DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, StopAndEmissionOffEndEmissionButKeepLiveParticles) {
    auto* stopped = Make(50, 0.5f);
    auto* muted = Make(50, 0.5f);
    Advance(10);  // 0.2 s: 10 each
    ASSERT_EQ(stopped->particleCount(), 10);
    // Two ways of ending emission run side by side: stopping the system, and leaving it playing
    // with its emission module off.
    stopped->Stop();
    muted->emission.enabled = false;
    EXPECT_FALSE(stopped->isPlaying());
    Advance(10);
    EXPECT_EQ(stopped->particleCount(), 10);  // no new ones; the first are 0.4 s old
    EXPECT_EQ(muted->particleCount(), 10);
    // This makes 0.8 s in all. The youngest particles were born by 0.2 s, so they are at least 0.6
    // s old.
    Advance(20);  // all past their 0.5 s lifetime
    EXPECT_EQ(stopped->particleCount(), 0);
    EXPECT_EQ(muted->particleCount(), 0);
    muted->emission.enabled = true;
    stopped->Play();
    // Five frames are 0.1 s, which gives 5 particles at 50 per second. The 0.6 s spent without
    // emission must not be caught up, or 30 more would appear.
    Advance(5);
    EXPECT_EQ(muted->particleCount(), 5);
    EXPECT_EQ(stopped->particleCount(), 5);
    // With true the live particles go at once, whereas the plain Stop above let them age out.
    stopped->Stop(true);
    EXPECT_EQ(stopped->particleCount(), 0);
}

TEST_F(ParticleSystemTest, BurstsRespectMaxParticlesAndNonLoopingSystemsEnd) {
    auto* ps = Make(0);
    // With a rate of 0 the particles come from Emit alone: the second call asks for 20 but has
    // room for 10.
    ps->main.maxParticles = 30;
    ps->Emit(20);
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 30);

    auto* once = Make(100);
    once->main.loop = false;
    // At 100 per second each 0.02 s frame emits 2. Five whole frames fit into 0.11 s and give the
    // 10 expected; the sixth crosses the end.
    once->main.duration = 0.11f;
    Advance(20);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->particleCount(), 10);
}

TEST_F(ParticleSystemTest, StartValuesStayWithinTheirRanges) {
    auto* ps = Make(0);
    ps->main.startLifetime = {1.0f, 2.0f};
    ps->main.startSize = {0.2f, 0.4f};
    // The multiplier scales both ends of the size range, so 0.2 to 0.4 becomes 0.4 to 0.8.
    ps->main.startSizeMultiplier = 2.0f;
    ps->main.startColor = {1, 0.5f, 0, 1};
    ps->Emit(200);
    // Both start beyond the possible sizes, on the wrong side, so the first particle replaces
    // them.
    float lo = 10, hi = 0;
    for (auto& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 1.0f);
        EXPECT_LE(p.lifetime, 2.0f);
        lo = std::min(lo, p.size);
        hi = std::max(hi, p.size);
        EXPECT_EQ(p.color, glm::vec4(1, 0.5f, 0, 1));
    }
    EXPECT_GE(lo, 0.4f);
    EXPECT_LE(hi, 0.8f);
    EXPECT_LT(lo, hi);  // picked, not constant
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollowIt) {
    for (auto space : {qe::ParticleSimulationSpace::World, qe::ParticleSimulationSpace::Local}) {
        bool world = space == qe::ParticleSimulationSpace::World;
        SCOPED_TRACE(world ? "world" : "local");
        auto* ps = Make(0);
        ps->main.simulationSpace = space;
        // Without speed or emitter radius the particle is born exactly at the emitter's origin and
        // stays put, so any offset seen later comes from moving the emitter.
        ps->main.startSpeed = 0.0f;
        ps->shape.radius = 0.0f;
        ps->Emit(1);
        ps->transform()->SetPosition({10, 0, 0});
        Advance(1);
        glm::vec3 lo, hi;
        ASSERT_TRUE(ps->WorldBounds(lo, hi));
        // The stored position is in the system's simulation space. It is zero in both cases, but
        // means the world origin in one and the emitter at x 10 in the other; the world bounds
        // tell them apart.
        glm::vec3 p = ps->particles().front().position;
        if (world) {
            EXPECT_EQ(p, glm::vec3(0.0f));
            EXPECT_LE(lo.x, 0.0f);  // the bounds hold the particle left behind and the emitter
            EXPECT_GE(hi.x, 10.0f);
        } else {
            EXPECT_EQ(p, glm::vec3(0.0f));  // local: still at the emitter
            EXPECT_GT(lo.x, 5.0f);
        }
        qe::DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, CopiesStartEmpty) {
    auto* ps = Make(50);
    Advance(10);
    ASSERT_GT(ps->particleCount(), 0);
    auto* copy = qe::Instantiate(ps->gameObject());
    auto* cps = copy->GetComponent<qe::ParticleSystem>();
    ASSERT_NE(cps, nullptr);
    EXPECT_EQ(cps->particleCount(), 0);
    // The settings are copied although the live particles are not. The plain number assigned in
    // Make is held as a range, hence constantMax.
    EXPECT_EQ(cps->emission.rateOverTime.constantMax, 50.0f);
}

}  // namespace
