/*
 * Computes easing curves and converts them to and from their authored names. Ease takes linear
 * progress and returns the shaped progress that a tween blends with; the name functions share one
 * table, which must gain an entry whenever the enum does, or the new curve would be written as
 * "Linear" and could not be read back.
 */
#include "engine/anim/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace qe {
namespace {
constexpr struct {
    Easing easing;
    const char* name;
} kNames[] = {
    {Easing::Linear, "Linear"},       {Easing::InQuad, "InQuad"},         {Easing::OutQuad, "OutQuad"},
    {Easing::InOutQuad, "InOutQuad"}, {Easing::InCubic, "InCubic"},       {Easing::OutCubic, "OutCubic"},
    {Easing::InOutCubic, "InOutCubic"}, {Easing::InSine, "InSine"},       {Easing::OutSine, "OutSine"},
    {Easing::InOutSine, "InOutSine"}, {Easing::InBack, "InBack"},         {Easing::OutBack, "OutBack"},
    {Easing::InOutBack, "InOutBack"}, {Easing::OutBounce, "OutBounce"},   {Easing::OutElastic, "OutElastic"},
    {Easing::Step, "Step"},
};

// Four parabolas that meet at 1, where the curve touches the end value. The first reaches it at t
// = 1 / 2.75, about 0.364; the second dips to 0.75 at t = 1.5 / 2.75 and is back at 1 when the
// third takes over.
float Bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Ease(Easing e, float t) {
    // Callers may pass progress from before the start or after the end; the clamp makes the curve
    // hold its end values there.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (e) {
        case Easing::Linear: return t;
        case Easing::InQuad: return t * t;
        case Easing::OutQuad: return 1 - (1 - t) * (1 - t);
        case Easing::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Easing::InCubic: return t * t * t;
        case Easing::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Easing::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Easing::InSine: return 1 - std::cos(t * pi / 2);
        case Easing::OutSine: return std::sin(t * pi / 2);
        case Easing::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        // The Back curves leave the 0 to 1 range on purpose: at t = 0.5 this gives about -0.088, a
        // small move backwards first.
        case Easing::InBack: return c3 * t * t * t - c1 * t * t;
        case Easing::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Easing::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Easing::OutBounce: return Bounce(t);
        case Easing::OutElastic:
            // The formula misses the end slightly, giving about 1.0005 at t = 1, so both ends are
            // returned exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
        case Easing::Step: return t >= 1 ? 1.0f : 0.0f;
    }
    return t;
}

const char* EasingName(Easing e) {
    for (auto& n : kNames)
        if (n.easing == e) return n.name;
    return "Linear";
}

std::optional<Easing> ParseEasing(std::string_view name) {
    for (auto& n : kNames)
        if (name == n.name) return n.easing;
    return std::nullopt;
}

void VisitField(FieldVisitor& v, const char* name, Easing& easing) {
    // Starts as the current name, so a visitor that leaves the text alone leaves the easing as it
    // was.
    std::string text = EasingName(easing);
    v.Field(name, text);
    if (!v.IsReading()) return;
    if (auto e = ParseEasing(text)) easing = *e;
    else Log::Warning("Unknown easing \"" + text + "\"; using " + EasingName(easing));
}

}  // namespace qe
