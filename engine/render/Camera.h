#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Frustum.h"

namespace qe {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Looks along its transform's forward (+z) axis. Screen points are pixels
// from the bottom-left with z the distance from the camera along its forward
// axis; viewport points are 0-1 over the camera's rect.
class Camera final : public Behaviour {
    QE_COMPONENT(Camera)

    Camera() = default;
    Camera(const Camera&) = default;

    bool orthographic = false;
    float orthographicSize = 5.0f;     // half the view height in world units
    float fieldOfView = 60.0f;         // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;                // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 rect{0, 0, 1, 1};        // x, y, width, height in viewport units
    uint32_t cullingMask = 0xffffffffu;
    std::shared_ptr<RenderTexture> targetTexture;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    glm::vec4 pixelRect() const;  // x, y, width, height in pixels of the target

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::FromMatrix(viewProjectionMatrix()); }

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // Draws this camera now (into targetTexture, or the screen), outside the
    // frame's own drawing; does nothing without a renderer.
    void Render();

    // Ray from the camera through a screen point: origin and unit direction.
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

private:
    int targetWidth() const;
    int targetHeight() const;
};

}  // namespace qe
