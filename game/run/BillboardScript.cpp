#include "game/run/BillboardScript.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(BillboardScript);

void BillboardScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, precision);
}

std::string BillboardScript::Text(float metersLeft, float precision) {
    if (precision <= 0) precision = 1;
    double shown = std::ceil(metersLeft / precision) * precision;
    return std::to_string(static_cast<long long>(shown)) + "m";
}

void BillboardScript::Start() {
    if (!levelManager) {
        qe::Log::Error(gameObject()->name + ": Level Manager is missing!");
        return;
    }
    distanceText = Text(levelManager->Length() - levelManager->PositionInMeters(transform()->position().x), precision);
}

}  // namespace qx
