#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicles/HovercraftCushion.h"
#include "game/vehicles/HovercraftScript.h"
#include "game/vehicles/VehicleLayers.h"
#include "support/EngineFixture.h"
#include "support/VehicleScene.h"

namespace {

class HovercraftTest : public qxtest::EngineFixture {
protected:
    qx::HovercraftScript* SpawnCraft(glm::vec2 at, float angle = 0.0f) {
        qe::GameObject* go = qxtest::VehicleScene::Spawn("Prefabs/Vehicles/hovercraft", at, angle);
        EXPECT_NE(go, nullptr);
        return go ? go->GetComponent<qx::HovercraftScript>() : nullptr;
    }
    qe::Rigidbody2D* Body(qx::HovercraftScript* craft) { return craft->chassis->GetComponent<qe::Rigidbody2D>(); }
};

TEST_F(HovercraftTest, LiftGrowsWithTheCubeOfCompressionAndIsCapped) {
    auto* go = qe::GameObject::Create("Cushion");
    auto* cushion = go->AddComponent<qx::HovercraftCushion>();
    cushion->liftForce = 100.0f;
    cushion->forceMagnitudeLimit = 2.5f;
    Advance(1);
    ASSERT_FLOAT_EQ(cushion->coushionHeight(), 0.8f);  // 1 unit to its marker x 0.8
    const glm::vec2 down(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(glm::length(cushion->LiftFor(0.8f, down)), 0.0f);  // a hit at full height lifts nothing
    EXPECT_NEAR(cushion->LiftFor(0.7f, down).y, 100.0f * 0.001f, 1e-5f);
    EXPECT_NEAR(cushion->LiftFor(0.6f, down).y, 100.0f * 0.008f, 1e-5f);
    EXPECT_FLOAT_EQ(cushion->LiftFor(0.2f, down).y, 2.5f);  // 21.6 capped
    EXPECT_FLOAT_EQ(cushion->LiftFor(0.0f, down).y, 2.5f);
    // Along a tilted cushion the force pushes against its own down, still capped.
    const glm::vec2 tilted = glm::normalize(glm::vec2(0.5f, -1.0f));
    const glm::vec2 f = cushion->LiftFor(0.1f, tilted);
    EXPECT_NEAR(glm::length(f), 2.5f, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::normalize(f), -tilted), 1.0f, 1e-5f);
}

TEST_F(HovercraftTest, SelfLevellingNeedsTheSuspensionUpgradeOrAnInsideHit) {
    qx::VehicleLayers::Configure();  // the cushion's ray must not see the craft itself
    struct Case { const char* what; float autoAdjust; bool inside; bool turns; };
    for (const Case& c : {Case{"level 1 in the air", 0.0f, false, false}, Case{"level 1, ray from inside", 0.0f, true, true},
                          Case{"level 11 in the air", 0.002f, false, true}}) {
        SCOPED_TRACE(c.what);
        // A weightless body with one cushion at its centre (so that lift gives no
        // torque and only the levelling turns it), tilted 30 degrees nose-up
        // after the cushion took its bearings.
        // On the ghost layer, which touches nothing but the ground, so that
        // the solid block the ray starts in does not push it.
        auto* craft = qe::GameObject::Create("Craft");
        craft->SetLayer(13);
        auto* body = craft->AddComponent<qe::Rigidbody2D>();
        body->SetGravityScale(0.0f);
        craft->AddComponent<qe::BoxCollider2D>();
        auto* cushionGo = qe::GameObject::Create("Cushion");
        cushionGo->SetLayer(12);
        cushionGo->transform()->SetParent(craft->transform(), false);
        auto* cushion = cushionGo->AddComponent<qx::HovercraftCushion>();
        cushion->liftForce = 10.0f;
        cushion->autoAdjustInAir = c.autoAdjust;
        qe::GameObject* block = nullptr;
        if (c.inside) block = qxtest::VehicleScene::Ground({0, 0.5f}, 2.0f, 0.0f, 0);
        Advance(1);
        body->SetRotation(30.0f);
        Advance(2);
        if (c.inside) {
            EXPECT_FLOAT_EQ(cushion->hitDistance(), 0.0f);
        }
        if (c.turns) {
            EXPECT_LT(body->angularVelocity(), -0.01f);  // back toward level
        } else {
            EXPECT_NEAR(body->angularVelocity(), 0.0f, 1e-4f);
        }
        qe::DestroyImmediate(craft);
        if (block) qe::DestroyImmediate(block);
    }
}

TEST_F(HovercraftTest, ControlsInTheAirInBothSchemes) {
    struct Case { const char* what; bool extended, go, stop, fwd, back; int turn, push; };
    const Case cases[] = {
        {"go noses up", false, true, false, false, false, +1, +1},
        {"stop noses down", false, false, true, false, false, -1, -1},
        {"tilts do nothing in standard", false, false, false, true, true, 0, 0},
        {"extended go only pushes", true, true, false, false, false, 0, +1},
        {"extended tilt forwards", true, false, false, true, false, -1, 0},
        {"extended tilt backwards", true, false, false, false, true, +1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* craft = SpawnCraft({0, 30});  // far above anything: fully airborne
        qe::DestroyImmediate(craft->character.get());
        Advance(1);
        craft->extendedControls = c.extended;
        craft->go = c.go, craft->stop = c.stop, craft->tiltForwards = c.fwd, craft->tiltBackwards = c.back;
        Advance(5);
        EXPECT_FLOAT_EQ(craft->airborne(), 1.0f);
        auto* body = Body(craft);
        const float w = body->angularVelocity(), vx = body->velocity().x;
        EXPECT_EQ((w > 1e-3f) - (w < -1e-3f), c.turn) << w;
        EXPECT_EQ((vx > 1e-3f) - (vx < -1e-3f), c.push) << vx;
        EXPECT_FALSE(craft->parked);
        qe::DestroyImmediate(craft->gameObject());
    }
}

TEST_F(HovercraftTest, UpgradeSetUp) {
    auto* craft = SpawnCraft({0, 0});
    Advance(1);
    craft->SetUpgradeLevels(1, 1, 1, 1);
    for (auto& c : craft->cushions) EXPECT_FLOAT_EQ(c->autoAdjustInAir, 0.0f);  // no levelling at level 1
    EXPECT_FLOAT_EQ(craft->speedLimit(), craft->minSpeed);
    craft->SetUpgradeLevels(11, 11, 1, 11);
    EXPECT_FLOAT_EQ(craft->speedLimit(), craft->maxSpeed);
    EXPECT_FLOAT_EQ(craft->acceleration(), craft->maxAcceleration);
    EXPECT_FLOAT_EQ(craft->tiltForce(), craft->maxTiltForce);
    EXPECT_FLOAT_EQ(craft->downForce(), craft->maxDownForce);
    EXPECT_FLOAT_EQ(craft->groundDistance(), craft->maxGroundDistance);
    EXPECT_FLOAT_EQ(Body(craft)->angularDrag(), craft->maxAngluarDamping);
    for (auto& c : craft->cushions) EXPECT_FLOAT_EQ(c->autoAdjustInAir, craft->autoTilt * 0.002f);
    EXPECT_EQ(craft->cushions.front()->layerToIgnore(), qe::PhysicsWorld::Get().GetLayerCollisionMask(12));
    EXPECT_EQ(craft->layerToIgnore() & (1u << 8), 0u);  // never sees its own hull
    // The constructor's speed range is negative: the drag is always 1.
    qx::HovercraftScript defaults;
    EXPECT_LT(defaults.minSpeed, 0.0f);
    EXPECT_LT(defaults.maxSpeed, 0.0f);
}

TEST_F(HovercraftTest, ItHoversParkedAndDrives) {
    qxtest::VehicleScene::Ground({0, 0}, 200);
    auto* craft = SpawnCraft({-50, 0});
    craft->SetParticleColor({0.1f, 0.2f, 0.3f, 1.0f});
    Advance(150);  // 3 s parked
    auto* body = Body(craft);
    const glm::vec3 p = craft->chassis->transform()->position();
    EXPECT_FLOAT_EQ(p.x, -50.0f);
    EXPECT_FLOAT_EQ(craft->remainingFuel, 1.0f);
    EXPECT_NEAR(body->rotation(), 0.0f, 3.0f);
    for (auto& c : craft->cushions) {
        EXPECT_GT(c->hitDistance(), 0.2f);  // floating above the ground, not resting on it
        EXPECT_LT(c->hitDistance(), c->coushionHeight());
        // Close to the ground it blows dust of the level's colour.
        ASSERT_NE(c->dust(), nullptr);
        EXPECT_TRUE(c->dust()->emission.enabled);
        EXPECT_EQ(c->dust()->main.startColor, glm::vec4(0.1f, 0.2f, 0.3f, 0.7f));
        EXPECT_FLOAT_EQ(c->dust()->main.startSizeMultiplier, (1.7f - c->hitDistance()) * 0.5f);
    }
    EXPECT_FALSE(craft->driverDown);
    EXPECT_FLOAT_EQ(craft->propellerSpeed(), 600.0f);

    craft->go = true;
    Advance(200);
    EXPECT_FALSE(craft->parked);
    EXPECT_GT(craft->chassis->transform()->position().x, -30.0f);
    EXPECT_GT(body->velocity().x, 5.0f);
    EXPECT_FLOAT_EQ(craft->propellerSpeed(), 2000.0f);
    for (auto& c : craft->cushions) EXPECT_GT(c->hitDistance(), 0.1f);
    EXPECT_FALSE(craft->driverDown);

    // At the finish the cushions go flat and it settles onto the ground.
    craft->go = false;
    craft->Stop();
    Advance(150);
    for (auto& c : craft->cushions) EXPECT_TRUE(c->flat);
    EXPECT_LT(craft->chassis->transform()->position().y, p.y - 0.2f);
}

TEST_F(HovercraftTest, OverWaterOnlyVerticalLiftActs) {
    for (bool water : {true, false}) {
        SCOPED_TRACE(water);
        auto* ground = qxtest::VehicleScene::Ground({0, 0}, 40, 0.0f, 4, water);
        auto* craft = SpawnCraft({0, 0.1f}, 20.0f);
        // The hull alone, so that no seat joint pulls it sideways.
        qe::DestroyImmediate(craft->character.get());
        craft->Unleash();
        Advance(10);
        const float vx = Body(craft)->velocity().x;
        if (water) {
            EXPECT_NEAR(vx, 0.0f, 1e-4f);
        } else {
            EXPECT_GT(std::abs(vx), 0.05f);  // on solid ground the tilted lift pushes it sideways
        }
        for (auto& c : craft->cushions) {
            EXPECT_EQ(c->hitWater(), water);
            EXPECT_EQ(c->dust()->emission.enabled, !water);  // no dust off water
        }
        // And it keeps floating above the surface.
        Advance(140);
        EXPECT_GT(craft->chassis->transform()->position().y, 0.3f);
        EXPECT_FALSE(craft->driverDown);
        qe::DestroyImmediate(craft->gameObject());
        qe::DestroyImmediate(ground);
        Advance(1);
    }
}

// Coins, fuel cans and light zones are trigger areas on the default layer: the
// cushions look through them to the ground below and get no lift from them.
TEST_F(HovercraftTest, CushionsLookThroughTriggerAreas) {
    qxtest::VehicleScene::Ground({0, 0}, 40);
    auto* craft = SpawnCraft({0, 3.0f});
    // A coin-sized trigger under each cushion, inside its ray's reach.
    for (auto& c : craft->cushions) {
        auto* coin = qe::GameObject::Create("Coin");
        coin->transform()->SetPosition({c->transform()->position().x, 2.7f, 0});
        auto* box = coin->AddComponent<qe::BoxCollider2D>();
        box->SetSize({0.6f, 0.6f});
        box->SetIsTrigger(true);
    }
    Advance(2);
    for (auto& c : craft->cushions) {
        EXPECT_EQ(c->hitDistance(), 0.0f) << "nothing below within reach";
        EXPECT_FALSE(c->hitWater());
    }
    EXPECT_LT(Body(craft)->velocity().y, -0.2f) << "it falls past the coins";
    Advance(150);
    EXPECT_GT(craft->chassis->transform()->position().y, 0.3f);
    EXPECT_LT(craft->chassis->transform()->position().y, 1.2f) << "it floats over the ground";
}

}  // namespace
