#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace qx {

class Tip;
class Tutorial;
class TutorialStep;

// Guides new players: dims the screen except for a hole over the control to
// use next, points an arrow at it and shows a tip. One per scene with
// tutorials; Trigger() asks the scene's tutorials, highest priority first,
// which step to show, and swaps steps with the exit and enter animations.
class Instructor final : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(Instructor)

    qe::Ref<qe::GameObject> overlay;          // the dimming layer
    qe::Ref<qe::RectTransform> clearMask;     // the hole
    qe::Ref<qe::RectTransform> arrowPosition; // the arrow's anchor, placed at the hole
    qe::Ref<qe::RectTransform> arrowOffset;   // the arrow, shifted to the hole's rim
    qe::Ref<Tip> tip;
    qe::Ref<qe::Canvas> canvas;               // enabled while a step is shown
    qe::Ref<qe::Animator> animator;           // triggers "Enter" and "Exit"

    ~Instructor() override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(qe::FieldVisitor& v) override;
    void OnAnimationEvent(const qe::AnimationEvent& e) override;

    // Re-evaluates the scene's tutorials; nothing without an instructor.
    static void Trigger();
    // Whether the scene's instructor shows `step` (without one: only for none).
    static bool IsActive(const TutorialStep* step);
    // The player has completed the tutorial's number of levels.
    static bool IsTutorialCompleted();
    // The scene's instructor, if any.
    static Instructor* current();

    void OnAnimationExit();
    TutorialStep* lastStepShown() const;

private:
    void CollectTutorials();
    qe::Routine Evaluate();
    TutorialStep* AskTutorials();
    void Place(TutorialStep& step);

    std::vector<qe::Ref<Tutorial>> tutorials;
    qe::Ref<TutorialStep> lastStep;
    bool hasLastStep = false;
    bool animationExited = false;
    bool exiting = false;       // the exit animation was started and has not ended
    uint64_t evaluations = 0;   // evaluations started; the newest one wins
    bool inFlight = false;      // the newest evaluation has not finished
    qe::Ref<TutorialStep> pendingStep;  // and the step it is bringing in
};

}  // namespace qx
