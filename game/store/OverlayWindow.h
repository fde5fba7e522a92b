#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/IKeyHandler.h"
#include "engine/ui/Selectable.h"

namespace qx {

// The window of a full-screen overlay (its parent is the overlay's root): pops
// in when shown and out on Close, takes the keyboard and pad focus while it is
// open (buttons below it are set aside and given back afterwards) and turns
// Escape, Android's Back and the pad's cancel button into `onBack`.
class OverlayWindow : public qe::Behaviour, public qe::IKeyHandler {
    QE_COMPONENT(OverlayWindow)

    std::function<void()> onBack;
    // The button focused when the overlay opens.
    qe::Ref<qe::GameObject> defaultFocus;
    // Seconds of the pop in and out (real time, so a paused game shows it too).
    float showTime = 0.22f;
    float hideTime = 0.16f;

    bool closing() const { return closing_; }
    // Animates out, destroys the overlay's root and then runs `done`.
    void Close(std::function<void()> done = nullptr);
    // Gives the focus to `go` (a button of this window).
    void Focus(qe::GameObject* go);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool OnKey(const std::string& key, bool down) override;

private:
    void SetAside();
    void GiveBack();
    float t_ = 0;
    bool closing_ = false;
    bool registered_ = false;
    std::function<void()> done_;
    std::vector<qe::Ref<qe::Selectable>> setAside_;
    qe::Ref<qe::GameObject> previousFocus_;
};

}  // namespace qx
