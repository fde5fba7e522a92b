/*
 * Reads name and tag from the owning object; an unattached component has an empty name and matches
 * no tag.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace qe {

Component::~Component() = default;


const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name : empty;
}

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->tag == tag; }

}  // namespace qe
