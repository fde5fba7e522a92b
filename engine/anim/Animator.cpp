/*
 * Plays the states of a controller: a step moves the clock of the current state, writes its tweens
 * to the target objects, raises the events passed and looks for a transition to follow. Parameters
 * are kept as floats in values_, where the setters put them and CheckTransitions reads them.
 * States are entered through Enter, which counts up generation_ so that code calling out to
 * listeners can tell that the state changed meanwhile. In the same way writes_ and
 * valuesGeneration_ show when remembered answers and pointers are stale. Until a state has been
 * entered, Advance has no effect.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace qe {
namespace {
// Has static lifetime because currentStateName returns a reference to it.
const std::string kNoState;
// Enough wraps of a looping state for any sensible frame; a longer step skips events.
constexpr int kMaxLoopsPerStep = 64;
}  // namespace

// Copies the settings alone. Playback state and caches start afresh, which matters because
// leavingValues_ points into the source's own values_ map.
Animator::Animator(const Animator& o)
    : Behaviour(o), controller(o.controller), updateMode(o.updateMode), speed(o.speed),
      keepStateOnDisable(o.keepStateOnDisable) {}

// Dropping the old index first keeps it from being applied to the new controller's states. An
// inactive animator gets its parameters but enters no state here.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    state_ = -1;
    ResetParameters();
    if (controller && isActiveAndEnabled()) Enter(controller->defaultStateIndex(), 0.0f);
}

void Animator::Awake() { ResetParameters(); }

// keepStateOnDisable counts from the second enable on, since the first has no state to keep.
// Without it, every enable restarts the default state and discards parameter values set while
// disabled.
void Animator::OnEnable() {
    if (started_ && keepStateOnDisable) return;
    started_ = true;
    ResetParameters();
    if (controller) Enter(controller->defaultStateIndex(), 0.0f);
}

// Clearing the map destroys the nodes leavingValues_ points to, so valuesGeneration_ must change
// with it; writes_ ends the shortcut in Advance.
void Animator::ResetParameters() {
    ++writes_;
    ++valuesGeneration_;
    values_.clear();
    if (!controller) return;
    for (auto& p : controller->parameters) values_[p.name] = p.defaultValue;
}

// Warns once per name for this animator, as a missing parameter may be asked for in every frame.
bool Animator::Warn(const std::string& name) const {
    if (warned_.insert(name).second)
        Log::Warning("Animator on \"" + (gameObject() ? gameObject()->name : std::string()) + "\": parameter \"" + name +
                     "\" does not exist");
    return false;
}

// Counts as a write even before the caller stores anything, because the caller writes through the
// returned pointer. The const overload leaves writes_ alone, so reading a parameter does not end
// the shortcut in Advance.
float* Animator::Value(const std::string& name) {
    ++writes_;
    auto it = values_.find(name);
    if (it == values_.end()) {
        Warn(name);
        return nullptr;
    }
    return &it->second;
}

const float* Animator::Value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        Warn(name);
        return nullptr;
    }
    return &it->second;
}

void Animator::SetBool(const std::string& n, bool v) { if (float* p = Value(n)) *p = v ? 1.0f : 0.0f; }
bool Animator::GetBool(const std::string& n) const { const float* p = Value(n); return p && *p != 0.0f; }
void Animator::SetFloat(const std::string& n, float v) { if (float* p = Value(n)) *p = v; }
float Animator::GetFloat(const std::string& n) const { const float* p = Value(n); return p ? *p : 0.0f; }
// Stored as a float, so whole numbers are exact up to 16777216 in size.
void Animator::SetInteger(const std::string& n, int v) { if (float* p = Value(n)) *p = static_cast<float>(v); }
int Animator::GetInteger(const std::string& n) const { const float* p = Value(n); return p ? static_cast<int>(*p) : 0; }
// A trigger is a bool that CheckTransitions sets back to false once a transition has used it;
// until then it stays set.
void Animator::SetTrigger(const std::string& n) { SetBool(n, true); }
void Animator::ResetTrigger(const std::string& n) { SetBool(n, false); }
bool Animator::HasParameter(const std::string& n) const { return values_.count(n) != 0; }

// The range test also covers -1, the index that stands for no state.
const AnimatorState* Animator::currentState() const {
    if (!controller || state_ < 0 || state_ >= static_cast<int>(controller->states.size())) return nullptr;
    return &controller->states[static_cast<size_t>(state_)];
}

const std::string& Animator::currentStateName() const {
    const AnimatorState* s = currentState();
    return s ? s->name : kNoState;
}

float Animator::currentStateLength() const {
    const AnimatorState* s = currentState();
    return s ? s->duration() : 0.0f;
}

// Keeps growing in a looping state: 5 seconds into a 2 second loop gives 2.5. A state of zero
// length counts as finished, so exit times up to 1 are met at once.
float Animator::normalizedTime() const {
    float len = currentStateLength();
    if (!currentState()) return 0.0f;
    return len > 0 ? time_ / len : 1.0f;
}

// A normalizedTime of 0.5 in a 2 second state starts at 1 second; negative values start at 0.
// Playing the current state again restarts it.
void Animator::Play(const std::string& name, float normalizedTime) {
    int i = controller ? controller->StateIndex(name) : -1;
    if (i < 0) {
        Log::Warning("Animator on \"" + gameObject()->name + "\": state \"" + name + "\" does not exist");
        return;
    }
    const AnimatorState& s = controller->states[static_cast<size_t>(i)];
    Enter(i, std::max(0.0f, normalizedTime) * s.duration());
}

// An index out of range leaves the animator without a state. Start values are read before Apply
// overwrites those properties, and one is pushed for each tween so that both lists share their
// indices.
void Animator::Enter(int index, float time) {
    state_ = index;
    time_ = time;
    ++generation_;
    startValues_.clear();
    const AnimatorState* s = currentState();
    if (!s) return;
    for (auto& t : s->tweens) {
        glm::vec4 v = t.from;
        if (t.fromCurrent) {
            GameObject* go = t.target.empty() ? gameObject() : nullptr;
            if (!go)
                if (Transform* f = transform()->Find(t.target)) go = f->gameObject();
            PropertyTween::Read(go, t.property, v);
        }
        startValues_.push_back(v);
    }
    Apply();
    // Events at the entry time are raised by the next step.
    pendingEntryEvents_ = true;
}

// A looping state wraps, so time 5 in a length of 2 shows 1; others hold their end values once the
// time passes the length.
void Animator::Apply() {
    const AnimatorState* s = currentState();
    if (!s) return;
    float len = s->duration();
    float local = time_;
    if (s->loop && len > 0) local = std::fmod(time_, len);
    else local = std::min(time_, len);
    for (size_t i = 0; i < s->tweens.size(); ++i) {
        const PropertyTween& t = s->tweens[i];
        // A tween that has not started yet leaves the property to the ones
        // before it that drive the same thing.
        if (local < t.start) {
            // With one tween from 0 to 1 and a second starting at 1 on the same property, the
            // second would overwrite the first at 0.5 if it were not skipped.
            bool earlier = false;
            for (size_t j = 0; j < i; ++j)
                if (s->tweens[j].target == t.target && s->tweens[j].property == t.property) earlier = true;
            if (earlier) continue;
        }
        GameObject* go = gameObject();
        if (!t.target.empty()) {
            Transform* f = transform()->Find(t.target);
            if (!f) {
                // The prefix keeps object names apart from parameter names, which share this set.
                if (warned_.insert("target:" + t.target).second)
                    Log::Warning("Animator on \"" + gameObject()->name + "\": no object \"" + t.target + "\"");
                continue;
            }
            go = f->gameObject();
        }
        PropertyTween::Write(go, t.property, t.ValueAt(local, i < startValues_.size() ? startValues_[i] : t.from));
    }
}

// Returns whether the caller may go on with the same state. The life token outlives this object,
// so it can be tested after a receiver destroys the animator, and the receivers are gathered first
// because a callback may change the component list.
bool Animator::Dispatch(const AnimationEvent& e) {
    auto life = this->life();
    uint64_t generation = generation_;
    std::vector<Ref<Component>> receivers;
    for (auto& c : gameObject()->components())
        if (dynamic_cast<IAnimationEventReceiver*>(c.get()) && c->enabledSelf()) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (r) dynamic_cast<IAnimationEventReceiver*>(r.get())->OnAnimationEvent(e);
    if (life->alive) onEvent.Invoke(e);
    // A receiver may have destroyed, disabled or redirected the animator.
    return life->alive && generation == generation_ && isActiveAndEnabled();
}

// Raises the events in (from, to], so one lying exactly on the border of two steps fires once.
// includeFrom adds the start itself for the first step after an entry, without which an event at
// time 0 would be lost.
void Animator::FireEvents(float from, float to, bool includeFrom) {
    const AnimatorState* s = currentState();
    if (!s || s->events.empty()) return;
    float len = s->duration();
    auto inRange = [&](float t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    // Events in time order within each pass of the state.
    std::vector<const AnimationEvent*> ordered;
    for (auto& e : s->events) ordered.push_back(&e);
    std::stable_sort(ordered.begin(), ordered.end(), [&](auto* a, auto* b) {
        return (a->atEnd ? len : a->time) < (b->atEnd ? len : b->time);
    });
    int passes = 1;
    // For a length of 2 and a step from 1.5 to 4.5 this gives 2 - 0 + 1 = 3 passes, with bases 0,
    // 2 and 4. An event at 0.5 is then out of range at 0.5 and fires at 2.5 and 4.5.
    if (s->loop && len > 0) passes = std::min(kMaxLoopsPerStep, static_cast<int>(std::floor(to / len) - std::floor(from / len)) + 1);
    float base = s->loop && len > 0 ? std::floor(from / len) * len : 0.0f;
    for (int k = 0; k < passes; ++k, base += len) {
        for (auto* e : ordered) {
            // An event placed beyond the length is pulled back to the end: time 3 in a 2 second
            // state fires at 2.
            float t = base + (e->atEnd ? len : std::min(e->time, len));
            if (!inRange(t)) continue;
            // On false the animator or its state may be gone, so nothing here may be touched
            // again.
            if (!Dispatch(*e)) return;
        }
    }
}

// A missing parameter fails every mode, IfNot and NotEqual included. Equals and NotEqual compare
// floats exactly, which suits integer parameters.
bool Animator::ConditionHolds(const AnimatorCondition& c, const float* value) {
    if (!value) return false;
    float v = *value;
    switch (c.mode) {
        case AnimatorConditionMode::If: return v != 0.0f;
        case AnimatorConditionMode::IfNot: return v == 0.0f;
        case AnimatorConditionMode::Greater: return v > c.threshold;
        case AnimatorConditionMode::Less: return v < c.threshold;
        case AnimatorConditionMode::Equals: return v == c.threshold;
        case AnimatorConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

// Follows the first transition in list order that is due, at most one per call. True can also mean
// that an exit listener destroyed or redirected the animator, so callers must check before using
// it further.
bool Animator::CheckTransitions() {
    const AnimatorState* s = currentState();
    if (!s) return false;
    // The transitions that can leave this state at all, in their order; names
    // are compared once per state rather than twice a frame.
    const auto& transitions = controller->transitions;
    if (leavingState_ != s || leavingController_ != controller.get() || leavingCount_ != transitions.size()) {
        leaving_.clear();
        leavingOnTime_ = false;
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& t = transitions[i];
            bool any = t.from == AnimatorTransition::AnyState;
            if (!any && t.from != s->name) continue;
            if (any && t.to == s->name && !t.canTransitionToSelf) continue;
            // With neither an exit time nor a condition there is nothing to set it off, so it is
            // left out.
            if (!t.hasExitTime && t.conditions.empty()) continue;
            leaving_.push_back(i);
            leavingOnTime_ = leavingOnTime_ || t.hasExitTime;
        }
        leavingState_ = s;
        leavingController_ = controller.get();
        leavingCount_ = transitions.size();
        // Any value other than the current one forces the pointer list below to be rebuilt for the
        // new transitions.
        leavingValuesGeneration_ = valuesGeneration_ - 1;
    }
    // Where their conditions' parameters live (map nodes stay put until the
    // parameters are reset), in the order of the conditions.
    if (leavingValuesGeneration_ != valuesGeneration_) {
        leavingValues_.clear();
        for (size_t i : leaving_)
            for (const AnimatorCondition& c : transitions[i].conditions) {
                auto it = values_.find(c.parameter);
                leavingValues_.push_back(it == values_.end() ? nullptr : &it->second);
            }
        leavingValuesGeneration_ = valuesGeneration_;
    }
    // The pointers lie in one flat list: transitions with 2 and 1 conditions use slots 0 to 1 and
    // 2. next moves on before any continue, so a skipped transition does not shift the slots of
    // those after it.
    size_t next = 0;
    for (size_t i : leaving_) {
        const AnimatorTransition& t = transitions[i];
        const float* const* values = leavingValues_.data() + next;
        next += t.conditions.size();
        // Measured in state lengths: 0.5 in a 2 second state waits for 1 second.
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        bool hold = true;
        for (size_t k = 0; hold && k < t.conditions.size(); ++k) hold = ConditionHolds(t.conditions[k], values[k]);
        if (!hold) continue;
        // Triggers are used up before the new state is entered, so the same one cannot fire a
        // second transition from there.
        for (auto& c : t.conditions)
            if (const AnimatorParameter* p = controller->FindParameter(c.parameter); p && p->type == AnimatorParameterType::Trigger) {
                auto [it, added] = values_.try_emplace(c.parameter, 0.0f);
                it->second = 0.0f;
                if (added) ++valuesGeneration_;
            }
        if (t.to == AnimatorTransition::Exit) {
            // Listeners hear of the exit before the default state starts over. If one of them
            // enters a state itself, generation_ differs and its choice stands.
            auto life = this->life();
            uint64_t generation = generation_;
            onStateMachineExit.Invoke();
            if (!life->alive) return true;
            std::vector<Ref<Component>> receivers;
            for (auto& c : gameObject()->components())
                if (dynamic_cast<IAnimationEventReceiver*>(c.get()) && c->enabledSelf()) receivers.emplace_back(c.get());
            for (auto& r : receivers)
                if (r) dynamic_cast<IAnimationEventReceiver*>(r.get())->OnStateMachineExit(this);
            if (!life->alive || generation != generation_) return true;
            Enter(controller->defaultStateIndex(), 0.0f);
        } else {
            Enter(controller->StateIndex(t.to), 0.0f);
        }
        return true;
    }
    return false;
}

// Transitions are tested before the clock moves, so parameters set since the last step act at
// once, and again at the end, so an exit time reached in this step does not wait for the next.
void Animator::Advance(float dt) {
    // Shortcut for a waiting state: with no parameter written and no state entered since, the
    // conditions would give the same answer, so moving the clock is enough. Comparing quietState_
    // with currentState() comes before it is dereferenced.
    if (quietState_ && controller.get() == quietController_ && writes_ == quietWrites_ && generation_ == quietGeneration_ &&
        controller->transitions.size() == quietCount_ && currentState() == quietState_) {
        time_ += std::max(0.0f, dt * speed * quietState_->speed);
        pendingEntryEvents_ = false;
        return;
    }
    quietState_ = nullptr;
    if (!controller || !currentState()) return;
    auto life = this->life();
    const bool left = CheckTransitions();
    if (!life->alive || !currentState()) return;
    const AnimatorState* s = currentState();
    // The parameter takes the place of the clock: 0.25 in a 2 second state shows 0.5 seconds. dt
    // and speed are ignored and no events are raised.
    if (!s->timeParameter.empty()) {
        auto it = values_.find(s->timeParameter);
        float n = it == values_.end() ? 0.0f : it->second;
        time_ = n * s->duration();
        Apply();
        return;
    }
    float from = time_;
    // Clamped so that a negative speed stops the state instead of running it backwards, which
    // FireEvents could not follow.
    time_ += std::max(0.0f, dt * speed * s->speed);
    // A state that only waits (no tweens, no events, no way out that depends
    // on time) gives the second look at its transitions the first one's
    // answer: nothing ran in between that could change a condition.
    if (!left && s->tweens.empty() && s->events.empty() && leavingState_ == s && !leavingOnTime_) {
        // After a transition the new state's conditions have not been looked at yet, which is why
        // left rules this path out.
        pendingEntryEvents_ = false;
        quietState_ = s;
        quietController_ = controller.get();
        quietCount_ = controller->transitions.size();
        quietWrites_ = writes_;
        quietGeneration_ = generation_;
        return;
    }
    Apply();
    bool includeFrom = pendingEntryEvents_;
    pendingEntryEvents_ = false;
    uint64_t generation = generation_;
    FireEvents(from, time_, includeFrom);
    // A receiver may have entered another state, whose transitions then wait for the next step.
    if (!life->alive || generation != generation_ || !isActiveAndEnabled()) return;
    CheckTransitions();
}

void Animator::Update() {
    Advance(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// The controller is stored as its content path. Reading replaces it without entering a state;
// OnEnable does that.
void Animator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    std::string path = controller ? controller->contentPath : std::string();
    v.AssetField("controller", path);
    if (v.IsReading()) controller = path.empty() ? nullptr : AnimatorController::Load(path);
    QE_FIELD(v, updateMode);
    QE_FIELD(v, speed);
    QE_FIELD(v, keepStateOnDisable);
}

QE_REGISTER_COMPONENT(Animator);

}  // namespace qe
