/*
 * Stores which mesh each body part shows and reports changes to a single listener. SetStyle
 * compares the style with the stored paths part by part, so applying the same style twice calls
 * nobody the second time. The listener hears only of changes, so one attached late must read the
 * current fields itself.
 */
#include "game/vehicles/Driver.h"

#include "engine/core/ComponentRegistry.h"
#include "game/vehicles/DriverStyle.h"

namespace qx {

QE_REGISTER_COMPONENT(Driver);

void Driver::SetStyle(const DriverStyle* style) {
    if (!style) return;
    auto set = [this](const char* part, std::string& mine, const std::string& theirs) {
        // An empty entry clears the part: the style has no mesh there.
        if (mine == theirs) return;
        // Stored before the call, so a listener that reads the field back already sees the new
        // mesh.
        mine = theirs;
        if (onMeshChanged) onMeshChanged(part, mine);
    };
    set("head", head, style->head);
    set("body", body, style->body);
    set("rightUpperArm", rightUpperArm, style->rightUpperArm);
    set("rightForearm", rightForearm, style->rightForearm);
    set("leftUpperArm", leftUpperArm, style->leftUpperArm);
    set("leftForearm", leftForearm, style->leftForearm);
    set("rightThigh", rightThigh, style->rightThigh);
    set("rightShank", rightShank, style->rightShank);
    set("leftThigh", leftThigh, style->leftThigh);
    set("leftShank", leftShank, style->leftShank);
}

void Driver::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, head);
    QE_FIELD(v, body);
    QE_FIELD(v, rightUpperArm);
    QE_FIELD(v, rightForearm);
    QE_FIELD(v, leftUpperArm);
    QE_FIELD(v, leftForearm);
    QE_FIELD(v, rightThigh);
    QE_FIELD(v, rightShank);
    QE_FIELD(v, leftThigh);
    QE_FIELD(v, leftShank);
}

}  // namespace qx
