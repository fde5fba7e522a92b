#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "game/level/LevelMap.h"

namespace qx {

// What a read map needs before it may become a level a player can ride and
// earn progress in: one start, one finish ahead of it, a sane coin target,
// checkpoints 1 and 2 at most once each, and no more objects of a kind than
// the build handles in a moment.
class LevelMapValidator {
public:
    static constexpr int MaxCoinValue = 1000000;   // targetCoinValue
    static constexpr size_t MaxCoinSlots = 10000;  // vertices of all coin groups
    static constexpr size_t MaxFuelCans = 1000;
    static constexpr size_t MaxHeadlights = 500;    // headlight zones
    static constexpr double MaxGravity = 1000;      // either axis, units per second squared
    static constexpr double MaxLeftLimit = 1000000; // metres
    static constexpr double MaxDensity = 1000;      // |slope| and |intercept| of the coin spawner
    static constexpr double MaxPropScale = 1000, MaxPropDepth = 10000;
    // Level objects: how many of each kind, and how big one may be.
    static constexpr size_t MaxAreas = 500;          // water, oil, ice and collapsing platforms together
    static constexpr size_t MaxBridges = 50;
    static constexpr size_t MaxOilPools = 20;
    static constexpr size_t MaxDocks = 500;
    static constexpr size_t MaxPumps = 500;
    static constexpr double MaxAreaSize = 2000;      // width or height of an area, units
    static constexpr double MaxOilWidth = 200;       // an oil pool's surface is a chain of points every 0.7 units
    static constexpr double MinOilWidth = 1.4;       // two wave steps
    static constexpr double MaxBridgeLength = 100;   // a plank a unit
    static constexpr double BridgeAnchorReach = 1.5; // how near a bridge end must be to ground
    static constexpr double MinDockThickness = 0.05, MaxDockThickness = 5;
    static constexpr double MaxIceFriction = 1;
    static constexpr double MaxPlankMass = 100;

    // Every problem found, each as "<map>: ..." naming the object; empty when
    // the map may be built.
    static std::vector<std::string> Check(const LevelMap& map);
};

}  // namespace qx
