#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/hud/StarScript.h"

namespace qx {

// The five-star rating input: pressing or dragging over star k highlights
// stars 1 to k; letting go over the stars rates k, sliding off first rates
// nothing.
class StarsScript : public qe::Behaviour {
    QE_COMPONENT(StarsScript)

    qe::Ref<qe::GameObject> parentPanel;
    std::vector<qe::Ref<StarScript>> stars;
    bool entered = false;
    bool done = false;
    int32_t rate = 0;

    void Awake() override;
    void OnPointerEnter(StarScript* star);
    void OnPointerDown(StarScript* star);
    void OnPointerUp(StarScript* star);
    void OnPointerExit(StarScript* star);
    void Fields(qe::FieldVisitor& v) override;

private:
    int IndexOf(const StarScript* star) const;  // 1-based, 0 when not one of ours
    void Highlight(int k);
};

}  // namespace qx
