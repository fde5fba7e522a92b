#pragma once

namespace qe {

class Animator;
struct AnimationEvent;

// A component on an animator's object that acts on its animation events.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
    // The animator took a transition to "Exit" (it then restarts at its default state).
    virtual void OnStateMachineExit(Animator*) {}
};

}  // namespace qe
