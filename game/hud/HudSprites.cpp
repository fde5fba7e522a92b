#include "game/hud/HudSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <glm/glm.hpp>

#include "engine/platform/LaunchOptions.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace qx {

namespace {

constexpr float kPi = 3.14159265f;

// Signed distance helpers in pixel units (negative inside).
float RoundBox(glm::vec2 p, glm::vec2 half, float r) {
    glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Circle(glm::vec2 p, float r) { return glm::length(p) - r; }

// Distance to a five-pointed star (outer radius r, inner ratio k).
float StarShape(glm::vec2 p, float r, float k) {
    // Inside test by polygon winding, distance by nearest edge.
    glm::vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        float rr = (i % 2 == 0) ? r : r * k;
        pts[i] = {std::cos(a) * rr, std::sin(a) * rr};
    }
    float d = 1e9f;
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        glm::vec2 a = pts[j], b = pts[i];
        glm::vec2 pa = p - a, ba = b - a;
        float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        d = std::min(d, glm::length(pa - ba * h));
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float w) {
    glm::vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - w;
}

using Shape = std::function<float(glm::vec2)>;  // p in pixels from the centre, y up

struct Made {
    std::shared_ptr<qe::Texture> texture;
    qe::UiSprite sprite;
};

// A shape drawn into a size x size cell of `img` whose top-left pixel is (x0, y0).
void Paint(qe::Bitmap& img, int x0, int y0, int size, const Shape& shape) {
    float c = static_cast<float>(size) * 0.5f;
    // Nothing is ever drawn: the shape keeps its size, its pixels are not worked out.
    const int rows = qe::LaunchOptions::current().noRender ? 0 : size;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows run top down; shapes are written with y up.
            glm::vec2 p{static_cast<float>(x) + 0.5f - c, c - (static_cast<float>(y) + 0.5f)};
            float a = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            img.SetPixel(x0 + x, y0 + y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
        }
}

Made Draw(int size, const Shape& shape, float border = 0) {
    qe::Bitmap img(size, size);
    Paint(img, 0, 0, size, shape);
    Made m;
    m.texture = std::make_shared<qe::Texture>(std::move(img), "hud-shape");
    m.sprite.texture = m.texture->id();
    m.sprite.size = {static_cast<float>(size), static_cast<float>(size)};
    m.sprite.border = glm::vec4(border);
    return m;
}

struct ShapeSpec {
    int size = 0;
    float border = 0;
    Shape shape;
};

// The known shapes; size 0 for an unknown name.
ShapeSpec Spec(const std::string& name) {
    auto Draw = [](int size, Shape shape, float border = 0) { return ShapeSpec{size, border, std::move(shape)}; };
    if (name == "round") return Draw(64, [](glm::vec2 p) { return RoundBox(p, {31.5f, 31.5f}, 22); }, 24);
    if (name == "pill") return Draw(64, [](glm::vec2 p) { return RoundBox(p, {31.5f, 31.5f}, 31.5f); }, 31);
    if (name == "circle") return Draw(128, [](glm::vec2 p) { return Circle(p, 62); });
    if (name == "ring") return Draw(128, [](glm::vec2 p) { return std::abs(Circle(p, 56)) - 6; });
    if (name == "star") return Draw(128, [](glm::vec2 p) { return StarShape(p + glm::vec2(0, 4), 62, 0.47f); });
    if (name == "coin")
        return Draw(128, [](glm::vec2 p) {
            float outer = Circle(p, 62);
            float groove = std::abs(Circle(p, 46)) - 4;
            return std::max(outer, -groove);
        });
    if (name == "gem")
        return Draw(128, [](glm::vec2 p) {
            float top = std::max(std::abs(p.x) * 0.6f + p.y - 40, -p.y + 8);
            float bottom = std::max(std::abs(p.x) * 1.1f - p.y - 58, p.y - 8);
            float body = std::min(std::max(top, std::abs(p.x) - 56), bottom);
            return std::max(body, -60.0f);
        });
    if (name == "flag")
        return Draw(128, [](glm::vec2 p) {
            float pole = RoundBox(p - glm::vec2(-40, -4), {6, 58}, 3);
            float cloth = RoundBox(p - glm::vec2(6, 28), {40, 26}, 4);
            // A checked cloth: every other square cut out.
            glm::vec2 q = (p - glm::vec2(-34, 2)) / 13.0f;
            bool hole = (static_cast<int>(std::floor(q.x)) + static_cast<int>(std::floor(q.y))) % 2 != 0;
            if (hole && cloth < -2) cloth = std::max(cloth, 2.0f);
            return std::min(pole, cloth);
        });
    if (name == "clock")
        return Draw(128, [](glm::vec2 p) {
            float ring = std::abs(Circle(p, 52)) - 8;
            float hand1 = Segment(p, {0, 0}, {0, 34}, 6);
            float hand2 = Segment(p, {0, 0}, {24, 0}, 6);
            float knob = RoundBox(p - glm::vec2(0, 62), {12, 5}, 2);
            return std::min({ring, hand1, hand2, knob});
        });
    if (name == "fuel")
        return Draw(128, [](glm::vec2 p) {
            float can = RoundBox(p - glm::vec2(-6, -6), {40, 52}, 10);
            float window = RoundBox(p - glm::vec2(-6, 18), {22, 12}, 4);
            float nozzle = Segment(p, {34, 36}, {52, 56}, 6);
            return std::min(std::max(can, -window), nozzle);
        });
    if (name == "cup")
        return Draw(128, [](glm::vec2 p) {
            // A trophy: bowl, handles, stem and base.
            float bowl = std::max(Circle(p - glm::vec2(0, 36), 40), p.y - 56);
            float stem = RoundBox(p - glm::vec2(0, -18), {8, 18}, 2);
            float base = RoundBox(p - glm::vec2(0, -44), {28, 8}, 4);
            glm::vec2 side{std::abs(p.x), p.y};
            float handle = std::max(std::abs(Circle(side - glm::vec2(38, 34), 14)) - 5, 38 - side.x);
            return std::min({bowl, stem, base, handle});
        });
    if (name == "pause")
        return Draw(128, [](glm::vec2 p) {
            return std::min(RoundBox(p - glm::vec2(-20, 0), {11, 40}, 5), RoundBox(p - glm::vec2(20, 0), {11, 40}, 5));
        });
    if (name == "arrow")
        return Draw(128, [](glm::vec2 p) {
            // Pointing right: a rounded triangle.
            float d = std::max({-p.x - 34.0f, p.x * 0.5f + std::abs(p.y) * 0.866f - 26.0f});
            return d - 4;
        });
    return {};
}

// Whether the centre of a nine-slice cell, and the ring of texels filtering
// around it reads, is all opaque white.
bool SolidCenter(const qe::Bitmap& img, int x0, int y0, int size, float border) {
    int lo = static_cast<int>(border) - 1, hi = size - static_cast<int>(border);
    if (lo < 0 || hi >= size || lo > hi) return false;
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x)
            if (img.GetPixel(x0 + x, y0 + y) != glm::u8vec4(255)) return false;
    return true;
}

