#pragma once

namespace qx {

// The game's collision layers for vehicles, drivers, ground and ghosts, and
// how they collide.
class VehicleLayers {
public:
    static constexpr int Vehicle = 8;            // "kart": chassis, wheels, axles
    static constexpr int Driver = 9;             // the driver's ragdoll
    static constexpr int Ground = 10;            // terrain pieces and docks
    static constexpr int NoHeadCrash = 11;       // objects the head may touch safely (and loose hats)
    static constexpr int HovercraftCushion = 12; // what the cushions' rays see
    static constexpr int Ghost = 13;             // ghost vehicles: ground only

    // Names the layers and sets their collisions, for new physics worlds and
    // the running one, once per world; later calls do nothing. Vehicle and
    // driver start apart; a crash puts them together (CarScript::ReleaseCharacter).
    static void Configure();
    // A new run: the driver sits in the vehicle again, apart from it.
    static void SeatDriver();
};

}  // namespace qx
