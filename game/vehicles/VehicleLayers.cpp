#include "game/vehicles/VehicleLayers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace qx {

void VehicleLayers::Configure() {
    qe::LayerMask::SetLayerName(Vehicle, "kart");
    qe::LayerMask::SetLayerName(Driver, "driver");
    qe::LayerMask::SetLayerName(Ground, "ground");
    qe::LayerMask::SetLayerName(NoHeadCrash, "noHeadCrash");
    qe::LayerMask::SetLayerName(HovercraftCushion, "HovercraftCushion");
    qe::LayerMask::SetLayerName(Ghost, "ghost");

    qe::PhysicsWorld& world = qe::PhysicsWorld::Get();
    auto ignore = [&world](int a, int b, bool value) {
        qe::PhysicsWorld::IgnoreDefaultLayerCollision(a, b, value);
        world.IgnoreLayerCollision(a, b, value);
    };
    for (int layer = 0; layer < 32; ++layer) {
        // Ghosts drive on the ground and pass through everything else.
        if (layer != Ground) ignore(Ghost, layer, true);
        // Cushion rays see the ground and the level, never vehicles, drivers or ghosts.
        const bool cushionBlind = layer == Vehicle || layer == Driver || layer == HovercraftCushion || layer == Ghost;
        ignore(HovercraftCushion, layer, cushionBlind);
    }
    ignore(Ghost, Ground, false);
    // The ragdoll's parts pass through one another; its joints hold it together.
    ignore(Driver, Driver, true);
}

}  // namespace qx