constexpr const char* kShapes[] = {"circle", "ring", "star",  "coin",  "gem",   "flag", "clock",
                                   "fuel",   "cup",  "pause", "arrow", "round", "pill"};
// Each cell repeats its shape's edge pixels this far outwards, so that filtering
// at a sprite's edge reads what it would read at the edge of a texture of its own.
constexpr int kPad = 2;

// Every known shape in one texture, so that a screen of them is one draw call.
// Shelves of cells, left to right and top down, in the order above.
std::map<std::string, Made> Sheet() {
    struct Cell {
        const char* name;
        ShapeSpec spec;
        int x = 0, y = 0;
    };
    std::vector<Cell> cells;
    const int width = 4 * (128 + 2 * kPad);
    int x = 0, y = 0, shelf = 0;
    for (const char* n : kShapes) {
        Cell c{n, Spec(n)};
        int w = c.spec.size + 2 * kPad;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        c.x = x + kPad;
        c.y = y + kPad;
        x += w;
        shelf = std::max(shelf, w);
        cells.push_back(std::move(c));
    }
    const int height = y + shelf;
    const bool paint = !qe::LaunchOptions::current().noRender;
    auto painter = [cells, w = width, h = height, paint] {
        qe::Bitmap img(w, h);
        for (const Cell& c : cells) {
            int s = c.spec.size;
            Paint(img, c.x, c.y, s, c.spec.shape);
            if (!paint) continue;
            for (int yy = -kPad; yy < s + kPad; ++yy)
                for (int xx = -kPad; xx < s + kPad; ++xx)
                    if (xx < 0 || yy < 0 || xx >= s || yy >= s)
                        img.SetPixel(c.x + xx, c.y + yy,
                                     img.GetPixel(c.x + std::clamp(xx, 0, s - 1), c.y + std::clamp(yy, 0, s - 1)));
        }
        return img;
    };
    auto texture = std::make_shared<qe::Texture>(painter(), "hud-shapes");
    // Painted again when needed, so the sheet's pixels leave the CPU once uploaded.
    texture->RepaintWith(painter);
    const qe::Bitmap& sheet = texture->image();
    std::map<std::string, Made> out;
    const auto W = static_cast<float>(width), H = static_cast<float>(height);
    for (const Cell& c : cells) {
        Made m;
        m.texture = texture;
        auto s = static_cast<float>(c.spec.size);
        m.sprite.texture = texture->id();
        // Texture rows run bottom up.
        m.sprite.uvMin = {static_cast<float>(c.x) / W, (H - static_cast<float>(c.y) - s) / H};
        m.sprite.uvMax = {(static_cast<float>(c.x) + s) / W, (H - static_cast<float>(c.y)) / H};
        m.sprite.size = {s, s};
        m.sprite.border = glm::vec4(c.spec.border);
        m.sprite.solidCenter = paint && c.spec.border > 0 && SolidCenter(sheet, c.x, c.y, c.spec.size, c.spec.border);
        out.emplace(std::string("hud:") + c.name, std::move(m));
    }
    return out;
}

// Kept for the whole process (never destroyed, so no texture outlives its
// renderer at exit); the textures re-upload after a renderer restart.
std::map<std::string, Made>& Cache() {
    static auto* cache = new std::map<std::string, Made>(Sheet());
    return *cache;
}

}  // namespace

bool HudSprites::IsShape(const std::string& name) { return name.rfind("hud:", 0) == 0; }

qe::UiSprite HudSprites::Get(const std::string& name) {
    auto& cache = Cache();
    auto it = cache.find(name);
    // Unknown names: a plain white square of their own.
    if (it == cache.end()) it = cache.emplace(name, Draw(4, [](glm::vec2) { return -1.0f; })).first;
    return it->second.sprite;
}

}  // namespace qx
