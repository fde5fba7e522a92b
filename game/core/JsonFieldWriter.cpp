/*
 * Builds the JSON tree in place, with a stack of pointers marking the value being filled. Opening
 * an object, array or element pushes its value, and Slot finds or creates the target below the
 * top.
 */
#include "game/core/JsonFieldWriter.h"

namespace qx {

JsonFieldWriter::JsonFieldWriter() : root_(nlohmann::json::object()) { stack_.push_back(&root_); }

// The member `name` of the current object, or the current list element itself.
nlohmann::json& JsonFieldWriter::Slot(const char* name) {
    nlohmann::json& top = *stack_.back();
    if (!name || !*name) return top;
    // A list element starts as null and becomes an object at its first named member.
    if (!top.is_object()) top = nlohmann::json::object();
    return top[name];
}

bool JsonFieldWriter::BeginObject(const char* name) {
    nlohmann::json& slot = Slot(name);
    slot = nlohmann::json::object();
    stack_.push_back(&slot);
    return true;
}

size_t JsonFieldWriter::BeginArray(const char* name, size_t currentSize) {
    nlohmann::json& slot = Slot(name);
    slot = nlohmann::json::array();
    // Sized in full now, so BeginElement's pointers are not invalidated by later growth.
    for (size_t i = 0; i < currentSize; ++i) slot.push_back(nullptr);
    stack_.push_back(&slot);
    return currentSize;
}

void JsonFieldWriter::BeginElement(size_t index) {
    nlohmann::json& list = *stack_.back();
    nlohmann::json& element = list[index];
    stack_.push_back(&element);
}

}  // namespace qx
