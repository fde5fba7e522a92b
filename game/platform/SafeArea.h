#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace qx {

// Keeps the chosen edges of a panel inside the screen's safe area.
class SafeArea : public qe::Behaviour {
    QE_COMPONENT(SafeArea)

    bool top = false;
    bool bottom = false;
    bool right = false;
    bool left = false;
    qe::Ref<qe::RectTransform> rectTransform;

    SafeArea() = default;
    SafeArea(const SafeArea& o) : Behaviour(o), top(o.top), bottom(o.bottom), right(o.right), left(o.left) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSafeAreaChanged(glm::vec2 min, glm::vec2 max);
    void Fields(qe::FieldVisitor& v) override;

private:
    int subscription_ = 0;
};

}  // namespace qx
