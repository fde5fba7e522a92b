/*
 * Builds menu widgets in code, each as a new object under a given parent. Rect is the base:
 * Stretch, Panel_, Icon and Label place their object through it, Shape adds the image, and Button
 * joins a panel, a fitted label and a ButtonFeel. The helpers return raw pointers into the new
 * objects, so callers can go on adjusting them. Picture stands apart: it puts a content picture on
 * an image that already exists.
 */
#include "game/ui/MenuUi.h"

#include <map>
#include <memory>

#include "engine/platform/ContentStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/HudSprites.h"
#include "game/ui/ButtonFeel.h"

namespace qx {

using glm::vec2;
using glm::vec4;


qe::RectTransform* MenuUi::Rect(qe::GameObject* parent, const std::string& name, vec2 anchor, vec2 pivot, vec2 pos,
                                vec2 size) {
    auto* go = qe::GameObject::Create(name);
    // A null parent is allowed and leaves the new object without one.
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* r = go->AddComponent<qe::RectTransform>();
    // Both anchors share one point, so sizeDelta is the widget's size itself and pos is measured
    // from that point.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

qe::RectTransform* MenuUi::Stretch(qe::GameObject* parent, const std::string& name) {
    auto* r = Rect(parent, name, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Rect puts both anchors in one corner; moving the upper one to the opposite corner with a
    // zero sizeDelta makes the object fill its parent at any size.
    r->anchorMax = {1, 1};
    return r;
}

qe::Image* MenuUi::Shape(qe::GameObject* go, const std::string& shape, vec4 color, bool raycast) {
    auto* img = go->AddComponent<qe::Image>();
    // An empty shape sets no sprite, which leaves the image to its colour.
    if (!shape.empty()) img->SetSprite(HudSprites::Get(shape));
    // These two are drawn sliced, so their rounded ends keep their form when the widget is wider
    // or taller than the sprite.
    if (shape == "hud:round" || shape == "hud:pill") img->type = qe::Image::Type::Sliced;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

qe::GameObject* MenuUi::Panel_(qe::GameObject* parent, const std::string& name, vec2 anchor, vec2 pivot, vec2 pos,
                               vec2 size, vec4 color, const std::string& shape) {
    auto* r = Rect(parent, name, anchor, pivot, pos, size);
    // A panel is a raycast target, so a tap on it does not reach what lies behind.
    Shape(r->gameObject(), shape, color, true);
    return r->gameObject();
}

qe::GameObject* MenuUi::Icon(qe::GameObject* parent, const std::string& name, const std::string& shape, vec2 anchor,
                             vec2 pos, float size, vec4 color) {
    auto* r = Rect(parent, name, anchor, {0.5f, 0.5f}, pos, {size, size});
    Shape(r->gameObject(), shape, color);
    return r->gameObject();
}

qe::Text* MenuUi::Label(qe::GameObject* parent, const std::string& name, const std::string& text, vec2 anchor,
                        vec2 pivot, vec2 pos, vec2 size, float fontSize, qe::TextAlign align, vec4 color, bool bold) {
    auto* r = Rect(parent, name, anchor, pivot, pos, size);
    auto* t = r->gameObject()->AddComponent<qe::Text>();
    t->text = text;
    t->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    t->fontSize = fontSize;
    t->alignment = align;
    t->wrap = false;
    t->color = color;
    // The text must not catch the pointer, or it would get in the way of the control it labels.
    t->raycastTarget = false;
    t->shadowOffset = {0, -2};
    t->shadowColor = {0, 0, 0, 0.45f};
    return t;
}

qe::Text* MenuUi::FitLabel(qe::GameObject* parent, const std::string& name, const std::string& text, vec2 anchor,
                           vec2 pivot, vec2 pos, vec2 size, float fontSize, qe::TextAlign align, vec4 color,
                           bool bold) {
    auto* t = Label(parent, name, text, anchor, pivot, pos, size, fontSize, align, color, bold);
    t->bestFit = true;
    t->maxSize = fontSize;
    // The text may shrink to half its size but not below 10: a size of 30 can go down to 15, a
    // size of 16 only to 10.
    t->minSize = std::max(10.0f, fontSize * 0.5f);
    return t;
}

qe::Button* MenuUi::Button(qe::GameObject* parent, const std::string& name, const std::string& text, vec2 anchor,
                           vec2 pivot, vec2 pos, vec2 size, vec4 color, float fontSize, const std::string& shape) {
    auto* go = Panel_(parent, name, anchor, pivot, pos, size, color, shape);
    auto* b = go->AddComponent<qe::Button>();
    // Panel_ has already added the image, so it can be found here and take the button's state
    // colours.
    b->targetGraphic = go->GetComponent<qe::Image>();
    b->colors.highlightedColor = {1.12f, 1.12f, 1.12f, 1};
    b->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    b->colors.selectedColor = {1.15f, 1.15f, 1.15f, 1};
    // The label is inset by 12 units at each side and 4 above and below, so a button of 200 by 60
    // leaves it 176 by 52. Without text there is no label.
    if (!text.empty())
        FitLabel(go, "Label", text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y - 8}, fontSize,
                 qe::TextAlign::MiddleCenter);
    go->AddComponent<ButtonFeel>()->Build(shape);
    return b;
}

qe::GameObject* MenuUi::Dimmer(qe::GameObject* parent, const std::string& name) {
    auto* r = Stretch(parent, name);
    auto* img = r->gameObject()->AddComponent<qe::Image>();
    img->color = Dim;
    // Catches taps over the whole parent, so controls behind the dimmer cannot be used.
    img->raycastTarget = true;
    return r->gameObject();
}

// Returns false and leaves the image as it was when the path is empty or unknown or the sprite
// cannot be loaded; callers can use this to keep their old state.
bool MenuUi::Picture(qe::Image* image, const std::string& path, vec2 box) {
    if (!image || path.empty() || !qe::ContentStore::Exists(path)) return false;
    // Sprites stay loaded for the program's life: images hold only texture ids.
    static auto* cache = new std::map<std::string, std::shared_ptr<qe::Sprite>>;
    // A reference into the map, so the load below fills the cache entry itself. After a failed
    // load the entry stays null and the next call tries again.
    auto& sprite = (*cache)[path];
    if (!sprite) sprite = qe::Sprite::Load(path);
    if (!sprite || !sprite->texture) return false;
    qe::UiSprite s;
    s.texture = sprite->texture->id();
    s.uvMin = sprite->uvMin();
    s.uvMax = sprite->uvMax();
    s.size = {sprite->rect.z, sprite->rect.w};
    image->SetSprite(s);
    // The image may have been sliced by Shape before; a picture has to be drawn whole.
    image->type = qe::Image::Type::Simple;
    if (auto* rect = image->gameObject()->GetComponent<qe::RectTransform>(); rect && s.size.x > 0 && s.size.y > 0) {
        // The smaller ratio keeps the proportions inside the box: 200 by 100 in a box of 100 by
        // 100 gives 0.5, so 100 by 50. Small pictures are enlarged in the same way.
        float k = std::min(box.x / s.size.x, box.y / s.size.y);
        rect->sizeDelta = s.size * k;
    }
    return true;
}

}  // namespace qx
