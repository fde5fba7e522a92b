#pragma once

namespace qe {

class Scene;

// An engine service driven at fixed points of the frame (physics, rendering,
// input, audio). Created on demand through Engine::GetSubsystem<T>().
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void PollInput() {}
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void AfterPhysicsStep() {}
    virtual void Update() {}
    virtual void UpdateVisibility() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void OnSceneUnloaded(Scene*) {}
    // Lower runs first within each phase.
    virtual int order() const { return 0; }
};

}  // namespace qe
