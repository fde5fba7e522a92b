#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace qe {

glm::vec2 TransformPoint2D(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
    glm::vec2 d = value - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    glm::vec2 d = value - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    glm::vec2 p = parentRect().size();
    sizeDelta[axis] = size - p[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const RectTransform* r = this; r; r = r->parentRectTransform())
        if (auto* c = r->GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
// A canvas with no canvas above it covers the screen.
Canvas* DrivingCanvas(const RectTransform* r) {
    auto* c = r->GetComponent<Canvas>();
    if (!c) return nullptr;
    RectTransform* p = r->parentRectTransform();
    return (p && p->rootCanvas()) ? nullptr : c;
}
}  // namespace

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    return Rect{{0, 0}, Canvas::ScreenSize()};
}

Rect RectTransform::rect() const {
    if (Canvas* c = DrivingCanvas(this)) return Rect{{0, 0}, Canvas::ScreenSize() / c->scaleFactor()};
    Rect p = parentRect();
    glm::vec2 a0 = p.min + anchorMin * p.size();
    glm::vec2 a1 = p.min + anchorMax * p.size();
    glm::vec2 size = (a1 - a0) + sizeDelta;
    return Rect{-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

glm::mat3 RectTransform::localToParent(const Rect& p) const {
    glm::vec2 a0 = p.min + anchorMin * p.size();
    glm::vec2 a1 = p.min + anchorMax * p.size();
    glm::vec2 pos = a0 + (a1 - a0) * pivot + anchoredPosition;
    float angle = glm::radians(transform()->localEulerAngles().z);
    glm::vec3 s = transform()->localScale();
    float c = std::cos(angle), sn = std::sin(angle);
    // Column-major: translate * rotate * scale.
    return glm::mat3(glm::vec3(c * s.x, sn * s.x, 0), glm::vec3(-sn * s.y, c * s.y, 0), glm::vec3(pos, 1));
}

glm::mat3 RectTransform::localToScreen() const {
    if (Canvas* c = DrivingCanvas(this)) {
        float f = c->scaleFactor();
        return glm::mat3(glm::vec3(f, 0, 0), glm::vec3(0, f, 0), glm::vec3(0, 0, 1));
    }
    if (RectTransform* p = parentRectTransform()) return p->localToScreen() * localToParent(p->rect());
    return localToParent(parentRect());
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
    Rect r = rect();
    glm::mat3 m = localToScreen();
    out[0] = TransformPoint2D(m, r.min);
    out[1] = TransformPoint2D(m, {r.min.x, r.max.y});
    out[2] = TransformPoint2D(m, r.max);
    out[3] = TransformPoint2D(m, {r.max.x, r.min.y});
}

Rect RectTransform::screenRect() const {
    glm::vec2 c[4];
    GetScreenCorners(c);
    Rect r{c[0], c[0]};
    for (auto& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    glm::mat3 m = localToScreen();
    if (std::abs(glm::determinant(m)) < 1e-12f) return glm::vec2(1e30f);
    return TransformPoint2D(glm::inverse(m), screenPoint);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    return rect().Contains(ScreenToLocal(screenPoint));
}

void RectTransform::Fields(FieldVisitor& v) {
    QE_FIELD(v, anchorMin);
    QE_FIELD(v, anchorMax);
    QE_FIELD(v, pivot);
    QE_FIELD(v, anchoredPosition);
    QE_FIELD(v, sizeDelta);
}

QE_REGISTER_COMPONENT(RectTransform);

}  // namespace qe
