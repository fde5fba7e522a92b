#pragma once
#include <memory>
#include <type_traits>
#include <vector>

namespace qe {

class Object;

// Shared between an object and every handle to it; `alive` turns false when
// the object is destroyed, so handles never dangle.
struct ObjectLife {
    Object* object = nullptr;
    bool alive = true;
};

// Base of everything that lives in a scene (game objects and components).
class Object {
public:
    virtual ~Object();
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    Object();
    // A copy is a new object with a life of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }

private:
    friend class Engine;
    friend class GameObject;
    void MarkDead() { life_->alive = false; }
    std::shared_ptr<ObjectLife> life_;
};

class RefBase;
namespace detail {
// While an Instantiate copies components, every copied handle is recorded so it
// can be pointed at the copy of its target afterwards.
extern thread_local std::vector<RefBase*>* g_refFixups;
}  // namespace detail

// Untyped weak handle.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* object);
    RefBase(const RefBase& other) : life_(other.life_), typed_(other.typed_), cast_(other.cast_) {
        if (detail::g_refFixups) detail::g_refFixups->push_back(this);
    }
    RefBase(RefBase&& other) noexcept = default;
    RefBase& operator=(const RefBase& other) = default;
    RefBase& operator=(RefBase&& other) noexcept = default;

    Object* object() const { return life_ && life_->alive ? life_->object : nullptr; }
    bool alive() const { return life_ && life_->alive; }
    explicit operator bool() const { return alive(); }
    // True when a target was ever set, even if it has since died.
    bool assigned() const { return life_ != nullptr; }
    void reset() { life_.reset(); typed_ = nullptr; }  // keeps the type
    // Points the handle at another object; an object of the wrong type clears it.
    void Retarget(Object* object);

protected:
    using CastFn = void* (*)(Object*);
    void Set(Object* object, void* typed, CastFn cast);
    void* typed() const { return alive() ? typed_ : nullptr; }

    std::shared_ptr<ObjectLife> life_;
    void* typed_ = nullptr;
    CastFn cast_ = nullptr;
};

// Weak handle to an object of type T that knows when its target died.
template <class T>
class Ref : public RefBase {
public:
    Ref() { cast_ = &Cast; }
    Ref(std::nullptr_t) { cast_ = &Cast; }
    Ref(T* target) { cast_ = &Cast; Assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) { cast_ = &Cast; Assign(other.get()); }

    Ref& operator=(T* target) { Assign(target); return *this; }
    Ref& operator=(std::nullptr_t) { reset(); return *this; }

    T* get() const { return static_cast<T*>(typed()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return alive(); }

    static void* Cast(Object* o) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<void*>(dynamic_cast<T*>(o));
        else return static_cast<void*>(dynamic_cast<T*>(o));
    }

private:
    void Assign(T* target) {
            if (!target) { reset(); return; }
        Object* o;
        if constexpr (std::is_base_of_v<Object, T>) o = static_cast<Object*>(target);
        else o = dynamic_cast<Object*>(target);
        Set(o, static_cast<void*>(target), &Cast);
    }
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.get() == b.get(); }
template <class T, class U>
bool operator==(const Ref<T>& a, U* b) { return a.get() == b; }

}  // namespace qe
