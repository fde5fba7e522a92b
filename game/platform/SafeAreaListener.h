#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/Rect.h"

namespace qx {

// Watches the screen's safe area (the part clear of notches, rounded corners
// and system bars) and tells its subscribers the safe area's corners as
// fractions of the screen. One per process, on its own object that
// survives scene loads.
class SafeAreaListener : public qe::Behaviour {
    QE_COMPONENT(SafeAreaListener)

    using OnAnchorsChangedEvent = std::function<void(glm::vec2 min, glm::vec2 max)>;

    std::vector<std::pair<int, OnAnchorsChangedEvent>> onAnchorsChanged;
    qe::Rect safeArea;  // pixels, origin bottom-left
    int32_t width = 0;
    int32_t height = 0;
    glm::vec2 anchorMin{0.0f, 0.0f};
    glm::vec2 anchorMax{1.0f, 1.0f};

    SafeAreaListener() = default;
    SafeAreaListener(const SafeAreaListener& o) : Behaviour(o) {}

    // The listener, created on first use.
    static SafeAreaListener* Instance();
    // Subscribes and calls the callback at once with the current anchors;
    // the id unsubscribes.
    static int AddOnAnchorsChanged(OnAnchorsChangedEvent callback);
    static void RemoveOnAnchorsChanged(int id);

    void Update() override;
    void OnDestroy() override;

    // The safe area the platform reports, in pixels. The desktop build takes
    // the whole screen unless `--safe-area x,y,w,h` simulates cut-outs.
    static qe::Rect PlatformSafeArea(glm::vec2 screen);

private:
    void Notify(const OnAnchorsChangedEvent& callback) const;
    void Apply(const qe::Rect& area, int32_t screenWidth, int32_t screenHeight);
    static inline qe::Ref<SafeAreaListener> instance;
    int nextId_ = 0;
};

}  // namespace qx
