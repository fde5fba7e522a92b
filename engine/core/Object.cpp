/*
 * Links objects and weak handles through a shared life record, which outlasts the object and tells
 * its handles that it is gone.
 */
#include "engine/core/Object.h"

namespace qe {

namespace detail {
thread_local std::vector<RefBase*>* g_refFixups = nullptr;
}

Object::Object() : life_(std::make_shared<ObjectLife>()) { life_->object = this; }

Object::~Object() {
    life_->alive = false;
    life_->object = nullptr;
}

RefBase::RefBase(Object* object) { Set(object, object, [](Object* o) -> void* { return o; }); }

void RefBase::Set(Object* object, void* typed, CastFn cast) {
    if (!object) { reset(); return; }
    life_ = object->life();
    typed_ = typed;
    cast_ = cast;
}

// Uses the cast stored with the handle to check the new target's type; without a cast the handle
// is cleared.
void RefBase::Retarget(Object* object) {
    if (!object || !cast_) { reset(); return; }
    void* t = cast_(object);
    if (!t) { reset(); return; }
    life_ = object->life();
    typed_ = t;
}

}  // namespace qe
