#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// The mask over a cup picture that shows how much of a level a ride
// covered. The mask's height follows the progress; the end points get their
// own heights so that an almost finished ride never looks full and a barely
// started one still shows a drop in the cup.
class LevelCupMask : public qe::Behaviour {
    QE_COMPONENT(LevelCupMask)

    static constexpr float progress100 = 1.0f;
    static constexpr float progress99 = 0.99f;
    static constexpr float progress1 = 0.01f;
    static constexpr float progress0 = 0.0f;
    static constexpr float progressDelta = 0.98f;

    float height100 = 64;
    float height99 = 56;
    float height1 = 8;
    float height0 = 0;

    // Sets the height of the object's rect transform (its width is kept).
    void SetProgress(float progress);
    // The mask height for `progress`.
    float HeightFor(float progress) const;

    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
