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
    EXPECT_FALSE(collide(8, 8)) << "a vehicle's own bodies never touch";
    EXPECT_FALSE(collide(8, 9)) << "the seated driver and the vehicle never touch";
    EXPECT_TRUE(collide(9, 10));
    EXPECT_TRUE(collide(8, 10));
    EXPECT_TRUE(collide(11, 10));
    EXPECT_EQ(qe::LayerMask::NameToLayer("kart"), 8);
    EXPECT_EQ(qe::LayerMask::NameToLayer("HovercraftCushion"), 12);
    // New worlds start from the same table.
    EXPECT_EQ(qe::PhysicsWorld::GetDefaultLayerCollisionMask(13), 1u << 10);
    EXPECT_EQ(qe::PhysicsWorld::GetDefaultLayerCollisionMask(8) & ((1u << 8) | (1u << 9)), 0u);
}

// The set-up runs once per world: a vehicle created after a crash (a ghost
// loaded late) leaves the thrown-out driver colliding with the vehicle; a new
// run seats the driver again.
TEST_F(VehicleLayersTest, ALaterVehicleDoesNotUndoACrash) {
    auto& world = qe::PhysicsWorld::Get();
    qx::VehicleLayers::Configure();
    world.IgnoreLayerCollision(8, 9, false);  // what ReleaseCharacter does
    qx::VehicleLayers::Configure();
    EXPECT_FALSE(world.GetIgnoreLayerCollision(8, 9));
    qx::VehicleLayers::SeatDriver();
    EXPECT_TRUE(world.GetIgnoreLayerCollision(8, 9));
}

}  // namespace
