/*
 * Sets the depth of the camera on the same object once at start, from the screen's aspect ratio;
 * later changes of screen size are not followed.
 */
#include "game/ui/AspectRatioZoomFix.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace qx {

QE_REGISTER_COMPONENT(AspectRatioZoomFix);

void AspectRatioZoomFix::Start() {
    auto* camera = gameObject()->GetComponent<qe::Camera>();
    if (!camera) return;
    glm::vec3 p = camera->transform()->localPosition();
    // ZFor builds on z_, so the starting depth must be stored first.
    z_ = p.z;
    float w = static_cast<float>(qe::Screen::width()), h = static_cast<float>(qe::Screen::height());
    if (h <= 0) return;
    // At 4:3 the aspect is about 0.444 below 16:9, so a zoom16_9 of -9 moves the camera by -4.
    p.z = ZFor(w / h);
    camera->transform()->SetLocalPosition(p);
}

}  // namespace qx
