/*
 * Moves the level camera in fixed steps. Start sets the lens and rotation, derives the follow
 * offset from them and places the camera; FixedUpdate then smooths `position_` and `zoom_` toward
 * the player plus that offset and writes the result to the transform. `position_` stays free of
 * the sideways and upward shift that zooming adds, so the shift never feeds back into the
 * smoothing.
 */
#include "game/camera/CameraScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"

namespace qx {

QE_REGISTER_COMPONENT(CameraScript);

float CameraScript::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Polynomial approximation of exp(-x), the decay over this step. With `smoothTime` 0.25 and
    // `dt` 0.02, x is 0.16 and e about 0.852; going from 0 to 1 at rest, the step ends near 0.011
    // with velocity about 1.09.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float d = current - target;
    const float k = (velocity + omega * d) * dt;
    velocity = (velocity - omega * k) * e;
    float result = target + (d + k) * e;
    // True when the step reached or passed the target from either side: snap to it and drop the
    // velocity, so that the motion does not overshoot.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

void CameraScript::Awake() {
    camera_ = GetComponent<qe::Camera>();
    // Start and UpdateOffset use `camera_` unchecked, so it has to exist from here on.
    if (!camera_) camera_ = gameObject()->AddComponent<qe::Camera>();
}

qe::Renderer* CameraScript::background() const {
    for (qe::Transform* child : transform()->children())
        if (auto* r = child->gameObject()->GetComponentInChildren<qe::MeshRenderer>()) return r;
    return nullptr;
}

void CameraScript::Start() {
    camera_->orthographic = DefaultOrthographic;
    camera_->fieldOfView = DefaultFieldOfView;
    camera_->farClipPlane = DefaultFarClipPlane;
    transform()->SetRotation(qe::Transform::QuatFromEuler(DefaultRotation));
    if (qe::Renderer* bg = background()) {
        bg->transform()->SetLocalPosition(DefaultBackgroundPosition);
        bg->transform()->SetLocalScale(DefaultBackgroundScale);
    }
    // Must follow the rotation and the background's scale: the offset reads the yaw, and the
    // fitting multiplies the current scale.
    UpdateOffset();
    position_ = player ? player->transform()->position() + offset_ : transform()->position();
    transform()->SetPosition(position_);
    limitZoom_ = PlayerPrefsHelper::GetBool(PlayerPrefsKeys::LimitZoomEnabled);
}

void CameraScript::UpdateOffset() {
    const float a = camera_->aspect();
    const float yaw = transform()->eulerAngles().y;
    const float s = std::sin(yaw * 0.017453292f) * offsetBase_.z;
    offset_ = {s, offsetBase_.y, offsetBase_.z};
    offsetBase_.x = s;
    // At 16:9 the terms in `s` cancel and x is 9.9 whatever the yaw. Narrower views also push the
    // whole offset out: at 4:3 it is multiplied by about 1.44.
    offset_.x = (wide_16_9 - a) + s + (offset_16_9 - s) / wide_16_9 * a;
    if (a < wide_16_9) offset_ *= (wide_16_9 - a + 1.0f);

    glm::vec3 min, max;
    if (qe::Renderer* bg = background(); bg && bg->WorldBounds(min, max)) {
        const float span = camera_->WorldToViewportPoint(max).x - camera_->WorldToViewportPoint(min).x;
        // A background behind the camera or of no width cannot be fitted.
        if (span > 1e-6f && std::isfinite(span)) {
            qe::Transform* t = bg->transform();
            // The measured span already includes the current scale, so a repeated call corrects it
            // rather than compounding it: a span of 0.8 gives a factor of 1.375.
            t->SetLocalScale(t->localScale() * (1.1f / span));
        }
    }
}

void CameraScript::FixedUpdate() {
    if (!player) return;
    const float dt = qe::Time::fixedDeltaTime();
    const glm::vec3 p = player->transform()->position() + offset_;
    // The camera stays left of the end; after the finish it moves on only as
    // far as needed to keep a vehicle that rolled on in view.
    const float right = finished ? std::max(endPosition.x, p.x - KeepInView * halfWidth()) : endPosition.x;
    const glm::vec2 target = finished ? glm::vec2(right, endPosition.y + 2.5f) : glm::vec2(std::min(p.x, right), p.y);
    // Each step starts from zero velocity, so only `position_` and `zoom_` carry over. The x and y
    // values SmoothDamp leaves here serve as the speed for the zoom below.
    glm::vec3 velocity{0.0f};
    const glm::vec2 d(target.x - position_.x, target.y - position_.y);
    // Full smoothing time within 3 units of the target, less beyond: at distance 6 it is halved,
    // so a camera far behind catches up faster.
    const float f = std::clamp(3.0f / std::max(glm::length(d), 0.001f), 0.0f, 1.0f);
    position_.x = SmoothDamp(position_.x, target.x, velocity.x, f * smoothTime_.x, dt);
    position_.y = SmoothDamp(position_.y, target.y, velocity.y, finished ? 2.0f : f * smoothTime_.y, dt);

    float zoomTarget;
    // The limited zoom follows the distance to the target, the other one the smoothing speed:
    // offsets of 2 and 0.4 give 1.2, while a speed of 15 gives 1.5.
    if (limitZoom_) zoomTarget = std::clamp((std::abs(d.x) + std::abs(d.y)) * 0.5f, 1.0f, 1.5f);
    else zoomTarget = std::clamp(glm::length(glm::vec2(velocity.x, velocity.y)) / 10.0f, 1.0f, 2.0f);
    zoom_ = SmoothDamp(zoom_, zoomTarget, velocity.z, smoothTime_.z, dt);
    position_.z = zoom_ * offset_.z;

    // Zoom 1 adds no shift. Zoom 1.5 adds half of `offset_.x` and raises the camera by 0.5; the
    // limit is applied again because the sideways shift could carry it past `right`.
    const float z1 = zoom_ - 1.0f;
    transform()->SetPosition({std::min(position_.x + z1 * offset_.x, right),
                              position_.y + (2.0f * z1) * (2.0f * z1) * 0.5f, position_.z});
}

float CameraScript::halfWidth() const {
    const float fov = camera_ ? camera_->fieldOfView : DefaultFieldOfView;
    const float aspect = camera_ ? camera_->aspect() : wide_16_9;
    return std::abs(offset_.z) * std::tan(fov * 0.5f * 0.017453292f) * aspect;
}

void CameraScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, player);
    QE_FIELD(v, endPosition);
    QE_FIELD(v, finished);
}

}  // namespace qx
