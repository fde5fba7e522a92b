#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace qx {

// Moves a scenery camera back on screens narrower than 16:9 (tablets), so
// that what a 16:9 screen shows at the sides stays in view. Applied once.
class AspectRatioZoomFix : public qe::Behaviour {
    QE_COMPONENT(AspectRatioZoomFix)

    static constexpr float wide_16_9 = 16.0f / 9.0f;
    // Negative moves the camera back (it looks along +z).
    float zoom16_9 = 0.0f;

    AspectRatioZoomFix() = default;
    AspectRatioZoomFix(const AspectRatioZoomFix&) = default;

    // The camera's z for a screen aspect ratio.
    float ZFor(float aspect) const { return aspect <= wide_16_9 ? z_ + zoom16_9 * (wide_16_9 - aspect) : z_; }
    void Start() override;

private:
    float z_ = 0;
};

}  // namespace qx
