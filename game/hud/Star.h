#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace qx {

// One star of a level's three: what it asks for (icon and value), whether a
// ride earned it (the filled star, popping in when animated) and whether an
// earlier ride did (the outline).
class Star : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(Star)

    qe::Ref<qe::GameObject> starOutline;
    qe::Ref<qe::GameObject> star;
    qe::Ref<qe::Animator> animator;
    qe::Ref<qe::Graphic> image;
    qe::Ref<qe::Text> text;
    // Criterion icons: content sprite paths, or the HUD's drawn shapes ("hud:flag").
    std::string finishSprite;
    std::string checkpointSprite;
    std::string timeSprite;
    std::string coinsSprite;

    void SetStarState(bool value, bool animate);
    void SetPreviousStarState(bool value);
    void SetFinish(float value);
    void SetCheckpoint(float value);
    void SetTime(float value);
    void SetCoins(int32_t value);

    bool starShown() const { return star && star->activeSelf(); }
    bool outlineShown() const { return starOutline && starOutline->activeSelf(); }

    // The star's pop animation reports its moment of impact to the row.
    void OnAnimationEvent(const qe::AnimationEvent& e) override;
    void Fields(qe::FieldVisitor& v) override;

private:
    void SetIcon(const std::string& sprite);
};

}  // namespace qx
