#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace qx {

// The level camera: follows the vehicle from the side and a little ahead with
// critically damped smoothing, zooms out when it lags behind fast motion,
// never passes the level's end and settles above the end after the finish,
// moving on past it only to keep a vehicle that rolled on in view.
// Drives the camera on its own object (adding one if there is none); a mesh
// below it (the sky) is kept one and a tenth screen widths wide.
class CameraScript final : public qe::Behaviour {
    QE_COMPONENT(CameraScript)

    static constexpr bool DefaultOrthographic = false;
    static constexpr float DefaultFieldOfView = 25.0f;
    static constexpr float DefaultFarClipPlane = 280.0f;
    static constexpr glm::vec3 DefaultRotation{5.5f, 349.0f, 359.1f};
    static constexpr glm::vec3 DefaultBackgroundPosition{0.0f, 0.0f, 200.0f};
    static constexpr glm::vec3 DefaultBackgroundScale{5.8f, 5.8f, 1.0f};
    static constexpr float wide_16_9 = 1.7777778f;
    static constexpr float offset_16_9 = 9.9f;

    // Set by the run controller.
    qe::Ref<qe::GameObject> player;
    glm::vec3 endPosition{0.0f};
    bool finished = false;

    // One critically damped smoothing step from `current` toward `target`
    // over `smoothTime`, without a speed limit; updates `velocity`.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

    // Recomputes the follow offset for the camera's aspect ratio (and rescales
    // the background to 1.1 screen widths).
    void UpdateOffset();

    const glm::vec3& offset() const { return offset_; }
    const glm::vec3& position() const { return position_; }
    float zoom() const { return zoom_; }
    bool limitZoom() const { return limitZoom_; }
    qe::Camera* camera() const { return camera_.get(); }
    // Half the width of the view at the followed object's depth.
    float halfWidth() const;
    // After the finish the followed object may drift right of its usual
    // place in the picture by this share of the half width, no further.
    static constexpr float KeepInView = 0.6f;
    // The background's renderer (the first mesh renderer below the camera), if any.
    qe::Renderer* background() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    glm::vec3 offsetBase_{0.0f, 2.1f, -20.1f};
    glm::vec3 offset_{0.0f};
    static constexpr glm::vec3 smoothTime_{0.05f, 0.075f, 0.25f};
    bool limitZoom_ = false;
    glm::vec3 position_{0.0f};
    float zoom_ = 1.0f;
    qe::Ref<qe::Camera> camera_;
};

}  // namespace qx
