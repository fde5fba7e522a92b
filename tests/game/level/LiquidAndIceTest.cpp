/*
 * Builds water, oil, pump and ice objects in a bare scene and checks their meshes, physics
 * settings and behaviour over time. Objects are put together inactive, given their rectangle,
 * sounds and materials, and then activated, which is when they build themselves from those values.
 * Advance runs fixed steps of 0.02 s, so 50 steps are one second. Entry into water is mostly
 * tested by calling the trigger callback directly with a ball of known velocity, while visibility
 * is controlled by where, or whether, a camera is placed.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BuoyancyEffector2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/IceScript.h"
#include "game/level/OilPump.h"
#include "game/level/OilScript.h"
#include "game/level/WaterPoint.h"
#include "game/level/WaterScript.h"
#include "game/level/WaterSplashFX.h"
#include "game/run/LevelManager.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;

namespace {

class LiquidAndIceTest : public EngineFixture {
protected:
    // A run controller that only plays sounds, counted on its effect source.
    qx::LevelManager* Manager() {
        auto* levelGo = qe::GameObject::Create("Level");
        // Kept inactive until the Finish child and the effect source are attached, so the manager
        // finds both in place when it is activated.
        levelGo->SetActive(false);
        auto* manager = levelGo->AddComponent<qx::LevelManager>();
        qe::GameObject::Create("Finish")->transform()->SetParent(levelGo->transform(), false);
        auto* sfx = qe::GameObject::Create("Effects");
        sfx->transform()->SetParent(levelGo->transform(), false);
        manager->sfxAudioSource = sfx->AddComponent<qe::AudioSource>();
        levelGo->SetActive(true);
        return manager;
    }
    qe::Camera* CameraAt(glm::vec2 at) {
        auto* go = qe::GameObject::Create("Main Camera");
        go->transform()->SetPosition({at.x, at.y, -10});
        // At z = -10 the camera looks towards positive z, so smaller z values are nearer the
        // viewer. A half-height of 5 shows y from -5 to 5 around the centre.
        auto* cam = go->AddComponent<qe::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
        return cam;
    }
    // An area object of type T over `rect`, with its box collider sized to the rectangle.
    template <class T>
    T* Area(const qx::LevelRect& rect, glm::vec2 at = {0, 0}) {
        auto* go = MakeObject("Area", at);
        // The object is returned still inactive: the caller sets the remaining fields and must
        // then activate it, or nothing is built.
        go->SetActive(false);
        auto* box = go->AddComponent<qe::BoxCollider2D>();
        box->SetSize({rect.width, rect.height});
        // The rectangle gives its lower left corner, the collider wants its centre. For {-5, -2,
        // 10, 2} the offset is (0, -1), which puts the surface at y = 0.
        box->SetOffset({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
        auto* area = go->AddComponent<T>();
        area->rect = rect;
        return area;
    }
    // A weightless ball moving at `v`, for calling the entry callback by hand.
    qe::Collider2D* Mover(glm::vec2 at, glm::vec2 v) {
        qe::Rigidbody2D* rb = MakeBall("Mover", at, 0.2f);
        // Without gravity the velocity stays exactly as given until the callback reads it, which
        // the threshold checks depend on.
        rb->SetGravityScale(0);
        rb->SetVelocity(v);
        return rb->GetComponent<qe::Collider2D>();
    }
};

TEST_F(LiquidAndIceTest, WaterBuildsItsBoxAndAnUpwardDraggingArea) {
    auto* water = Area<qx::WaterScript>({-5, -2, 10, 2});
    water->gameObject()->SetActive(true);
    const auto& m = *water->mesh();
    ASSERT_EQ(m.vertices.size(), 8u);
    // Vertex 0 is the back left corner of the surface and vertex 7 the front right corner at the
    // bottom.
    EXPECT_EQ(m.vertices[0], glm::vec3(-5, 0, 1.05f));
    EXPECT_EQ(m.vertices[7], glm::vec3(5, -2, -1.05f));
    ASSERT_EQ(m.subMeshes.size(), 2u);  // the top surface, then the front face
    // Two triangles share the edge between vertices 1 and 2. The front face repeats the pattern
    // with 4 added to each index, so the two faces share no vertices.
    EXPECT_EQ(m.subMeshes[0], (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(m.subMeshes[1], (std::vector<uint32_t>{4, 6, 5, 5, 6, 7}));
    auto* effector = water->GetComponent<qe::AreaEffector2D>();
    ASSERT_NE(effector, nullptr);
    EXPECT_FLOAT_EQ(effector->forceAngle, 90);
    EXPECT_FLOAT_EQ(effector->forceMagnitude, 0.15f);
    EXPECT_FLOAT_EQ(effector->drag, 0.75f);
    auto* box = water->GetComponent<qe::BoxCollider2D>();
    EXPECT_TRUE(box->isTrigger());
    EXPECT_TRUE(box->usedByEffector());
    EXPECT_EQ(box->size(), glm::vec2(10, 2));  // as authored

    // A ball dropped in falls well short of free fall's 9.81 m/s after a second
    // (drag 0.75 per second once in, from about 0.37 s on).
    qe::Rigidbody2D* ball = MakeBall("Ball", {0, 1}, 0.3f);
    ball->SetLinearDrag(0);
    Advance(50);
    // The lower bound fails if the drag is missing, the upper one if the water nearly stops the
    // ball. The ball's lower edge starts 0.7 above the surface, which gives the 0.37 s of free
    // fall.
    EXPECT_GT(ball->velocity().y, -8.3f);
    EXPECT_LT(ball->velocity().y, -6.0f);
}

TEST_F(LiquidAndIceTest, SplashesFromTheThresholdOnAtMostOnceASecondAndSoundsOnlyOnScreen) {
    qx::LevelManager* manager = Manager();
    auto* water = Area<qx::WaterScript>({-5, -2, 10, 2});
    water->sfx = qe::AudioClip::Load("Sounds/splash");
    ASSERT_TRUE(water->sfx);
    // Sounds go through this manager's effect source, so its one-shot count tells whether a splash
    // was heard.
    water->levelManager = manager;
    water->gameObject()->SetActive(true);
    CameraAt({0, 0});
    Advance(2);
    // The sound depends on the pool being on screen, so visibility is established before any
    // splash is tried.
    ASSERT_TRUE(water->GetComponent<qe::MeshRenderer>()->isVisible());
    qe::AudioSource* sfx = manager->sfxAudioSource.get();

    // Squared speeds 1 + 1.99^2 (just under 5) and 1 + 2^2 (exactly 5).
    water->OnTriggerEnter2D(Mover({0, 0}, {1, 1.99f}));
    // A splash would have moved this value; zero shows that 4.96 stayed below the threshold.
    EXPECT_FLOAT_EQ(water->timeSinceSplash, 0.0f);
    EXPECT_EQ(sfx->oneShotCount(), 0);
    water->OnTriggerEnter2D(Mover({1, 0}, {1, 2}));
    const float splashedAt = qe::Time::time();
    // Despite its name the field holds a point in time, the moment from which the next splash is
    // allowed, and not an elapsed time.
    EXPECT_FLOAT_EQ(water->timeSinceSplash, splashedAt + 1);
    EXPECT_EQ(sfx->oneShotCount(), 1);
    // Half a second later a faster one makes no second splash.
    Advance(25);
    water->OnTriggerEnter2D(Mover({2, 0}, {0, -20}));
    EXPECT_FLOAT_EQ(water->timeSinceSplash, splashedAt + 1);
    EXPECT_EQ(sfx->oneShotCount(), 1);
    // After the second has passed it splashes again.
    Advance(30);
    // By now 25 + 30 steps, or 1.1 s, have passed since the first splash.
    water->OnTriggerEnter2D(Mover({2, 0}, {0, -20}));
    EXPECT_GT(water->timeSinceSplash, splashedAt + 1);

    // Off screen: the splash happens, the sound does not.
    auto* far = Area<qx::WaterScript>({-5, -2, 10, 2}, {100, 0});
    far->sfx = water->sfx;
    far->levelManager = manager;
    far->gameObject()->SetActive(true);
    Advance(2);
    // The count is taken just before the entry, so the earlier splashes at the visible pool do not
    // matter.
    const int sounds = sfx->oneShotCount();
    far->OnTriggerEnter2D(Mover({100, 0}, {0, -20}));
    EXPECT_GT(far->timeSinceSplash, 0.0f);
    EXPECT_EQ(sfx->oneShotCount(), sounds);
}

TEST_F(LiquidAndIceTest, TheSplashEffectTurnsImpactIntoParticleSpeed) {
    // The multiplier is an eighth of the impact angle up to a ceiling of 15: 40 gives 5 and 100
    // gives 12.5, while 300 would give 37.5 and is cut to 15.
    EXPECT_FLOAT_EQ(qx::WaterSplashFX::SpeedMultiplier(40), 5.0f);
    EXPECT_FLOAT_EQ(qx::WaterSplashFX::SpeedMultiplier(100), 12.5f);
    EXPECT_FLOAT_EQ(qx::WaterSplashFX::SpeedMultiplier(300), 15.0f);
    // Through the shipped effect: a fall at squared speed 400 reaches it as 40 degrees.
    auto* water = Area<qx::WaterScript>({-5, -2, 10, 2});
    water->waterSplashFX.path = "Prefabs/Level/water_splash";
    water->gameObject()->SetActive(true);
    Advance(1);
    // The ball enters slightly above the surface, at y = 0.1, so the position check below can tell
    // the surface height from the ball's own height.
    water->OnTriggerEnter2D(Mover({3, 0.1f}, {0, -20}));
    Advance(1);
    auto effects = qe::FindObjectsOfType<qx::WaterSplashFX>();
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_TRUE(effects[0]->particles);
    // Squared speed 400 becomes 40 degrees, a tenth, and 40 / 8 gives 5.
    EXPECT_NEAR(effects[0]->particles->main.startSpeedMultiplier, 5.0f, 0.01f);
    const glm::vec3 p = effects[0]->transform()->position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);  // at the surface
    EXPECT_NEAR(effects[0]->transform()->eulerAngles().y, 0, 1e-3f);
    Advance(110);  // gone after its two seconds
    EXPECT_TRUE(qe::FindObjectsOfType<qx::WaterSplashFX>().empty());
}

TEST_F(LiquidAndIceTest, OilBuildsItsSurfaceAndWavesWhenSomethingFallsIn) {
    auto* oil = Area<qx::OilScript>({-3.5f, -2, 7, 2});
    oil->gameObject()->SetActive(true);
    // Ten steps of 0.7 cover the width of 7 and need eleven points, one at each end.
    EXPECT_EQ(oil->wavePointCount(), 10);
    EXPECT_FLOAT_EQ(oil->wavePointStep(), 0.7f);
    ASSERT_EQ(oil->wavePoints().size(), 11u);
    const auto& m = *oil->mesh();
    // Ten columns of four vertices, one fewer than there are wave points, leave nine intervals
    // with two triangles, or six indices, per face.
    EXPECT_EQ(m.vertices.size(), 40u);
    ASSERT_EQ(m.subMeshes.size(), 2u);  // the top surface, then the front face
    EXPECT_EQ(m.subMeshes[0].size(), 9u * 6u);
    EXPECT_EQ(m.subMeshes[1].size(), 9u * 6u);
    // Point 1 has no column of its own: column 0 stands at point 0 and column k at point k + 1
    // from there on. Column 1 therefore lies at -3.5 + 1.4 = -2.1, and column 9 at point 10, the
    // right edge.
    EXPECT_FLOAT_EQ(m.vertices[4].x, -3.5f + 2 * 0.7f);  // the first interval is two steps wide
    EXPECT_FLOAT_EQ(m.vertices[36].x, 3.5f);
    EXPECT_FLOAT_EQ(m.uv[4].x, 1.0f / 11.0f);
    auto* buoyancy = oil->GetComponent<qe::BuoyancyEffector2D>();
    ASSERT_NE(buoyancy, nullptr);
    EXPECT_FLOAT_EQ(buoyancy->surfaceLevel, 0);
    EXPECT_FLOAT_EQ(buoyancy->density, 0.05f);
    qe::GameObject* p5 = oil->wavePoints()[5].get();
    EXPECT_NE(p5->GetComponent<qx::WaterPoint>(), nullptr);
    EXPECT_EQ(p5->GetComponents<qe::SpringJoint2D>().size(), 2u);
    // The inner point checked above carries a WaterPoint and two springs, while the end point has
    // no WaterPoint.
    EXPECT_EQ(oil->wavePoints()[0]->GetComponent<qx::WaterPoint>(), nullptr);
    // Off screen the surface is still.
    EXPECT_FALSE(oil->waving());
    EXPECT_FALSE(p5->activeSelf());

    CameraAt({0, 0});
    Advance(2);
    EXPECT_TRUE(oil->waving());
    EXPECT_TRUE(p5->activeSelf());
    // The points were just switched on, so they get a moment to settle before the resting height
    // is read.
    Advance(10);
    // Column 4 belongs to point 5, at x = 0, right below where the box is dropped.
    const float rest = oil->mesh()->vertices[4 * 4].y;
    // A heavy box falls in over point 5: the surface around it dips.
    qe::Rigidbody2D* box = MakeBox("Box", {-3.5f + 5 * 0.7f, 1.5f}, {0.5f, 0.5f});
    box->SetMass(5);
    // The surface can spring back, so the lowest height over all 40 steps is kept instead of the
    // last one.
    float lowest = rest;
    for (int i = 0; i < 40; ++i) {
        Advance(1);
        lowest = std::min(lowest, oil->mesh()->vertices[4 * 4].y);
    }
    EXPECT_LT(lowest, rest - 0.1f);
}

TEST_F(LiquidAndIceTest, ThePumpNodsFasterThroughTheLowerHalfOfItsCycle) {
    // The ordinary advance is 1.5 times the elapsed time, here 0.03 per step.
    const float dt = 0.02f, d = dt * 1.5f;
    EXPECT_FLOAT_EQ(qx::OilPump::Advance(0.5f, dt), 0.5f + d);
    // In this part of the cycle the advance is 1.75 times larger, 0.0525 instead of 0.03.
    EXPECT_FLOAT_EQ(qx::OilPump::Advance(2.0f, dt), 2.0f + 1.75f * d);
    EXPECT_FLOAT_EQ(qx::OilPump::Advance(5.0f, dt), 5.0f + d);
    // A full turn restarts at exactly zero; the overshoot is not carried over.
    EXPECT_FLOAT_EQ(qx::OilPump::Advance(6.2831855f, dt), 0.0f);
    // Scale and starting time are known only as ranges, so thirty fresh pumps are checked against
    // the limits.
    for (int i = 0; i < 30; ++i) {
        auto* go = MakeObject("Pump", {0, 0});
        go->SetActive(false);
        auto* pump = go->AddComponent<qx::OilPump>();
        pump->distanceIndex = 2;
        go->SetActive(true);
        Advance(1);
        const float s = go->transform()->localScale().x;
        EXPECT_GE(s, 0.8f - 1e-5f);
        EXPECT_LE(s, 1.0f + 1e-5f);
        // No camera exists in this test, so the one step leaves the starting time as it was.
        EXPECT_GE(pump->time(), -0.4f - 1e-5f);
        EXPECT_LE(pump->time(), 0.4f + 1e-5f);
        qe::DestroyImmediate(go);
    }
}

TEST_F(LiquidAndIceTest, TheShippedPumpNodsWhileOnScreen) {
    qe::GameObject* tpl = qe::ContentStore::LoadPrefab("Prefabs/Level/oil_pump");
    ASSERT_NE(tpl, nullptr);
    auto* pump = qe::Instantiate(tpl)->GetComponent<qx::OilPump>();
    ASSERT_NE(pump, nullptr);
    ASSERT_TRUE(pump->balast && pump->handle && pump->motor);
    Advance(3);
    EXPECT_FALSE(pump->running()) << "no camera sees it";
    // A stopped pump must hold its time, so that it continues from the same pose when it comes
    // into view.
    const float still = pump->time();
    Advance(5);
    EXPECT_FLOAT_EQ(pump->time(), still);
    CameraAt({0, 1});
    Advance(30);
    EXPECT_TRUE(pump->running());
    EXPECT_NE(pump->time(), still);
    // The motor turns backwards by the time taken as radians. Adding 720 keeps the value positive
    // before fmod, to match angles reported from 0 to 360: a time of 1 gives 662.7, which becomes
    // 302.7.
    EXPECT_NEAR(pump->motor->localEulerAngles().z, std::fmod(-57.29578f * pump->time() + 720.0f, 360.0f), 0.05f);
    // The angle should be -30 times the sine, but may be reported as its positive equivalent. With
    // a sine of 0.5 it reads 345, the sum is 360, and remainder folds that to 0.
    EXPECT_NEAR(std::remainder(pump->balast->localEulerAngles().z + 30.0f * std::sin(pump->time()), 360.0f), 0, 0.05f);
}

TEST_F(LiquidAndIceTest, IceIsASolidSlipperyBlock) {
    auto slippery = std::make_shared<qe::PhysicsMaterial2D>();
    slippery->friction = 0.02f;
    auto* ice = Area<qx::IceScript>({-20, -1, 40, 1});
    // The material is set before activation so that the collider has its friction from the start.
    ice->physicsMaterial = slippery;
    ice->gameObject()->SetActive(true);
    ASSERT_EQ(ice->mesh()->vertices.size(), 8u);
    auto* box = ice->GetComponent<qe::BoxCollider2D>();
    EXPECT_FALSE(box->isTrigger());
    EXPECT_FLOAT_EQ(box->friction(), 0.02f);
    // A box pushed along slides on ice and stops soon on ordinary ground.
    auto* grass = MakeObject("Grass", {0, -10});
    grass->AddComponent<qe::BoxCollider2D>()->SetSize({40, 2});
    qe::Rigidbody2D* onIce = MakeBox("OnIce", {-15, 0.5f});
    qe::Rigidbody2D* onGrass = MakeBox("OnGrass", {-15, -8.5f});
    // Both boxes come to rest first, so they are pushed off from the same state.
    Advance(10);
    onIce->SetVelocity({6, 0});
    onGrass->SetVelocity({6, 0});
    Advance(50);
    EXPECT_NEAR(onIce->position().y, 0.5f, 0.05f);  // resting on the block
    // Without friction a box would cover 6 units in this second, so more than 5 means that hardly
    // any speed was lost.
    EXPECT_GT(onIce->position().x - (-15), 5.0f);
    EXPECT_LT(onGrass->position().x - (-15), 5.0f);
}

}  // namespace
