#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace qx {

// The instructor's tip bubble; its animator's bool "Hide" fades it out.
class Tip : public qe::Behaviour {
    QE_COMPONENT(Tip)

    static constexpr const char* HIDE = "Hide";

    qe::Ref<qe::Animator> animator;
    qe::Ref<qe::Text> text;

    void OnEnable() override;
    void Fields(qe::FieldVisitor& v) override;

    void Show(const std::string& message);
    void Hide();
    void SetActive(bool active, const std::string& message);
};

}  // namespace qx
