#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// Stands for a copy of another template inside a template: when created it
// replaces whatever it holds with a fresh copy and takes the copy's size.
class NestedTemplateScript final : public qe::Behaviour {
    QE_COMPONENT(NestedTemplateScript)

    // Authored as "template".
    qe::PrefabRef templateRef;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;

    qe::GameObject* instance() const { return instance_.get(); }

private:
    qe::Ref<qe::GameObject> instance_;
};

}  // namespace qx
