/*
 * Animates an overlay's window and holds the input focus for it. Start remembers the old focus and
 * switches off the controls outside the overlay's root; GiveBack undoes both. Update drives the
 * pop in and, once Close has set `closing_`, the pop out that ends in destroying the root. Key
 * events arrive through OnKey between enable and disable.
 */
#include "game/store/OverlayWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace qx {

QE_REGISTER_COMPONENT(OverlayWindow);

namespace {

// Rises from 0 at x = 0 to 1 at x = 1, peaking near 1.1 on the way, which takes the window's scale
// to about 1.014 before it settles.
float OverlayOutBack(float x) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(x - 1, 3.0f) + c1 * std::pow(x - 1, 2.0f);
}

qe::GameObject* OverlayRootOf(qe::GameObject* window) {
    qe::Transform* parent = window->transform()->parent();
    return parent ? parent->gameObject() : window;
}

}  // namespace

void OverlayWindow::OnEnable() {
    if (auto* events = qe::EventSystem::current()) {
        events->AddKeyHandler(this);
        registered_ = true;
    }
}

void OverlayWindow::Start() {
    auto* events = qe::EventSystem::current();
    // Read before the focus moves, or the window would later hand the focus back to itself.
    if (events) previousFocus_ = events->selectedGameObject();
    SetAside();
    if (defaultFocus) Focus(defaultFocus.get());
    // Applies the first step of the pop in now, so the window isn't seen at full size first.
    Update();
}

void OverlayWindow::Focus(qe::GameObject* go) {
    auto* events = qe::EventSystem::current();
    if (!events || !go) return;
    events->SetSelectedGameObject(go);
    events->firstSelectedGameObject = go;
}

void OverlayWindow::SetAside() {
    auto* events = qe::EventSystem::current();
    if (!events) return;
    qe::Transform* root = OverlayRootOf(gameObject())->transform();
    std::vector<qe::Selectable*> all = events->selectables();
    for (qe::Selectable* s : all) {
        // Controls that are already off are not recorded, so GiveBack can't switch on something
        // that was off before this window opened.
        if (!s || !s->interactable) continue;
        if (s->transform() == root || s->transform()->IsChildOf(root)) continue;
        s->interactable = false;
        setAside_.emplace_back(s);
    }
}

// May run twice, on closing and again in OnDestroy; the cleared list makes the second pass switch
// nothing on. Focus that has moved outside this overlay is left alone.
void OverlayWindow::GiveBack() {
    for (auto& s : setAside_)
        if (s) s->interactable = true;
    setAside_.clear();
    auto* events = qe::EventSystem::current();
    if (!events) return;
    qe::Transform* root = OverlayRootOf(gameObject())->transform();
    qe::GameObject* selected = events->selectedGameObject();
    if (!selected || selected->transform() == root || selected->transform()->IsChildOf(root)) {
        events->SetSelectedGameObject(previousFocus_.get());
        events->firstSelectedGameObject = previousFocus_;
    }
}

void OverlayWindow::Update() {
    float dt = qe::Time::unscaledDeltaTime();
    float k;
    if (closing_) {
        t_ += dt;
        float x = hideTime > 0 ? std::min(1.0f, t_ / hideTime) : 1.0f;
        k = 1 - x * x;
        if (x >= 1) {
            // `done` is moved out and run last, after focus and controls are restored, so it can
            // open another overlay.
            auto done = std::move(done_);
            GiveBack();
            qe::Destroy(OverlayRootOf(gameObject()));
            if (done) done();
            return;
        }
    } else {
        t_ = std::min(showTime, t_ + dt);
        float x = showTime > 0 ? t_ / showTime : 1.0f;
        k = OverlayOutBack(x);
    }
    float scale = 0.86f + 0.14f * k;
    transform()->SetLocalScale({scale, scale, 1});
    if (auto* group = OverlayRootOf(gameObject())->GetComponent<qe::CanvasGroup>())
        group->alpha = std::clamp(closing_ ? k : t_ / std::max(0.01f, showTime * 0.6f), 0.0f, 1.0f);
}

void OverlayWindow::Close(std::function<void()> done) {
    // A second call is ignored, and its `done` is never run.
    if (closing_) return;
    closing_ = true;
    t_ = 0;
    done_ = std::move(done);
    if (auto* group = OverlayRootOf(gameObject())->GetComponent<qe::CanvasGroup>()) group->interactable = false;
    // A window that is not running (inactive) closes at once.
    if (!gameObject()->activeInHierarchy()) {
        hideTime = 0;
        auto doneNow = std::move(done_);
        GiveBack();
        qe::Destroy(OverlayRootOf(gameObject()));
        if (doneNow) doneNow();
    }
}

bool OverlayWindow::OnKey(const std::string& key, bool down) {
    if (key != "escape" && key != "backspace") return false;
    if (!gameObject()->activeInHierarchy()) return false;
    if (down && !closing_ && onBack) onBack();
    // Returns true for the release too, and while closing, though `onBack` runs only on a press.
    return true;
}

void OverlayWindow::OnDisable() {
    if (registered_)
        if (auto* events = qe::EventSystem::current()) events->RemoveKeyHandler(this);
    registered_ = false;
}

void OverlayWindow::OnDestroy() {
    if (registered_)
        if (auto* events = qe::EventSystem::current()) events->RemoveKeyHandler(this);
    registered_ = false;
    // Covers a window destroyed without Close.
    GiveBack();
}

}  // namespace qx
