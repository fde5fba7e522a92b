#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/ContentStore.h"
#include "game/core/ContentField.h"
#include "game/core/World.h"

namespace qx {

// A level ("Levels/forest01"); its scene has the same name.
class Level final : public qe::Asset {
    QE_ASSET(Level)
    std::shared_ptr<World> world;
    // Key of its best score, price, ghosts and rides.
    std::string identifier;
    std::string label;
    // The world's final level: its stars are the two checkpoints and the finish.
    bool last = false;
    // Coins needed for the third star of an ordinary level.
    int32_t coins = 0;
    // Metres to the finish.
    float length = 0;
    // Seconds within which the finish gives the time star.
    int32_t targetTime = 0;
    // Metres to the checkpoints; 0 or less means none.
    int32_t checkpoint1 = 0;
    int32_t checkpoint2 = 0;

    void Fields(qe::FieldVisitor& v) override {
        VisitContentField(v, "world", world);
        QE_FIELD(v, identifier);
        QE_FIELD(v, label);
        QE_FIELD(v, last);
        QE_FIELD(v, coins);
        QE_FIELD(v, length);
        QE_FIELD(v, targetTime);
        QE_FIELD(v, checkpoint1);
        QE_FIELD(v, checkpoint2);
    }
    void OnLoaded() override;
};

}  // namespace qx
