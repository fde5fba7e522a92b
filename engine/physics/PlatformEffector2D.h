#pragma once
#include "engine/physics/Effector2D.h"

namespace qe {

// One-way platform: with `useOneWay`, colliders used by the effector hold
// bodies only on the side the effector faces: up at rotational offset 0,
// down at 180 (degrees, in the object's frame). Edge colliders become
// one-sided chains; other shapes are filtered per contact.
class PlatformEffector2D final : public Effector2D {
    QE_COMPONENT(PlatformEffector2D)

    PlatformEffector2D() = default;
    PlatformEffector2D(const PlatformEffector2D&) = default;

    bool useOneWay() const { return useOneWay_; }
    void SetUseOneWay(bool v);
    float rotationalOffset() const { return rotationalOffset_; }
    void SetRotationalOffset(float degrees);
    float surfaceArc() const { return surfaceArc_; }
    void SetSurfaceArc(float degrees) { surfaceArc_ = degrees; }

    void Fields(FieldVisitor& v) override;

private:
    bool useOneWay_ = true;
    float rotationalOffset_ = 0.0f;
    float surfaceArc_ = 180.0f;
};

}  // namespace qe
