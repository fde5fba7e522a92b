/*
 * Each frame the distance from pivot to wheel, divided by the one taken in Start, becomes a local
 * scale, after which PartAngles turns the part.
 */
#include "game/vehicles/SuspensionScript.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "game/vehicles/PartAngles.h"

namespace qx {

QE_REGISTER_COMPONENT(SuspensionScript);

glm::vec3 SuspensionScript::ScaleFor(float ratio) {
    // Ratio 0.8 gives a thickness of 1.4; ratio 1.2 would give 0.6 and is held at 0.75, so a long
    // stretch never thins it away.
    return {ratio, std::clamp((1.0f - ratio) * 2.0f + 1.0f, 0.75f, 2.0f), 1.0f};
}

void SuspensionScript::Start() {
    if (wheel) referenceDistance_ = glm::distance(transform()->position(), wheel->transform()->position());
}

void SuspensionScript::Update() {
    if (!wheel) return;
    const glm::vec3 w = wheel->transform()->position();
    // A spring authored with its wheel on the pivot has no length to compare with.
    if (referenceDistance_ > 1e-6f)
        transform()->SetLocalScale(ScaleFor(glm::distance(transform()->position(), w) / referenceDistance_));
    PartAngles::PointAwayFrom(*transform(), w);
}

void SuspensionScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, wheel);
}

}  // namespace qx
