#pragma once
#include <string>

#include "engine/platform/ContentStore.h"

namespace qx {

// A world of levels ("Worlds/forest").
class World final : public qe::Asset {
    QE_ASSET(World)
    std::string identifier;
    bool comingSoon = false;
    // Short label used in level names: world label, "-", level label.
    std::string label;
    // Reported at 100 per cent when a run in this world starts; empty for none.
    std::string gameServicesUnlockAchievement;

    void Fields(qe::FieldVisitor& v) override {
        QE_FIELD(v, identifier);
        QE_FIELD(v, comingSoon);
        QE_FIELD(v, label);
        QE_FIELD(v, gameServicesUnlockAchievement);
    }
};

}  // namespace qx
