/*
 * Awake empties the object, instantiates the template under it at the local origin with unit
 * scale, and copies the template's size when both have a RectTransform.
 */
#include "game/props/NestedTemplateScript.h"

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace qx {

QE_REGISTER_COMPONENT(NestedTemplateScript);

void NestedTemplateScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    VisitField(v, "template", templateRef);
}

void NestedTemplateScript::Awake() {
    // Deepest first.
    std::function<void(qe::Transform*)> clear = [&](qe::Transform* t) {
        // The loop relies on DestroyImmediate taking the child out of the list at once; with a
        // delayed removal the count would never reach zero.
        while (t->childCount() > 0) {
            qe::Transform* child = t->GetChild(t->childCount() - 1);
            clear(child);
            child->gameObject()->SetActive(false);
            qe::DestroyImmediate(child->gameObject());
        }
    };
    // Clearing comes before the template check, so without a template the object ends up empty.
    clear(transform());
    qe::GameObject* tpl = templateRef.get();
    if (!tpl) return;
    qe::GameObject* copy = qe::Instantiate(tpl, transform());
    if (!copy) return;
    copy->transform()->SetLocalPosition({0, 0, 0});
    copy->transform()->SetLocalScale({1, 1, 1});
    instance_ = copy;
    auto* own = GetComponent<qe::RectTransform>();
    auto* theirs = copy->GetComponent<qe::RectTransform>();
    if (own && theirs) own->sizeDelta = theirs->sizeDelta;
}

}  // namespace qx
