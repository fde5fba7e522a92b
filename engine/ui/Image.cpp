/*
 * Turns an image into textured quads in the draw list. Populate fetches the rectangle, colour and
 * sprite and then draws one stretched quad, a bordered grid of nine or a partial fill, depending
 * on the type. The sprite is looked up on first need and kept until its path changes.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace qe {

const UiSprite& Image::spriteData() {
    // The path is recorded together with the result, so one path is resolved once and not on every
    // draw. A sprite marked by spriteSet_ is never replaced from the path.
    if (!spriteSet_ && resolvedPath_ != sprite) {
        resolvedPath_ = sprite;
        sprite_ = UiSprite::Resolve(sprite);
    }
    return sprite_;
}

void Image::Populate(DrawList& list, float groupAlpha) {
    auto* rt = rectTransform();
    if (!rt) return;
    glm::mat3 m;
    Rect r = rt->rect(m);
    glm::vec4 c = finalColor(groupAlpha);
    const UiSprite& s = spriteData();
    switch (type) {
        case Type::Simple: EmitQuad(list, m, r.min, r.max, s.uvMin, s.uvMax, c, s.texture); break;
        case Type::Sliced: PopulateSliced(list, m, r, c); break;
        case Type::Filled: PopulateFilled(list, m, r, c); break;
    }
}

void Image::PopulateSliced(DrawList& list, const glm::mat3& m, const Rect& r, glm::vec4 c) {
    const UiSprite& s = spriteData();
    glm::vec4 b = s.border;  // left, bottom, right, top
    // Without borders there is nothing to slice, and a sprite size of zero would be a divisor
    // below.
    if (b == glm::vec4(0.0f) || s.size.x <= 0 || s.size.y <= 0) {
        EmitQuad(list, m, r.min, r.max, s.uvMin, s.uvMax, c, s.texture);
        return;
    }
    // Borders shrink proportionally when the rectangle is smaller than they are.
    glm::vec2 size = r.size();
    // Borders of 20 and 30 in a width of 25 scale by 0.5 to 10 and 15; the middle column is then
    // empty and EmitQuad drops it.
    float kx = (b.x + b.z) > size.x ? size.x / (b.x + b.z) : 1.0f;
    float ky = (b.y + b.w) > size.y ? size.y / (b.y + b.w) : 1.0f;
    float xs[4] = {r.min.x, r.min.x + b.x * kx, r.max.x - b.z * kx, r.max.x};
    float ys[4] = {r.min.y, r.min.y + b.y * ky, r.max.y - b.w * ky, r.max.y};
    glm::vec2 uvSize = s.uvMax - s.uvMin;
    // The uv cuts use the unscaled borders, so a shrunken border shows its whole artwork squeezed,
    // not cropped.
    float us[4] = {s.uvMin.x, s.uvMin.x + uvSize.x * b.x / s.size.x, s.uvMax.x - uvSize.x * b.z / s.size.x, s.uvMax.x};
    float vs[4] = {s.uvMin.y, s.uvMin.y + uvSize.y * b.y / s.size.y, s.uvMax.y - uvSize.y * b.w / s.size.y, s.uvMax.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            // Only the middle cell can be left out, or drawn with texture 0 in place of the
            // sprite's.
            uint32_t texture = x == 1 && y == 1 && s.solidCenter ? 0 : s.texture;
            EmitQuad(list, m, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c, texture);
        }
}

void Image::PopulateFilled(DrawList& list, const glm::mat3& m, const Rect& r, glm::vec4 c) {
    const UiSprite& s = spriteData();
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    // Maps a local point to the sprite by its place in the full rectangle, so a partial fill
    // uncovers the picture instead of squeezing it. The lower bound avoids dividing by a zero
    // size.
    auto uvAt = [&](glm::vec2 p) {
        glm::vec2 t = (p - r.min) / glm::max(r.size(), glm::vec2(1e-6f));
        return s.uvMin + t * (s.uvMax - s.uvMin);
    };
    if (fillMethod != FillMethod::Radial360) {
        glm::vec2 a = r.min, b = r.max;
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        float len = r.size()[axis] * amount;
        // A horizontal fill of 0.25 in a width of 200 covers the left 50 for origin 0, and the
        // right 50 for any other origin.
        if (fillOrigin == 0) b[axis] = a[axis] + len;
        else a[axis] = b[axis] - len;
        EmitQuad(list, m, a, b, uvAt(a), uvAt(b), c, s.texture);
        return;
    }
    // Radial: a fan of triangles (quads with a repeated corner) around the
    // centre. Breakpoints at the rectangle's corners keep the edges exact.
    glm::vec2 center = r.center(), half = r.size() * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    const float pi = 3.14159265358979f;
    // Origins: 0 bottom, 1 right, 2 top, 3 left (angles counter-clockwise from +x).
    static const float origins[4] = {-pi / 2, 0.0f, pi / 2, pi};
    float startAngle = origins[std::clamp(fillOrigin, 0, 3)];
    float sweep = amount * 2 * pi * (fillClockwise ? -1.0f : 1.0f);
    // Follows a ray from the centre to the first edge it meets. A ray almost parallel to an edge
    // gets a huge distance for it, so the other edge decides.
    auto boundary = [&](float a) {
        glm::vec2 d{std::cos(a), std::sin(a)};
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return center + d * std::min(tx, ty);
    };
    std::vector<float> breaks{startAngle, startAngle + sweep};
    float lo = std::min(startAngle, startAngle + sweep), hi = std::max(startAngle, startAngle + sweep);
    float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                             std::atan2(-half.y, half.x)};
    for (float ca : cornerAngles)
        for (int k = -2; k <= 2; ++k) {
            float a = ca + static_cast<float>(k) * 2 * pi;
            if (a > lo && a < hi) breaks.push_back(a);
        }
    // Corners were added out of order, and a clockwise sweep ends below its start; each
    // neighbouring pair must bound one wedge. In a square, a clockwise quarter from the top gives
    // 0, pi/4 and pi/2, so two wedges.
    std::sort(breaks.begin(), breaks.end());
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        glm::vec2 p0 = boundary(breaks[i]), p1 = boundary(breaks[i + 1]);
        DrawQuad q;
        glm::vec2 pts[4] = {center, p0, p1, p1};
        for (int k = 0; k < 4; ++k) {
            q.corners[k] = TransformPoint2D(m, pts[k]);
            q.uvs[k] = uvAt(pts[k]);
        }
        q.color = c;
        q.texture = s.texture;
        list.items.emplace_back(q);
    }
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QE_FIELD(v, sprite);
    // "type" names the component itself in documents.
    VisitField(v, "imageType", type);
    QE_FIELD(v, fillMethod);
    QE_FIELD(v, fillAmount);
    QE_FIELD(v, fillOrigin);
    QE_FIELD(v, fillClockwise);
    QE_FIELD(v, fillCenter);
}

QE_REGISTER_COMPONENT(Image);

}  // namespace qe
