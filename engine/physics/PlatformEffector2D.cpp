/*
 * Changes to the one-way flag or the rotational offset, whether by setter or by field loading, end
 * in a collider refresh.
 */
#include "engine/physics/PlatformEffector2D.h"

#include "engine/core/ComponentRegistry.h"

namespace qe {

QE_REGISTER_COMPONENT(PlatformEffector2D);

void PlatformEffector2D::SetUseOneWay(bool v) {
    if (v == useOneWay_) return;
    useOneWay_ = v;
    RefreshColliders();
}

void PlatformEffector2D::SetRotationalOffset(float degrees) {
    rotationalOffset_ = degrees;
    RefreshColliders();
}

void PlatformEffector2D::Fields(FieldVisitor& v) {
    Effector2D::Fields(v);
    VisitField(v, "useOneWay", useOneWay_);
    VisitField(v, "rotationalOffset", rotationalOffset_);
    VisitField(v, "surfaceArc", surfaceArc_);
    // Reading fills the members directly, bypassing the setters, so their refresh is done here
    // once.
    if (v.IsReading()) RefreshColliders();
}

}  // namespace qe
