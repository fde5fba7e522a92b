/*
 * Remembers where the camera started, then each frame centres the backdrop on the camera, keeping
 * its own z, and shifts the layers against the camera's travel. Without a camera in Start, Update
 * does nothing.
 */
#include "game/props/ParallaxBackground.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(ParallaxBackground);

void ParallaxBackground::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, bg1);
    QE_FIELD(v, bg2);
}

void ParallaxBackground::Start() {
    qe::GameObject* cam = qe::FindWithTag("MainCamera");
    if (!cam) cam = qe::FindGameObject("Main Camera");
    if (cam) {
        camera_ = cam->transform();
        cameraStartPos_ = cam->transform()->position();
    }
    if (bg1) bg1StartPos_ = bg1->localPosition();
}

void ParallaxBackground::Update() {
    if (!camera_) return;
    const glm::vec3 c = camera_->position();
    transform()->SetPosition({c.x, c.y, transform()->position().z});
    // The camera's travel with its sign reversed: moving from x 0 to 10 gives -10, which shifts
    // bg1 by -3 in local x.
    const float e = cameraStartPos_.x - c.x;
    if (bg1) bg1->SetLocalPosition(bg1StartPos_ + glm::vec3(0.3f * e, 0, 0));
    if (bg2) bg2->SetLocalPosition(bg1StartPos_ + glm::vec3(0.1f * e, 0, 0));
}

}  // namespace qx
