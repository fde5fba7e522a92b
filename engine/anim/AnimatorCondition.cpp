/*
 * Reads and writes a condition's test mode by name, matching it against one table in both
 * directions, so authored content holds a word such as "Greater" and not the enum's number.
 */
#include "engine/anim/AnimatorCondition.h"

#include "engine/anim/NamedEnum.h"

namespace qe {
namespace {
constexpr EnumName<AnimatorConditionMode> kNames[] = {
    {AnimatorConditionMode::If, "If"},         {AnimatorConditionMode::IfNot, "IfNot"},
    {AnimatorConditionMode::Greater, "Greater"}, {AnimatorConditionMode::Less, "Less"},
    {AnimatorConditionMode::Equals, "Equals"}, {AnimatorConditionMode::NotEqual, "NotEqual"},
};
}  // namespace

void VisitField(FieldVisitor& v, const char* name, AnimatorConditionMode& mode) {
    VisitNamedEnum<AnimatorConditionMode>(v, name, mode, kNames);
}

}  // namespace qe
