#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvent.h"

namespace qx {

// A rewarded-advert button: follows its placement's state (ready, loading,
// not available), shows the advert when clicked and reports whether it was
// watched to the end.
class WatchAdButton : public qe::Behaviour {
    QE_COMPONENT(WatchAdButton)

    // Carries whether the advert was watched to the end.
    using AdShown = qe::UiEvent<bool>;

    std::string placement;
    AdShown onAdShown;
    qe::Ref<qe::Animator> statusAnimator;
    qe::Ref<qe::Button> button;
    qe::Ref<qe::GameObject> bubble;

    WatchAdButton() = default;
    WatchAdButton(const WatchAdButton&) = default;

    void OnEnable() override;
    void Update() override;
    void CheckState();
    void OnClick();
    void Hide();
    void Reset();
    void Fields(qe::FieldVisitor& v) override;

private:
    void Apply(const char* trigger, bool clickable);
};

}  // namespace qx
