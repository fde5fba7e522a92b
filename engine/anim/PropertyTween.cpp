/*
 * Computes a tween's value at a given time and moves such values between a vec4 and the components
 * of an object. Read and Write use the same layout, with single numbers in x, so a value that was
 * read can serve as the start of a tween and be written back. Both look up the components on every
 * call and keep no state, and both return false when the object is null or has nothing that
 * carries the property.
 */
#include "engine/anim/PropertyTween.h"

#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace qe {
namespace {
constexpr struct {
    AnimatedProperty property;
    const char* name;
} kNames[] = {
    {AnimatedProperty::Position, "position"}, {AnimatedProperty::Scale, "scale"}, {AnimatedProperty::Rotation, "rotation"},
    {AnimatedProperty::Alpha, "alpha"},       {AnimatedProperty::Color, "color"}, {AnimatedProperty::Fill, "fill"},
};
}  // namespace

const char* AnimatedPropertyName(AnimatedProperty p) {
    for (auto& n : kNames)
        if (n.property == p) return n.name;
    return "position";
}

void VisitField(FieldVisitor& v, const char* name, AnimatedProperty& property) {
    std::string text = AnimatedPropertyName(property);
    v.Field(name, text);
    if (!v.IsReading()) return;
    for (auto& n : kNames)
        if (text == n.name) {
            property = n.property;
            return;
        }
    Log::Warning("Unknown animated property \"" + text + "\"");
}

// The start value comes from the caller, and `from` is not looked at here, so a tween with
// `fromCurrent` can pass the value captured on entry. With start 1, duration 2 and InQuad, time 2
// gives t = 0.5 and k = 0.25, so a move from 0 to 8 stands at 2.
glm::vec4 PropertyTween::ValueAt(float time, const glm::vec4& startValue) const {
    // A tween without a duration would divide by zero; it jumps to its end value at `start`
    // instead.
    float t = duration > 0 ? (time - start) / duration : (time >= start ? 1.0f : 0.0f);
    float k = Ease(easing, t);
    // k may go below 0 or above 1 with the Back and Elastic curves, so the value can overshoot
    // either end, colours and alpha included.
    return startValue + (to - startValue) * k;
}

bool PropertyTween::Read(GameObject* go, AnimatedProperty property, glm::vec4& out) {
    if (!go) return false;
    Transform* t = go->transform();
    switch (property) {
        case AnimatedProperty::Position:
            // UI rectangles are placed by their anchored position; z is passed along for
            // information, as Write sets just x and y on them.
            if (auto* r = go->GetComponent<RectTransform>()) out = glm::vec4(r->anchoredPosition, t->localPosition().z, 0);
            else out = glm::vec4(t->localPosition(), 0);
            return true;
        case AnimatedProperty::Scale: out = glm::vec4(t->localScale(), 0); return true;
        case AnimatedProperty::Rotation: out = glm::vec4(t->localEulerAngles().z, 0, 0, 0); return true;
        // The same order of preference as in Write: canvas group, then graphic, then sprite. If
        // the two differed, a tween would start from a value that it does not drive.
        case AnimatedProperty::Alpha:
            if (auto* g = go->GetComponent<CanvasGroup>()) { out = glm::vec4(g->alpha, 0, 0, 0); return true; }
            if (auto* g = go->GetComponent<Graphic>()) { out = glm::vec4(g->color.a, 0, 0, 0); return true; }
            if (auto* r = go->GetComponent<SpriteRenderer>()) { out = glm::vec4(r->color.a, 0, 0, 0); return true; }
            return false;
        case AnimatedProperty::Color:
            // Reads a single graphic although Write colours all of them, so graphics that differ
            // in colour take on a common one once a tween starts from here.
            if (auto* g = go->GetComponent<Graphic>()) { out = g->color; return true; }
            return false;
        case AnimatedProperty::Fill:
            if (auto* i = go->GetComponent<Image>()) { out = glm::vec4(i->fillAmount, 0, 0, 0); return true; }
            return false;
    }
    return false;
}

bool PropertyTween::Write(GameObject* go, AnimatedProperty property, const glm::vec4& v) {
    if (!go) return false;
    Transform* t = go->transform();
    switch (property) {
        case AnimatedProperty::Position:
            if (auto* r = go->GetComponent<RectTransform>()) r->anchoredPosition = glm::vec2(v);
            else t->SetLocalPosition(glm::vec3(v));
            return true;
        case AnimatedProperty::Scale: t->SetLocalScale(glm::vec3(v)); return true;
        case AnimatedProperty::Rotation: {
            // Only z is animated; x and y are read back first so that the write keeps them.
            glm::vec3 e = t->localEulerAngles();
            t->SetLocalEulerAngles({e.x, e.y, v.x});
            return true;
        }
        case AnimatedProperty::Alpha: {
            // A canvas group takes the whole change, and the graphics beside it keep their own
            // alpha; fading both would multiply the two.
            if (auto* g = go->GetComponent<CanvasGroup>()) { g->alpha = v.x; return true; }
            auto graphics = go->GetComponents<Graphic>();
            for (Graphic* g : graphics) g->color.a = v.x;
            // World sprites fade too.
            if (graphics.empty())
                if (auto* r = go->GetComponent<SpriteRenderer>()) { r->color.a = v.x; return true; }
            return !graphics.empty();
        }
        case AnimatedProperty::Color: {
            auto graphics = go->GetComponents<Graphic>();
            for (Graphic* g : graphics) g->color = v;
            return !graphics.empty();
        }
        case AnimatedProperty::Fill:
            if (auto* i = go->GetComponent<Image>()) { i->fillAmount = v.x; return true; }
            return false;
    }
    return false;
}

}  // namespace qe
