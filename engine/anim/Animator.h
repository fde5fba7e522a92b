#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UiEvent.h"

namespace qe {

// Plays an animator controller on its object: keeps the parameter values,
// advances the current state every frame, applies its tweens, raises its
// events and takes the first transition whose conditions hold.
//
// Events go to `onEvent` and to every enabled IAnimationEventReceiver on the
// animator's object. A transition to "Exit" raises `onStateMachineExit`
// (and OnStateMachineExit on receivers), then restarts at the default state.
// Enabling the animator restarts it at the default state with the default
// parameter values, unless `keepStateOnDisable` is set.
class Animator final : public Behaviour {
    QE_COMPONENT(Animator)

    enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

    std::shared_ptr<AnimatorController> controller;
    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1.0f;
    bool keepStateOnDisable = false;

    UiEvent<const AnimationEvent&> onEvent;
    UiEvent<> onStateMachineExit;

    Animator() = default;
    Animator(const Animator& o);

    void SetController(std::shared_ptr<AnimatorController> c);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    // Jumps to a state at a normalized time (0 start, 1 end) and applies its pose at once.
    void Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& currentStateName() const;
    bool IsInState(const std::string& name) const { return currentState() && currentState()->name == name; }
    // Seconds of the current state (0 without one).
    float currentStateLength() const;
    // Time in the current state over its length; grows past 1 for looping states.
    float normalizedTime() const;

    // Advances by `dt` seconds (called each frame with the update mode's frame time).
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    const AnimatorState* currentState() const;
    void ResetParameters();
    void Enter(int stateIndex, float time);
    void Apply();
    void FireEvents(float from, float to, bool includeFrom);
    bool Dispatch(const AnimationEvent& e);
    bool CheckTransitions();
    static bool ConditionHolds(const AnimatorCondition& c, const float* value);
    bool Warn(const std::string& name) const;
    float* Value(const std::string& name);
    const float* Value(const std::string& name) const;

    std::map<std::string, float> values_;
    // Indices of the transitions that can leave `leavingState_`.
    std::vector<size_t> leaving_;
    const AnimatorState* leavingState_ = nullptr;
    const AnimatorController* leavingController_ = nullptr;
    size_t leavingCount_ = 0;
    bool leavingOnTime_ = false;  // one of them waits for an exit time
    // Their conditions' parameter values, valid while the generations match.
    std::vector<const float*> leavingValues_;
    uint64_t valuesGeneration_ = 0, leavingValuesGeneration_ = 0;
    // Parameter writes so far. A state that only waits, checked with no way
    // out, stays so until a parameter is written or another state entered:
    // until then a step only moves the time on.
    uint64_t writes_ = 0;
    const AnimatorState* quietState_ = nullptr;
    const AnimatorController* quietController_ = nullptr;
    size_t quietCount_ = 0;
    uint64_t quietWrites_ = 0, quietGeneration_ = 0;
    int state_ = -1;
    float time_ = 0.0f;                    // seconds into the current state
    std::vector<glm::vec4> startValues_;   // per tween, for `fromCurrent`
    uint64_t generation_ = 0;              // bumped on every state entry
    bool pendingEntryEvents_ = false;
    bool started_ = false;
    mutable std::set<std::string> warned_;
};

}  // namespace qe
