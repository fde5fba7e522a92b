#include "engine/render/SpriteStrips.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/Sprite.h"

namespace qe {

std::shared_ptr<MeshData> SpriteStrips::Build(const Sprite& sprite, int strips) {
    if (!sprite.texture) return nullptr;
    const Bitmap& img = sprite.texture->image();
    const int x0 = static_cast<int>(sprite.rect.x), y0 = static_cast<int>(sprite.rect.y);
    const int w = static_cast<int>(sprite.rect.z), h = static_cast<int>(sprite.rect.w);
    if (w < 2 || h < 2 || x0 < 0 || y0 < 0 || x0 + w > img.width() || y0 + h > img.height()) return nullptr;
    if (img.width() != sprite.texture->width() || img.height() != sprite.texture->height()) return nullptr;
    strips = std::clamp(strips, 1, w / 2);

    // Per column of the rect, counted from its bottom edge in texels: how many
    // rows are solid from the bottom up, and the row above the last visible one.
    auto alpha = [&](int x, int y) { return img.GetPixel(x0 + x, img.height() - 1 - (y0 + y)).a; };
    std::vector<int> solid(static_cast<size_t>(w)), top(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        int s = 0;
        while (s < h && alpha(x, s) == 255) ++s;
        int t = h;
        while (t > 0 && alpha(x, t - 1) == 0) --t;
        solid[static_cast<size_t>(x)] = s;
        top[static_cast<size_t>(x)] = t;
    }
    // Bilinear filtering reads a texel's neighbours: the core stays one texel
    // clear of any see-through texel beside or above it, the fringe one above.
    std::vector<float> core(static_cast<size_t>(w)), fringe(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        int s = h, t = 0;
        for (int n = std::max(0, x - 1); n <= std::min(w - 1, x + 1); ++n) {
            s = std::min(s, solid[static_cast<size_t>(n)]);
            t = std::max(t, top[static_cast<size_t>(n)]);
        }
        core[static_cast<size_t>(x)] = static_cast<float>(std::max(0, s - 1));
        fringe[static_cast<size_t>(x)] = t == 0 ? 0.0f : static_cast<float>(std::min(h, t + 1));
    }
    if (std::all_of(top.begin(), top.end(), [](int t) { return t == 0; })) return nullptr;

    auto mesh = std::make_shared<MeshData>();
    mesh->subMeshes.resize(2);
    const glm::vec2 size = sprite.size(), lo = -sprite.pivot * size;
    const glm::vec2 uv0 = sprite.uvMin(), uv1 = sprite.uvMax();
    // A quad of the rect between texel columns xa, xb: bottom line (ya, yb), top line (ta, tb).
    auto quad = [&](int sub, float xa, float xb, float ya, float yb, float ta, float tb) {
        if (ta <= ya && tb <= yb) return;
        auto corner = [&](float x, float y) {
            glm::vec2 f(x / static_cast<float>(w), y / static_cast<float>(h));
            mesh->vertices.emplace_back(lo + f * size, 0.0f);
            mesh->uv.push_back(uv0 + f * (uv1 - uv0));
            mesh->normals.emplace_back(0, 0, -1);
            mesh->colors.emplace_back(1.0f);
        };
        auto first = static_cast<uint32_t>(mesh->vertices.size());
        corner(xa, ya);
        corner(xa, std::max(ta, ya));
        corner(xb, std::max(tb, yb));
        corner(xb, yb);
        auto& idx = mesh->subMeshes[static_cast<size_t>(sub)];
        idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    for (int i = 0; i < strips; ++i) {
        const int a = i * w / strips, b = (i + 1) * w / strips;  // texel columns [a, b)
        // Straight lines across the strip, from its left edge (x = a) to its
        // right edge (x = b): the core's at or below every column's solid
        // height over the whole column, the fringe's at or above every
        // column's visible top. A line that will not fit goes flat.
        auto line = [&](const std::vector<float>& v, bool under, float& la, float& lb) {
            la = v[static_cast<size_t>(a)];
            lb = v[static_cast<size_t>(b - 1)];
            float shift = 0, flat = under ? static_cast<float>(h) : 0.0f;
            for (int x = a; x < b; ++x) {
                float l0 = la + (lb - la) * static_cast<float>(x - a) / static_cast<float>(b - a);
                float l1 = la + (lb - la) * static_cast<float>(x + 1 - a) / static_cast<float>(b - a);
                float vx = v[static_cast<size_t>(x)];
                shift = std::max(shift, under ? std::max(l0, l1) - vx : vx - std::min(l0, l1));
                flat = under ? std::min(flat, vx) : std::max(flat, vx);
            }
            la += under ? -shift : shift;
            lb += under ? -shift : shift;
            if (std::min(la, lb) < 0 || std::max(la, lb) > static_cast<float>(h)) la = lb = flat;
        };
        float ca, cb, fa, fb;
        line(core, true, ca, cb);
        line(fringe, false, fa, fb);
        const float xa = static_cast<float>(a), xb = static_cast<float>(b);
        quad(0, xa, xb, 0, 0, ca, cb);
        quad(1, xa, xb, ca, cb, std::max(fa, ca), std::max(fb, cb));
    }
    if (mesh->subMeshes[0].empty() && mesh->subMeshes[1].empty()) return nullptr;
    return mesh;
}

bool SpriteStrips::CoreOutline(const MeshData& strips, std::vector<glm::vec3>& top, float& bottom) {
    top.clear();
    if (strips.subMeshes.empty() || strips.subMeshes[0].size() < 6) return false;
    // Each core quad is six indices over four corners: bottom left, top left, top right, bottom right.
    const auto& idx = strips.subMeshes[0];
    bottom = strips.vertices[idx[0]].y;
    for (size_t q = 0; q + 5 < idx.size(); q += 6) {
        const glm::vec3 &bl = strips.vertices[idx[q]], &tl = strips.vertices[idx[q + 1]],
                        &tr = strips.vertices[idx[q + 2]];
        if (!top.empty() && std::abs(top.back().x - bl.x) > 1e-5f) {
            // No core between the last quad and this one: down to the bottom there.
            top.emplace_back(top.back().x, bottom, 0.0f);
            top.emplace_back(bl.x, bottom, 0.0f);
        }
        if (!top.empty() && std::abs(top.back().x - tl.x) <= 1e-5f) top.back().y = std::min(top.back().y, tl.y);
        else top.push_back(tl);
        top.push_back(tr);
    }
    return true;
}

}  // namespace qe
