#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace qx {

// A count or "!" marker on a button. All badges pulse in step: the pulse is
// taken from the real clock, not from when each badge appeared.
class Badge : public qe::Behaviour {
    QE_COMPONENT(Badge)

    qe::Ref<qe::Text> txt;
    float animationLength = 1.2f;

    Badge() = default;
    Badge(const Badge&) = default;

    bool visible() const;
    void SetVisible(bool value);
    std::string text() const;
    void SetText(const std::string& value);
    // 0..1 through the shared pulse.
    static float Phase(float unscaledTime, float length);
    void Update() override;
};

}  // namespace qx
