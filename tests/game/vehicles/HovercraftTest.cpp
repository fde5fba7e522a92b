#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicles/HovercraftCushion.h"
#include "game/vehicles/HovercraftScript.h"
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
    Advance(150);  // 3 s parked
    auto* body = Body(craft);
    const glm::vec3 p = craft->chassis->transform()->position();
    EXPECT_FLOAT_EQ(p.x, -50.0f);
    EXPECT_FLOAT_EQ(craft->remainingFuel, 1.0f);
    EXPECT_NEAR(body->rotation(), 0.0f, 3.0f);
    for (auto& c : craft->cushions) {
        EXPECT_GT(c->hitDistance(), 0.2f);  // floating above the ground, not resting on it
        EXPECT_LT(c->hitDistance(), c->coushionHeight());
    }
    EXPECT_FALSE(craft->driverDown);

    craft->go = true;
    Advance(200);
    EXPECT_FALSE(craft->parked);
    EXPECT_GT(craft->chassis->transform()->position().x, -30.0f);
    EXPECT_GT(body->velocity().x, 5.0f);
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
        if (water) EXPECT_NEAR(vx, 0.0f, 1e-4f);
        else EXPECT_GT(std::abs(vx), 0.05f);  // on solid ground the tilted lift pushes it sideways
        for (auto& c : craft->cushions) EXPECT_EQ(c->hitWater(), water);
        qe::DestroyImmediate(craft->gameObject());
        qe::DestroyImmediate(ground);
        Advance(1);
    }
}

}  // namespace
