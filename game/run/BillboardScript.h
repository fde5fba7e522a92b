#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace qx {

class LevelManager;

// A distance sign showing the metres left to the finish, rounded up to
// `precision`, written on its board in the world.
class BillboardScript : public qe::Behaviour {
    QE_COMPONENT(BillboardScript)

    qe::Ref<LevelManager> levelManager;
    float precision = 100;
    // The text shown ("300m").
    std::string distanceText;

    void Start() override;
    // The sign's text for `metersLeft`.
    static std::string Text(float metersLeft, float precision);
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
