#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace qe {

struct Collision2D;
class Collider2D;
class Joint2D;

// A component with an enabled flag and the per-frame callbacks.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool enabledSelf() const override { return enabled_; }
    bool isActiveAndEnabled() const;

    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics callbacks, delivered after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
    virtual void OnJointBreak2D(Joint2D*) {}

    // Coroutines run until they finish, are stopped, or their object is
    // deactivated or destroyed. Disabling the behaviour does not stop them.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();
    size_t runningCoroutineCount() const;

    bool started() const { return started_; }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    friend class Engine;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    int registryIndex_ = -1;
    bool coroutineOwner_ = false;  // in the engine's list of behaviours with coroutines
    std::vector<std::shared_ptr<CoroutineState>> coroutines_;
};

}  // namespace qe
