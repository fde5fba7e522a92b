#pragma once
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace qe {

class GameObject;
class Transform;

// Something attached to a game object. Lifecycle: Awake once when its object
// is first active in a live scene, OnEnable / OnDisable as it becomes active
// or inactive, OnDestroy when it or its object is destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Type name used by content documents and the registry.
    virtual const char* TypeName() const = 0;
    // Copy for Instantiate; handles in the copy are re-pointed by the caller.
    virtual Component* CloneComponent() const = 0;
    // Authored fields; the base lists none.
    virtual void Fields(FieldVisitor&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Enabled for behaviours, always true for plain components.
    virtual bool enabledSelf() const { return true; }
    bool awoken() const { return awoken_; }

protected:
    Component() = default;
    Component(const Component& other) : Object(other) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
};

}  // namespace qe

// Declares the standard overrides of a concrete component type.
#define QE_COMPONENT(Type)                                                   \
public:                                                                      \
    static constexpr const char* StaticTypeName() { return #Type; }         \
    const char* TypeName() const override { return #Type; }                  \
    ::qe::Component* CloneComponent() const override { return new Type(*this); }
