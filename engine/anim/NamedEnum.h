#pragma once
#include <span>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

namespace qe {

template <class E>
struct EnumName {
    E value;
    const char* name;
};

// Visits an enum authored by name; an unknown name keeps the value and warns.
template <class E>
void VisitNamedEnum(FieldVisitor& v, const char* field, E& value, std::span<const EnumName<E>> names) {
    std::string text;
    for (auto& n : names)
        if (n.value == value) text = n.name;
    v.Field(field, text);
    if (!v.IsReading()) return;
    for (auto& n : names)
        if (text == n.name) {
            value = n.value;
            return;
        }
    Log::Warning(std::string("Unknown value \"") + text + "\" of field " + field);
}

}  // namespace qe
