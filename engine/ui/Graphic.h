#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace qe {

class Canvas;
class RectTransform;

// Something a canvas draws; the target of pointer raycasts when
// `raycastTarget` is set.
class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    // Multiplied into the colour by selectable state transitions (not authored).
    glm::vec4 tint{1.0f};
    // Drawn with this material instead of the default UI one when set (its
    // shader gets the quads' texture as "_MainTex" and their colour per vertex).
    std::shared_ptr<Material> material;

    void Awake() override;
    void Fields(FieldVisitor& v) override;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Colour with tint and the inherited canvas-group alpha applied.
    glm::vec4 finalColor(float groupAlpha) const { return color * tint * glm::vec4(1, 1, 1, groupAlpha); }

    // Appends this graphic's items; `groupAlpha` is the product of the
    // canvas-group alphas above it.
    virtual void Populate(DrawList& list, float groupAlpha) = 0;
    // Whether a screen point hits this graphic (its rectangle by default).
    virtual bool Raycast(glm::vec2 screenPoint) const;

protected:
    Graphic();
    Graphic(const Graphic& o);
    ~Graphic() override;
    // A quad covering local rectangle [a, b] with uvs [uvA, uvB].
    static void EmitQuad(DrawList& list, const glm::mat3& m, glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB,
                         glm::vec4 color, uint32_t texture);
};

}  // namespace qe
