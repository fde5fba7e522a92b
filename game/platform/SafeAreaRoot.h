#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace qx {

// On a screen canvas's root object: keeps what the canvas shows inside the
// screen's safe area, without changing how its panels are built. Each panel
// below the root is placed within the safe area instead of the whole screen
// (its anchors are mapped into the safe area's anchors; its offsets stay).
// A panel that covers the whole screen (anchors 0 to 1, no offsets) is a
// layer: a backdrop keeps covering the whole screen, and the layer's own
// panels are placed within the safe area. Panels carrying a SafeArea of
// their own follow that instead. Anchors set later by code are taken as the
// panel's new layout and mapped too.
class SafeAreaRoot : public qe::Behaviour {
    QE_COMPONENT(SafeAreaRoot)

    // The safe area as fractions of the screen, as last told.
    glm::vec2 anchorMin{0.0f, 0.0f};
    glm::vec2 anchorMax{1.0f, 1.0f};

    SafeAreaRoot() = default;
    SafeAreaRoot(const SafeAreaRoot& o) : Behaviour(o) {}

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnSafeAreaChanged(glm::vec2 min, glm::vec2 max);

private:
    struct Placed {
        qe::Ref<qe::RectTransform> rect;
        const qe::RectTransform* raw;      // rect's address, taken at the start of each walk
        glm::vec2 layoutMin, layoutMax;    // the anchors the panel was built with
        glm::vec2 appliedMin, appliedMax;  // the anchors given to it
    };
    // Places every panel below the root; `all` redoes panels already placed.
    void Place(bool all);
    void PlaceChildren(qe::Transform* parent, int depth, bool all);
    Placed* Find(const qe::RectTransform* rect);

    std::vector<Placed> placed_;
    size_t findFrom_ = 0;
    int subscription_ = 0;
};

}  // namespace qx
