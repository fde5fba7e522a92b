#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicles/VehicleLayers.h"
#include "support/EngineFixture.h"

namespace {

using VehicleLayersTest = qxtest::EngineFixture;

TEST_F(VehicleLayersTest, CollisionTable) {
    qx::VehicleLayers::Configure();
    auto& world = qe::PhysicsWorld::Get();
    auto collide = [&](int a, int b) { return !world.GetIgnoreLayerCollision(a, b); };
    for (int layer = 0; layer < 32; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(collide(13, layer), layer == 10);  // ghosts: the ground only
        const bool blind = layer == 8 || layer == 9 || layer == 12 || layer == 13;
        EXPECT_EQ(collide(12, layer), !blind);  // cushion rays never see vehicles or drivers
    }
    EXPECT_FALSE(collide(9, 9));
    EXPECT_TRUE(collide(9, 10));
    EXPECT_TRUE(collide(8, 10));
    EXPECT_TRUE(collide(11, 10));
    EXPECT_EQ(qe::LayerMask::NameToLayer("kart"), 8);
    EXPECT_EQ(qe::LayerMask::NameToLayer("HovercraftCushion"), 12);
    // New worlds start from the same table.
    EXPECT_EQ(qe::PhysicsWorld::GetDefaultLayerCollisionMask(13), 1u << 10);
}

}  // namespace
