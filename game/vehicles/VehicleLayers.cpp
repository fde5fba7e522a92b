#include "game/vehicles/VehicleLayers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace qx {

void VehicleLayers::Configure() {
    // Once per world: a second vehicle (a ghost loaded late, say) must not
    // undo what a crash switched on. A world made after the first set-up
    // starts from the same table, so a reused address is harmless.
    static const qe::PhysicsWorld* configured = nullptr;
    qe::PhysicsWorld& world = qe::PhysicsWorld::Get();
    if (configured == &world) return;
    configured = &world;

    qe::LayerMask::SetLayerName(Vehicle, "kart");
    qe::LayerMask::SetLayerName(Driver, "driver");
    qe::LayerMask::SetLayerName(Ground, "ground");
    qe::LayerMask::SetLayerName(NoHeadCrash, "noHeadCrash");
    qe::LayerMask::SetLayerName(HovercraftCushion, "HovercraftCushion");
    qe::LayerMask::SetLayerName(Ghost, "ghost");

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
    // A vehicle's own bodies never touch: wheels rubbing the chassis would brake it.
    ignore(Vehicle, Vehicle, true);
    // The seated driver and the vehicle never touch (a crash switches it on).
    ignore(Vehicle, Driver, true);
}

void VehicleLayers::SeatDriver() {
    Configure();
    qe::PhysicsWorld::Get().IgnoreLayerCollision(Vehicle, Driver, true);
}

}  // namespace qx
