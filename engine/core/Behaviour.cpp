/*
 * Switches a behaviour on and off and starts and stops its coroutines. Stopping only marks the
 * shared CoroutineState; entries stay in coroutines_, so counting has to skip the finished and
 * stopped ones.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace qe {

Behaviour::~Behaviour() {
    // Coroutine handles may keep a state alive after its owner is gone.
    for (auto& c : coroutines_) c->stopped = true;
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake or on an inactive object only the flag changes.
    if (!gameObject() || !gameObject()->activeInHierarchy() || !awoken()) return;
    if (value) {
        Engine::Get().OnComponentAttached(this);
    } else if (enableCalled_) {
        // Cleared first, so disabling again from inside OnDisable can't call it twice.
        enableCalled_ = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the object \"" + name() + "\" is inactive");
        return {};
    }
    auto state = std::make_shared<CoroutineState>();
    state->root = std::move(routine);
    state->owner = this;
    // Listed before Begin, so code run there can already stop it.
    coroutines_.push_back(state);
    Engine::Get().NoteCoroutineOwner(this);
    state->Begin();
    return Coroutine(state);
}

void Behaviour::StopCoroutine(const Coroutine& coroutine) {
    auto s = coroutine.state();
    if (s && s->owner == this) s->stopped = true;
}

void Behaviour::StopAllCoroutines() {
    for (auto& c : coroutines_) c->stopped = true;
}

size_t Behaviour::runningCoroutineCount() const {
    size_t n = 0;
    for (auto& c : coroutines_)
        if (!c->finished && !c->stopped) ++n;
    return n;
}

}  // namespace qe
