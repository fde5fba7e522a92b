/*
 * Watches the screen's safe area and reports its corners to subscribers as fractions of the screen
 * size. One shared listener is created on first use. Update compares the pixel area and screen
 * size with the last ones stored and calls Apply on a difference. Apply converts them to anchors
 * and runs the handlers, unless the anchors have barely moved.
 */
#include "game/platform/SafeAreaListener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/ui/Canvas.h"

namespace qx {
namespace {
bool Near(glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f; }
}  // namespace

SafeAreaListener* SafeAreaListener::Instance() {
    if (instance) return instance.get();
    auto* go = qe::GameObject::Create("Safe Area Listener");
    qe::DontDestroyOnLoad(go);
    instance = go->AddComponent<SafeAreaListener>();
    return instance.get();
}

int SafeAreaListener::AddOnAnchorsChanged(OnAnchorsChangedEvent callback) {
    SafeAreaListener* l = Instance();
    int id = ++l->nextId_;
    l->onAnchorsChanged.emplace_back(id, callback);
    // Update reports only changes, so a new subscriber gets the current anchors here.
    l->Notify(callback);
    return id;
}

void SafeAreaListener::RemoveOnAnchorsChanged(int id) {
    if (!instance) return;  // never creates a listener just to unsubscribe
    std::erase_if(instance->onAnchorsChanged, [id](auto& e) { return e.first == id; });
}

void SafeAreaListener::Notify(const OnAnchorsChangedEvent& callback) const {
    if (callback) callback(anchorMin, anchorMax);
}

void SafeAreaListener::OnDestroy() {
    // Another listener's destruction must not clear the pointer to the live one.
    if (instance.get() == this) instance = nullptr;
}

qe::Rect SafeAreaListener::PlatformSafeArea(glm::vec2 screen) {
    qe::Rect full{{0, 0}, screen};
    const std::string& area = qe::LaunchOptions::current().safeArea;
    if (area.empty()) return full;
    float x, y, w, h;
    char tail;
    // The final %c catches trailing text: "0,0,100,200" converts four items and passes,
    // "0,0,100,200px" converts five and is refused. Writing !(w > 0) also refuses NaN.
    if (std::sscanf(area.c_str(), "%f,%f,%f,%f%c", &x, &y, &w, &h, &tail) != 4 || !(w > 0) || !(h > 0) ||
        !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) {
        // This runs on every Update, so the last bad text is remembered and warned about once.
        static std::string warned;
        if (warned != area) {
            warned = area;
            qe::Log::Warning("--safe-area \"" + area + "\" is not x,y,width,height in pixels; using the whole screen");
        }
        return full;
    }
    // Cut to the screen, so anchors stay between 0 and 1.
    qe::Rect r = qe::Rect{{x, y}, {x + w, y + h}}.Intersect(full);
    // An area wholly off the screen leaves nothing after the cut, so the full screen is used.
    return r.empty() ? full : r;
}

void SafeAreaListener::Update() {
    glm::vec2 screen = qe::Canvas::ScreenSize();
    auto w = static_cast<int32_t>(screen.x), h = static_cast<int32_t>(screen.y);
    qe::Rect area = PlatformSafeArea(screen);
    if (area.min != safeArea.min || area.max != safeArea.max || w != width || h != height) Apply(area, w, h);
}

void SafeAreaListener::Apply(const qe::Rect& area, int32_t screenWidth, int32_t screenHeight) {
    safeArea = area;
    width = screenWidth;
    height = screenHeight;
    // Avoids dividing by zero; a later change of size brings Update back here.
    if (width <= 0 || height <= 0) return;  // no screen yet
    glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    // On a 1000 by 2000 screen, an area from (0, 100) to (1000, 1900) gives (0, 0.05) and (1,
    // 0.95).
    glm::vec2 min = area.min / size, max = area.max / size;
    if (Near(min, anchorMin) && Near(max, anchorMax)) return;
    // Subscribers may unsubscribe (or disable one another) while told.
    auto ids = onAnchorsChanged;
    for (auto& entry : ids) {
        const auto id = entry.first;
        // The loop walks the copy but checks the live list, so a handler removed earlier in this
        // round is skipped.
        bool still = std::any_of(onAnchorsChanged.begin(), onAnchorsChanged.end(), [&](auto& e) { return e.first == id; });
        if (still && entry.second) entry.second(min, max);
    }
    anchorMin = min;
    anchorMax = max;
}

QE_REGISTER_COMPONENT(SafeAreaListener);

}  // namespace qx
