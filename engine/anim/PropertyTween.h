#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Easing.h"
#include "engine/core/FieldVisitor.h"

namespace qe {

class GameObject;

// What a tween drives on its target object.
//  Position: the anchored position of a UI rectangle (x, y), else the local position (x, y, z).
//  Scale: the local scale (x, y, z).  Rotation: the local z angle in degrees (x).
//  Alpha: the canvas group's alpha, else the alpha of every graphic (x).
//  Color: the colour of every graphic (r, g, b, a).  Fill: an image's fill amount (x).
enum class AnimatedProperty { Position, Scale, Rotation, Alpha, Color, Fill };

const char* AnimatedPropertyName(AnimatedProperty p);
void VisitField(FieldVisitor& v, const char* name, AnimatedProperty& property);

// One property moving from `from` to `to` over [start, start + duration]
// seconds of its state's time; before `start` it holds `from`, after the
// end it holds `to`.
struct PropertyTween {
    std::string target;  // object path below the animator's object ("Panel/Title"); empty for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    bool fromCurrent = false;  // start from the value the property has when the state is entered
    float start = 0.0f;
    float duration = 0.0f;
    Easing easing = Easing::Linear;

    float end() const { return start + duration; }
    // The value at `time` seconds into the state.
    glm::vec4 ValueAt(float time, const glm::vec4& startValue) const;

    // Reads and writes the property on an object; false when the object has
    // nothing the property applies to.
    static bool Read(GameObject* go, AnimatedProperty property, glm::vec4& out);
    static bool Write(GameObject* go, AnimatedProperty property, const glm::vec4& value);

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, target);
        QE_FIELD(v, property);
        QE_FIELD(v, from);
        QE_FIELD(v, to);
        QE_FIELD(v, fromCurrent);
        QE_FIELD(v, start);
        QE_FIELD(v, duration);
        QE_FIELD(v, easing);
    }
};

}  // namespace qe
