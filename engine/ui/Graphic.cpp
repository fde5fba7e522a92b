/*
 * Common base of what canvases draw: it ensures a rectangle exists, answers hit tests through it
 * and builds quads for derived classes. Its constructors and destructor drop the cached graphics,
 * so a canvas doesn't work from an outdated list.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace qe {

// Rectangles cache the graphics of their objects.
Graphic::Graphic() { RectTransform::PartsChanged(); }
// The tint is not copied, so a copy starts untinted whatever state its source was in.
Graphic::Graphic(const Graphic& o) : Behaviour(o), color(o.color), raycastTarget(o.raycastTarget), material(o.material) {
    RectTransform::PartsChanged();
}
Graphic::~Graphic() { RectTransform::PartsChanged(); }

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// Null while the object has no rectangle.
Canvas* Graphic::canvas() const {
    auto* r = rectTransform();
    return r ? r->rootCanvas() : nullptr;
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
    auto* r = rectTransform();
    return r && r->ContainsScreenPoint(screenPoint);
}

void Graphic::EmitQuad(DrawList& list, const glm::mat3& m, glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB,
                       glm::vec4 c, uint32_t texture) {
    // Empty or inverted rectangles add nothing, so callers may pass collapsed pieces.
    if (b.x <= a.x || b.y <= a.y) return;
    DrawQuad q;
    // Corners and uvs go round in the same order: (0, 0) to (10, 20) gives (0, 0), (0, 20), (10,
    // 20), (10, 0).
    q.corners[0] = TransformPoint2D(m, a);
    q.corners[1] = TransformPoint2D(m, {a.x, b.y});
    q.corners[2] = TransformPoint2D(m, b);
    q.corners[3] = TransformPoint2D(m, {b.x, a.y});
    q.uvs[0] = uvA;
    q.uvs[1] = {uvA.x, uvB.y};
    q.uvs[2] = uvB;
    q.uvs[3] = {uvB.x, uvA.y};
    q.color = c;
    q.texture = texture;
    list.items.emplace_back(q);
}

void Graphic::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, color);
    QE_FIELD(v, raycastTarget);
    QE_FIELD(v, material);
}

}  // namespace qe
