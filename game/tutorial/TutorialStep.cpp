/*
 * Turns a step's offset and size, given in its own units, into a place and width in screen pixels.
 * Both results need the nearest canvas above the step, which is looked up once and then kept. Only
 * the ScreenSpaceOverlay mode is converted; otherwise an error is logged and an unconverted value
 * comes back.
 */
#include "game/tutorial/TutorialStep.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace qx {

QE_REGISTER_COMPONENT(TutorialStep);

void TutorialStep::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, offset);
    QE_FIELD(v, size);
    QE_FIELD(v, textKey);
}

void TutorialStep::Awake() { FindCanvas(); }

// Walks up from the step's own object and keeps the first canvas met. A failed search is not
// remembered, so the next call tries again.
qe::Canvas* TutorialStep::FindCanvas() {
    if (!canvas)
        for (qe::Transform* t = transform(); t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<qe::Canvas>()) {
                canvas = c;
                break;
            }
    return canvas.get();
}

namespace {
const char* ModeName(qe::RenderMode mode) {
    return mode == qe::RenderMode::ScreenSpaceCamera ? "ScreenSpaceCamera" : "ScreenSpaceOverlay";
}
}  // namespace

// UI objects live in canvas units; the screen point is the centre of the
// step's rectangle on screen, moved by the offset in the step's own units.
glm::vec3 TutorialStep::screenPoint() {
    qe::Canvas* c = FindCanvas();
    auto* rect = gameObject()->GetComponent<qe::RectTransform>();
    if (!c || !rect || c->renderMode != qe::RenderMode::ScreenSpaceOverlay) {
        qe::Log::Error(std::string("No support for mode: ") + (c ? ModeName(c->renderMode) : "none"));
        return transform()->position();
    }
    // With a lossy scale of 1 and a canvas factor of 2, an offset of 10 moves the point by 20
    // pixels. The offset's z plays no part here.
    glm::vec3 scale = transform()->lossyScale() * c->scaleFactor();
    glm::vec2 centre = rect->screenRect().center();
    return {centre.x + offset.x * scale.x, centre.y + offset.y * scale.y, 0.0f};
}

float TutorialStep::screenSize() {
    qe::Canvas* c = FindCanvas();
    if (!c || c->renderMode != qe::RenderMode::ScreenSpaceOverlay) {
        qe::Log::Error(std::string("No support for mode: ") + (c ? ModeName(c->renderMode) : "none"));
        return size;
    }
    // Only the x scale counts, as the result is a width: size 100 at scale 1 and factor 2 gives
    // 200.
    return size * transform()->lossyScale().x * c->scaleFactor();
}

}  // namespace qx
