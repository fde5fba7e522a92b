/*
 * Reads, writes and names parameter types through one table, so that authored content and messages
 * use the same words.
 */
#include "engine/anim/AnimatorParameter.h"

#include "engine/anim/NamedEnum.h"

namespace qe {
namespace {
constexpr EnumName<AnimatorParameterType> kNames[] = {
    {AnimatorParameterType::Float, "Float"},
    {AnimatorParameterType::Int, "Int"},
    {AnimatorParameterType::Bool, "Bool"},
    {AnimatorParameterType::Trigger, "Trigger"},
};
}  // namespace

const char* AnimatorParameterTypeName(AnimatorParameterType t) {
    for (auto& n : kNames)
        if (n.value == t) return n.name;
    // Reached just by a value outside the enum, since the table covers its four members.
    return "Bool";
}

void VisitField(FieldVisitor& v, const char* name, AnimatorParameterType& type) {
    VisitNamedEnum<AnimatorParameterType>(v, name, type, kNames);
}

}  // namespace qe
