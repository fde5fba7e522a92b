/*
 * Drives a button marker's text, visibility and pulse. Update takes the phase from the global
 * unscaled time, so badges with the same animationLength have the same scale in a frame.
 */
#include "game/ui/Badge.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace qx {

QE_REGISTER_COMPONENT(Badge);

bool Badge::visible() const { return gameObject()->activeSelf(); }
void Badge::SetVisible(bool value) {
    if (gameObject()->activeSelf() != value) gameObject()->SetActive(value);
}
std::string Badge::text() const { return txt ? txt->text : std::string(); }
void Badge::SetText(const std::string& value) {
    if (txt) txt->text = value;
}

// At 3.0 s with a length of 1.2 the remainder is 0.6, so the phase is 0.5. A length of zero or
// less gives 0, which leaves the badge at normal size.
float Badge::Phase(float unscaledTime, float length) {
    if (length <= 0) return 0;
    return std::fmod(unscaledTime, length) / length;
}

void Badge::Update() {
    float t = Phase(qe::Time::unscaledTime(), animationLength);
    // One full sine wave per phase: the scale runs between 0.88 and 1.12, with the peak at phase
    // 0.25.
    float s = 1.0f + 0.12f * std::sin(t * 6.2831853f);
    transform()->SetLocalScale({s, s, 1});
}

}  // namespace qx
