/*
 * Lays out the shared pieces of overlay screens: buttons, labels, prices and whole windows. Small
 * helpers forward to MenuUi, and the larger builders are assembled from them, so Modal is an
 * Overlay with a title, a content area and a button added. Overlay puts an OverlayWindow component
 * on the window it returns, and CloseOverlay works through that component, so a caller has to keep
 * the window and not its root or its content. No state is kept here; what is built lives in the
 * object tree.
 */
#include "game/store/StoreUi.h"

#include <map>
#include <memory>

#include "engine/platform/ContentStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/HudSprites.h"
#include "game/hud/HudText.h"
#include "game/platform/SafeAreaRoot.h"
#include "game/store/OverlayWindow.h"
#include "game/ui/ButtonFeel.h"
#include "game/ui/UiBuilder.h"

namespace qx {

qe::RectTransform* StoreUi::Rect(qe::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                                 glm::vec2 position, glm::vec2 size) {
    return MenuUi::Rect(parent, name, anchor, pivot, position, size);
}

qe::RectTransform* StoreUi::Fill(qe::GameObject* parent, const std::string& name, float inset) {
    auto* go = UiBuilder::Child(parent, name);
    // With the anchors stretched to the parent's corners the size is a difference from the
    // parent's, so an inset of 10 gives -20 in each direction, 10 off every side.
    return UiBuilder::Place(go, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
}

qe::Image* StoreUi::Shape(qe::GameObject* go, const std::string& shape, glm::vec4 color, bool raycast) {
    return MenuUi::Shape(go, shape, color, raycast);
}

qe::GameObject* StoreUi::Icon(qe::GameObject* parent, const std::string& name, const std::string& shape,
                              glm::vec2 anchor, glm::vec2 position, float size, glm::vec4 color) {
    return MenuUi::Icon(parent, name, shape, anchor, position, size, color);
}

qe::Text* StoreUi::Label(qe::GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                         glm::vec2 pivot, glm::vec2 position, glm::vec2 size, float fontSize, qe::TextAlign align,
                         glm::vec4 color, bool bold) {
    // Store captions may shrink a little further than the menu's.
    auto* t = MenuUi::FitLabel(parent, name, text, anchor, pivot, position, size, fontSize, align, color, bold);
    // Set after FitLabel so that it replaces the limit chosen there; a 36 point caption may go
    // down to 19.8.
    t->minSize = fontSize * 0.55f;
    return t;
}

qe::Button* StoreUi::Button(qe::GameObject* parent, const std::string& name, const std::string& caption,
                            glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                            float fontSize, const std::string& shape) {
    auto* r = Rect(parent, name, anchor, pivot, position, size);
    auto* go = r->gameObject();
    // The button's own image only catches pointers; its look is the face,
    // with the focus ring drawn behind it and peeking out around the edge.
    Shape(go, "", {0, 0, 0, 0}, true);
    auto* frame = UiBuilder::Child(go, "Focus");
    // Twelve units larger than the button in both directions, so 6 show past the face on each
    // edge. The frame is created before the face, which is what puts it behind.
    UiBuilder::Place(frame, {0, 0}, {1, 1}, {0, 0}, {12, 12});
    Shape(frame, shape == "hud:circle" ? "hud:circle" : shape, {1, 1, 1, 0.95f});
    frame->SetActive(false);
    auto* face = UiBuilder::Child(go, "Face");
    UiBuilder::Place(face, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* image = Shape(face, shape, color);
    auto* b = go->AddComponent<qe::Button>();
    // The state colours go to the face, since the button's own image is fully transparent and
    // would show no change.
    b->targetGraphic = image;
    b->colors.highlightedColor = {1.08f, 1.08f, 1.08f, 1};
    b->colors.selectedColor = {1.12f, 1.12f, 1.12f, 1};
    b->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    if (!caption.empty())
        Label(go, "Label", caption, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y}, fontSize,
              qe::TextAlign::MiddleCenter);
    // The focus frame starts inactive and is handed over here, so ButtonFeel decides when it
    // shows.
    auto* feel = go->AddComponent<ButtonFeel>();
    feel->focusMark = frame;
    feel->focusedScale = 1.04f;
    return b;
}

bool StoreUi::Picture(qe::Image* image, const std::string& path, glm::vec2 box) {
    return MenuUi::Picture(image, path, box);
}

qe::GameObject* StoreUi::PriceLabel(qe::GameObject* parent, const std::string& name, int64_t amount, bool gems,
                                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize) {
    auto* r = Rect(parent, name, anchor, {0.5f, 0.5f}, position, size);
    auto* go = r->gameObject();
    std::string text = gems ? std::to_string(amount) : HudText::Coins(amount);
    // Icon and amount centred together: the icon sits left of the text's estimated width.
    float width = static_cast<float>(text.size()) * fontSize * 0.62f;
    float icon = fontSize * 1.15f;
    float left = -(width + icon + 8) * 0.5f;
    Icon(go, "Icon", gems ? "hud:gem" : "hud:coin", {0.5f, 0.5f}, {left + icon * 0.5f, 0}, icon, gems ? Gem : Gold);
    // The pivot is on the left edge, so the text grows away from the icon. The 20 extra units
    // leave room when the estimate is too narrow.
    Label(go, "Amount", text, {0.5f, 0.5f}, {0, 0.5f}, {left + icon + 8, 0}, {width + 20, size.y}, fontSize,
          qe::TextAlign::MiddleLeft);
    return go;
}

qe::GameObject* StoreUi::Overlay(qe::GameObject* parent, const std::string& name, glm::vec2 size, int sortingOrder) {
    qe::GameObject* root;
    // Under a parent the overlay shares that parent's canvas, and `sortingOrder` has no effect.
    // Only a root without a parent gets a canvas of its own and the safe area handling.
    if (parent) {
        root = UiBuilder::Child(parent, name);
        UiBuilder::Place(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    } else {
        root = UiBuilder::Child(nullptr, name);
        UiBuilder::ScreenCanvas(root, sortingOrder);
        root->AddComponent<SafeAreaRoot>();
    }
    // The group starts invisible, so the finished layout does not flash up at full strength before
    // it is faded in.
    root->AddComponent<qe::CanvasGroup>()->alpha = 0;
    auto* dim = Fill(root, "Dim");
    Shape(dim->gameObject(), "", Dim, true);  // blocks pointers to the screens below
    auto* window = Rect(root, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    // The panel colour is used with its alpha raised from 0.94 to 1, so the dimmed screen does not
    // show through. The window catches pointers too, so a tap on its empty parts stops there.
    Shape(window->gameObject(), "hud:round", {Panel.r, Panel.g, Panel.b, 1.0f}, true);
    window->gameObject()->AddComponent<OverlayWindow>();
    return window->gameObject();
}

void StoreUi::CloseOverlay(qe::GameObject* window, std::function<void()> done) {
    if (!window) return;
    // `done` is handed on only when the window has its OverlayWindow; for a null window or any
    // other object nothing closes and `done` is not called.
    if (auto* w = window->GetComponent<OverlayWindow>()) w->Close(std::move(done));
}

qe::GameObject* StoreUi::Modal(qe::GameObject* parent, const std::string& name, const std::string& title,
                               glm::vec2 size, qe::Button** okButton) {
    qe::GameObject* window = Overlay(parent, name, size, 60);
    Label(window, "Title", title, {0.5f, 1}, {0.5f, 1}, {0, -22}, {size.x - 60, 52}, 36, qe::TextAlign::MiddleCenter,
          Accent);
    // The 200 units taken off the height leave room for the title and the button. In a window 600
    // high the content is 400 high and raised by 10, so it starts 90 below the top, under the
    // title that ends at 74, and stops 110 above the bottom, over the button that ends at 100.
    auto* content = Rect(window, "Content", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {size.x - 60, size.y - 200});
    auto* ok = Button(window, "Ok", HudText::GetUpper("modal.ok", "OK"), {0.5f, 0}, {0.5f, 0}, {0, 28}, {240, 72},
                      Green, 30);
    // The handlers hold a reference that can be tested, not a bare pointer, because the window may
    // be gone by the time one of them runs.
    qe::Ref<qe::GameObject> ref(window);
    ok->onClick.AddListener([ref] {
        if (ref) CloseOverlay(ref.get());
    });
    auto* w = window->GetComponent<OverlayWindow>();
    w->defaultFocus = ok->gameObject();
    w->onBack = [ref] {
        if (ref) CloseOverlay(ref.get());
    };
    if (okButton) *okButton = ok;
    return content->gameObject();
}

qe::GameObject* StoreUi::ScreenRoot(qe::GameObject* go) {
    qe::GameObject* top = go;
    // The climb goes on past the first canvas, so with nested canvases the outermost wins. Without
    // a canvas above it `go` itself is returned, and null gives null.
    for (qe::GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
        if (g->GetComponent<qe::Canvas>()) top = g;
    return top;
}

}  // namespace qx
