#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiSprite.h"

namespace qe {

// A sprite or a plain coloured rectangle: stretched, nine-sliced or filled
// (horizontal, vertical or radial, for gauges and timers).
class Image final : public Graphic {
    QE_COMPONENT(Image)

    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    std::string sprite;  // content path; empty draws plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;  // nine-slice centre

    Image() = default;
    Image(const Image&) = default;

    // Uses a sprite region directly (overrides `sprite`).
    void SetSprite(const UiSprite& s) { sprite_ = s; spriteSet_ = true; }
    const UiSprite& spriteData();

    void Populate(DrawList& list, float groupAlpha) override;
    void Fields(FieldVisitor& v) override;

private:
    void PopulateSliced(DrawList& list, const glm::mat3& m, const Rect& r, glm::vec4 c);
    void PopulateFilled(DrawList& list, const glm::mat3& m, const Rect& r, glm::vec4 c);
    UiSprite sprite_;
    bool spriteSet_ = false;
    std::string resolvedPath_;
};

}  // namespace qe
