/*
 * Keeps no state of its own: both handlers act on the renderer's shared level through static
 * QualitySettings calls.
 */
#include "game/core/QualityScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/QualitySettings.h"

namespace qx {

QE_REGISTER_COMPONENT(QualityScript);

void QualityScript::IncreaseQuality() { qe::QualitySettings::IncreaseLevel(true); }

void QualityScript::DecreaseQuality() { qe::QualitySettings::DecreaseLevel(true); }

}  // namespace qx
