#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace qx {

class TutorialStep;

// A tutorial of a scene: looks at the game state and the screens shown and
// names the step to show now, or none. The instructor asks tutorials with a
// higher priority first.
class Tutorial : public qe::Behaviour {
public:
    int32_t priority = 0;

    virtual TutorialStep* Next() = 0;

    void Fields(qe::FieldVisitor& v) override {
        qe::Behaviour::Fields(v);
        QE_FIELD(v, priority);
    }
};

}  // namespace qx
