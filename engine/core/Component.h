#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"

namespace qe {

class GameObject;
class Transform;
class Behaviour;
class Collider2D;
class Joint2D;
struct Collision2D;

// The engine callbacks a component type implements, so the engine calls only
// those that do something (see QE_COMPONENT).
namespace Callback {
enum : uint32_t {
    FixedUpdate = 1u << 0,
    Update = 1u << 1,
    LateUpdate = 1u << 2,
    BecameVisible = 1u << 3,
    BecameInvisible = 1u << 4,
    CollisionEnter = 1u << 5,
    CollisionStay = 1u << 6,
    CollisionExit = 1u << 7,
    TriggerEnter = 1u << 8,
    TriggerStay = 1u << 9,
    TriggerExit = 1u << 10,
    JointBreak = 1u << 11,
    ApplicationPause = 1u << 12,
    All = 0xFFFFFFFFu,
};
}  // namespace Callback

// Something attached to a game object. Lifecycle: Awake once when its object
// is first active in a live scene, OnEnable / OnDisable as it becomes active
// or inactive, OnDestroy when it or its object is destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }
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

    // Callback bits of the callbacks this type overrides; all of them when
    // that is not known (a type without QE_COMPONENT of its own).
    virtual uint32_t OverriddenCallbacks() const { return Callback::All; }
    // Set once the component is attached.
    uint32_t callbacks() const { return callbacks_; }
    bool isBehaviour() const { return isBehaviour_; }
    // Called when the object's transform (or a parent's) or its layer
    // changes, for components that asked with SetNotifiedOfMoves. Must not
    // change transforms.
    virtual void OnPlacementChanged() {}

protected:
    Component() = default;
    Component(const Component& other) : Object(other) {}

protected:
    // Asks for OnTransformChanged; set before the component is attached.
    void SetNotifiedOfMoves() { notifiedOfMoves_ = true; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    friend class Transform;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, kept beside it: asked for on every hot path
    uint32_t callbacks_ = Callback::All;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
    bool isBehaviour_ = false;
    bool notifiedOfMoves_ = false;
};

namespace detail {
// The class that declares the member a pointer-to-member names.
template <class M>
struct DeclaringClass;
template <class C, class R, class... A>
struct DeclaringClass<R (C::*)(A...)> { using type = C; };
template <class C, class R, class... A>
struct DeclaringClass<R (C::*)(A...) noexcept> { using type = C; };

// True unless T's member is Behaviour's own (empty) callback. Overloads and
// anything unusual count as overridden.
#define QE_OVERRIDES(T, member)                                                               \
    [] {                                                                                      \
        if constexpr (requires { &T::member; })                                               \
            return !std::is_same_v<typename ::qe::detail::DeclaringClass<decltype(&T::member)>::type, \
                                   ::qe::Behaviour>;                                          \
        else                                                                                  \
            return true;                                                                      \
    }()

template <class T>
constexpr uint32_t OverriddenCallbacksOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t m = 0;
        if (QE_OVERRIDES(T, FixedUpdate)) m |= Callback::FixedUpdate;
        if (QE_OVERRIDES(T, Update)) m |= Callback::Update;
        if (QE_OVERRIDES(T, LateUpdate)) m |= Callback::LateUpdate;
        if (QE_OVERRIDES(T, OnBecameVisible)) m |= Callback::BecameVisible;
        if (QE_OVERRIDES(T, OnBecameInvisible)) m |= Callback::BecameInvisible;
        if (QE_OVERRIDES(T, OnCollisionEnter2D)) m |= Callback::CollisionEnter;
        if (QE_OVERRIDES(T, OnCollisionStay2D)) m |= Callback::CollisionStay;
        if (QE_OVERRIDES(T, OnCollisionExit2D)) m |= Callback::CollisionExit;
        if (QE_OVERRIDES(T, OnTriggerEnter2D)) m |= Callback::TriggerEnter;
        if (QE_OVERRIDES(T, OnTriggerStay2D)) m |= Callback::TriggerStay;
        if (QE_OVERRIDES(T, OnTriggerExit2D)) m |= Callback::TriggerExit;
        if (QE_OVERRIDES(T, OnJointBreak2D)) m |= Callback::JointBreak;
        if (QE_OVERRIDES(T, OnApplicationPause)) m |= Callback::ApplicationPause;
        return m;
    }
}
#undef QE_OVERRIDES

// Address that stands for a type in component look-ups.
template <class T>
inline constexpr char kTypeKey = 0;
}  // namespace detail

}  // namespace qe

// Declares the standard overrides of a concrete component type. A subclass
// without a QE_COMPONENT of its own gets every callback called.
#define QE_COMPONENT(Type)                                                   \
public:                                                                      \
    static constexpr const char* StaticTypeName() { return #Type; }         \
    const char* TypeName() const override { return #Type; }                  \
    ::qe::Component* CloneComponent() const override { return new Type(*this); } \
    uint32_t OverriddenCallbacks() const override {                          \
        return typeid(*this) == typeid(Type) ? ::qe::detail::OverriddenCallbacksOf<Type>() : ::qe::Callback::All; \
    }
