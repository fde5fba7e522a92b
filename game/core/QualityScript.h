#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// A pair of buttons that steps the renderer's quality level up or down.
class QualityScript : public qe::Behaviour {
    QE_COMPONENT(QualityScript)
    void IncreaseQuality();
    void DecreaseQuality();
};

}  // namespace qx
