/*
 * Checks what happens when the driver's head hits something, by handing made-up contacts straight
 * to OnCollisionEnter2D instead of simulating a crash. The first contact that counts downs the
 * driver, releases the seat joint, lets layers 8 and 9 collide again and drops the hat. Later ones
 * add just sound and effect, depending on speed and on the time since the last sound. A recording
 * audio manager stands in for the real one so tests can read which clips were played and how loud.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/audio/AudioClip.h"
#include "game/audio/AudioManager.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/HeadCollisionScript.h"
#include "game/vehicles/Headgear.h"
#include "support/EngineFixture.h"

namespace {

// Carries the state the head script works on, driverDown and the list of joints, with no driving
// behaviour.
class SeatCar final : public qx::CarScript {
    QE_COMPONENT(SeatCar)
    void SetParticleColor(const glm::vec4&) override {}
    void Unleash() override { parked = false; }
    void Stop() override {}
};

// Remembers the sound effects it is asked to play.
class RecordingAudio final : public qx::BaseAudioManagerImpl {
    QE_COMPONENT(RecordingAudio)
    std::vector<std::pair<std::string, float>> played;
    void PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volume) override {
        // A null clip is recorded with an empty path, so a missing sound still shows up in the
        // count.
        played.emplace_back(clip ? clip->contentPath() : std::string(), volume);
    }
    void PlayClick() override {}
};

class HeadCollisionScriptTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* root = qe::GameObject::Create("Car");
        // Kept inactive while the parts are put together, so the components come to life with
        // their references already set when the root is switched on below.
        root->SetActive(false);
        car = root->AddComponent<SeatCar>();
        auto* headGo = qe::GameObject::Create("Head");
        headGo->SetLayer(9);
        headGo->transform()->SetParent(root->transform(), false);
        // Without gravity the head keeps the velocity a test gives it, which the wobble checks
        // depend on.
        headGo->AddComponent<qe::Rigidbody2D>()->SetGravityScale(0);
        seat = headGo->AddComponent<qe::FixedJoint2D>();
        auto* mount = qe::GameObject::Create("HatMount");
        mount->transform()->SetParent(headGo->transform(), false);
        head = headGo->AddComponent<qx::HeadCollisionScript>();
        head->car = root;
        head->headSmash = qe::AudioClip::Load("Sounds/head_smash");
        ASSERT_NE(head->headSmash, nullptr);
        head->hatPosition = mount->transform();
        // The joints in this list are what a crash releases, so the seat has to be in it for the
        // tests to see it disabled.
        car->characterJoints = {qe::Ref<qe::Joint2D>(seat)};
        root->SetActive(true);
        audioTemplate = qe::GameObject::Create("Audio");
        audioTemplate->AddComponent<RecordingAudio>();
        qx::AudioManager::SetTemplate(audioTemplate);
        // The pair starts out ignored so that a test can see a crash turn its collisions back on.
        qe::PhysicsWorld::Get().IgnoreLayerCollision(8, 9, true);
    }
    void TearDown() override {
        // Cleared so that the recording manager is not handed on to a later test.
        qx::AudioManager::SetTemplate(nullptr);
        EngineFixture::TearDown();
    }
    const std::vector<std::pair<std::string, float>>& sounds() {
        // Reads from the manager in use, not from the template object. The cast to a reference
        // throws if some other manager is active, instead of returning an empty record.
        return dynamic_cast<RecordingAudio&>(*qx::AudioManager::instance()).played;
    }
    // A contact with `other` at relative speed `speed`.
    qe::Collision2D Hit(qe::GameObject* other, float speed, bool withPoints = true) {
        qe::Collision2D c;
        c.gameObject = other;
        // The speed lies along one axis, so the squared speed the script judges by is simply speed
        // * speed.
        c.relativeVelocity = {0.0f, speed};
        if (withPoints) c.contacts.push_back({{1.0f, 2.0f}, {0.0f, 1.0f}, 0.0f});
        return c;
    }
    SeatCar* car = nullptr;
    qx::HeadCollisionScript* head = nullptr;
    qe::FixedJoint2D* seat = nullptr;
    // Counts the effects by the name of their copies among the scene's root objects; one placed
    // under a parent would not be found.
    int Effects() const {
        int n = 0;
        for (auto* go : qe::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (go->name == "headSmash(Clone)") ++n;
        return n;
    }
    qe::GameObject* audioTemplate = nullptr;
};

TEST_F(HeadCollisionScriptTest, ExemptContactsChangeNothing) {
    auto* safeLayer = qe::GameObject::Create("Bush");
    safeLayer->SetLayer(11);
    auto* tagged = qe::GameObject::Create("Sign");
    tagged->tag = "DontKill";
    auto* rock = qe::GameObject::Create("Rock");
    // A speed of 30 is 900 squared, far above the limit of 20 for later hits, so it is the layer,
    // the tag or the lack of contact points that stops the crash.
    for (const qe::Collision2D& c : {Hit(safeLayer, 30), Hit(tagged, 30), Hit(rock, 30, false)}) {
        head->OnCollisionEnter2D(c);
        EXPECT_FALSE(car->driverDown);
        EXPECT_FALSE(head->hatDetached());
        EXPECT_TRUE(seat->enabled());
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(qe::PhysicsWorld::Get().GetIgnoreLayerCollision(8, 9));
}

TEST_F(HeadCollisionScriptTest, FirstContactReleasesAndAlwaysSounds) {
    auto* rock = qe::GameObject::Create("Rock");
    // Squared this is 0.25, well below the limit for later hits: the first contact has no minimum
    // speed.
    head->OnCollisionEnter2D(Hit(rock, 0.5f));  // very slow
    EXPECT_TRUE(car->driverDown);
    EXPECT_FALSE(seat->enabled());
    EXPECT_FALSE(qe::PhysicsWorld::Get().GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(head->hatDetached());
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].first, "Sounds/head_smash");
    EXPECT_FLOAT_EQ(sounds()[0].second, 0.6f);
    // The impact reads 20 although the squared speed was 0.25, so a first hit is lifted to a
    // minimum, and its sound plays at 0.6.
    EXPECT_FLOAT_EQ(head->impact(), 20.0f);
}

TEST_F(HeadCollisionScriptTest, LaterHitsNeedSquaredSpeedAboveTwentyAndTheSoundWaitsAFifth) {
    auto* rock = qe::GameObject::Create("Rock");
    // Set before the first hit, because that one already spawns an effect.
    head->headSmashFX.path = "Prefabs/Vehicles/Effects/headSmash";
    head->OnCollisionEnter2D(Hit(rock, 1));
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(Effects(), 1);
    Advance(20);  // 0.4 s: the gate is open again
    ASSERT_TRUE(head->playSoundFx());
    qe::Collision2D twenty = Hit(rock, 0);
    twenty.relativeVelocity = {2, 4};  // squared speed exactly 20: nothing
    head->OnCollisionEnter2D(twenty);
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_EQ(Effects(), 1);
    head->OnCollisionEnter2D(Hit(rock, 9));  // 81: loud
    ASSERT_EQ(sounds().size(), 2u);
    // Volume is a hundredth of the squared speed, capped at 1: 81 gives 0.81, while the 400 of the
    // last hit below gives 1.
    EXPECT_FLOAT_EQ(sounds()[1].second, 0.81f);
    head->OnCollisionEnter2D(Hit(rock, 20));  // within 0.2 s: no second sound, but the effect
    EXPECT_EQ(sounds().size(), 2u);
    // One effect each from the first hit, the hit at 9 and the hit at 20. The wait holds back the
    // sound but not the effect.
    EXPECT_EQ(Effects(), 3);
    Advance(5);  // 0.1 s
    head->OnCollisionEnter2D(Hit(rock, 20));
    EXPECT_EQ(sounds().size(), 2u);
    // Eleven steps, 0.22 s, have now passed since the last sound but just 0.12 s since the silent
    // hit, so a silent hit must not restart the wait.
    Advance(6);
    head->OnCollisionEnter2D(Hit(rock, 20));
    ASSERT_EQ(sounds().size(), 3u);
    EXPECT_FLOAT_EQ(sounds()[2].second, 1.0f);
}

TEST_F(HeadCollisionScriptTest, HatsMountReplaceAndFallOff) {
    auto hats = qx::Headgear::LoadAll();
    ASSERT_GE(hats.size(), 2u);
    head->SetHat(hats[0].get());
    ASSERT_NE(head->hatInstance(), nullptr);
    EXPECT_EQ(head->hatPosition->childCount(), 1);
    EXPECT_EQ(head->hatInstance()->transform()->localPosition(), glm::vec3(0.0f));
    for (auto* c : head->hatInstance()->GetComponentsInChildren<qe::Collider2D>(true))
        EXPECT_FALSE(c->enabled());  // a mounted hat is no part of the head's shape
    // Replacing takes the old hat off the mount at once: the count is still 1 with no step run in
    // between.
    head->SetHat(hats[1].get());
    EXPECT_EQ(head->hatPosition->childCount(), 1);
    head->SetHat(nullptr);
    EXPECT_EQ(head->hatPosition->childCount(), 0);
    EXPECT_EQ(head->hatInstance(), nullptr);
    Advance(1);

    head->SetHat(hats[0].get());
    // Kept because the hat is examined on its own after it has come off the head.
    qe::GameObject* hat = head->hatInstance();
    // The hat wobbles with the head's vertical speed, jittering when fast.
    auto* body = head->GetComponent<qe::Rigidbody2D>();
    seat->SetEnabled(false);  // free of the seat (held to the world here)
    body->SetVelocity({0.0f, 2.0f});
    Advance(1);
    // A speed of 2 upward gives -24, so -12 per unit. At 10 downward that would be 120, but jitter
    // sets in there, so the next check accepts a range.
    EXPECT_NEAR(head->hatWobble(), -24.0f, 1e-3f);
    body->SetVelocity({0.0f, -10.0f});
    Advance(1);
    EXPECT_GE(head->hatWobble(), 100.0f);
    EXPECT_LE(head->hatWobble(), 119.0f);
    head->DetachHat();
    // Once detached, the hat needs a body of its own to fall with; it is very light at 0.01.
    auto* rb = hat->GetComponent<qe::Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 0.01f);
    EXPECT_FLOAT_EQ(rb->linearDrag(), 1.0f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.5f);
    auto colliders = hat->GetComponentsInChildren<qe::Collider2D>(true);
    // An empty list would let the loop below, and the earlier one over the mounted hat, pass
    // without checking a collider.
    ASSERT_FALSE(colliders.empty());
    for (auto* c : colliders) EXPECT_TRUE(c->enabled());
}

}  // namespace
