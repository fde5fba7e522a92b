#pragma once
#include "engine/physics/AnchoredJoint2D.h"
#include "engine/physics/JointAngleLimits2D.h"
#include "engine/physics/JointMotor2D.h"

namespace qe {

// Lets the connected body turn about the anchor. The motor drives the
// connected body's angular speed relative to the own body (degrees per
// second, counter-clockwise positive).
class HingeJoint2D final : public AnchoredJoint2D {
    QE_COMPONENT(HingeJoint2D)

    HingeJoint2D() = default;
    HingeJoint2D(const HingeJoint2D&) = default;

    bool useMotor = false;
    JointMotor2D motor;
    bool useLimits = false;
    JointAngleLimits2D limits;

    // Relative angle (degrees, from creation) and speed (degrees per second).
    float jointAngle() const;
    float jointSpeed() const;

    void Fields(FieldVisitor& v) override;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b) override;
    void PushSettings() override;

private:
    // What the Box2D joint was last given (none for a joint just made).
    struct Pushed {
        bool motor, limits;
        float speed, torque, lower, upper;
        JointMotor2D motorField;  // the public fields they came from
        JointAngleLimits2D limitsField;
    };
    Pushed pushed_{};
    bool hasPushed_ = false;
};

}  // namespace qe
