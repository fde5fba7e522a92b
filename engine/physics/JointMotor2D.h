#pragma once
#include "engine/core/FieldVisitor.h"

namespace qe {

// A hinge motor: target speed in degrees per second and the torque it may use.
struct JointMotor2D {
    float motorSpeed = 0.0f;
    float maxMotorTorque = 10000.0f;
    void Fields(FieldVisitor& v) {
        QE_FIELD(v, motorSpeed);
        QE_FIELD(v, maxMotorTorque);
    }
};

}  // namespace qe
