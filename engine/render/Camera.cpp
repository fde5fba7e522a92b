/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * World-to-screen conversions and their inverses pass through viewport space. In all of them z is
 * the distance along the camera's forward axis, not clip depth, which is what lets a point be
 * converted back. Sizes come from targetTexture when one is set, otherwise from the screen.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace qe {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

void Camera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, orthographic);
    QE_FIELD(v, orthographicSize);
    QE_FIELD(v, fieldOfView);
    QE_FIELD(v, nearClipPlane);
    QE_FIELD(v, farClipPlane);
    QE_FIELD(v, depth);
    QE_FIELD(v, clearFlags);
    QE_FIELD(v, backgroundColor);
    QE_FIELD(v, rect);
    // The mask is visited as a signed integer and cast back, so all 32 bits survive: the default
    // 0xffffffff is visited as -1.
    int32_t mask = static_cast<int32_t>(cullingMask);
    VisitField(v, "cullingMask", mask);
    cullingMask = static_cast<uint32_t>(mask);
}

void Camera::OnEnable() {
    auto& list = Cameras();
    // The check keeps one entry per camera even if this runs twice without a disable between.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Cameras(), this); }

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

glm::vec4 Camera::pixelRect() const {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    // With rect {0.5, 0, 0.5, 1} on an 800x600 target this gives {400, 0, 400, 600}.
    return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}
// Rounds to the nearest pixel and stays at least 1, so aspect() cannot divide by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(pixelRect().z + 0.5f)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(pixelRect().w + 0.5f)); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // The transform's scale is left out, so distances in camera space stay in world units.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(m);
}

glm::mat4 Camera::projectionMatrix() const {
    // Guards the projection's divisions: near 0 and far 0 become 0.0001 and 0.0011.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 cam = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * cam;
    // Keeps a point level with the camera from dividing by zero. Behind a perspective camera w is
    // negative, which mirrors x and y, so callers must check the returned z.
    float w = orthographic ? 1.0f : (std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w);
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    glm::vec3 cam;
    if (orthographic) {
        cam = {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
    } else {
        // Half the view height at distance z is z * t: at 60 degrees and z = 10 about 5.77, where
        // viewport y = 1 lands.
        float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        cam = {nx * vp.z * t * aspect(), ny * vp.z * t, vp.z};
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(cam, 1.0f));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    glm::vec4 r = pixelRect();
    return {(s.x - r.x) / std::max(r.z, 1.0f), (s.y - r.y) / std::max(r.w, 1.0f), s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::Render() {
    if (Engine* e = Engine::current())
        if (auto* r = e->FindSubsystem<RenderSystem>()) r->RenderCamera(*this);
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
    // Two depths one unit apart give the direction for both projections: parallel rays when
    // orthographic, spreading ones in perspective.
    glm::vec3 a = ScreenToWorldPoint({screen, nearClipPlane});
    glm::vec3 b = ScreenToWorldPoint({screen, nearClipPlane + 1.0f});
    origin = a;
    direction = glm::normalize(b - a);
}

}  // namespace qe

QE_REGISTER_COMPONENT(qe::Camera);
