#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AdvertListener.h"
#include "engine/ui/Text.h"

namespace qx {

// The overlay of one house advert: the game's own promotional card, shown
// over everything (Escape or the skip button skips it once allowed). It can be skipped after `skipAfter` seconds and counts
// as watched to the end after `duration` seconds (real time, so a paused
// game does not stop it).
class HouseAdvert : public qe::Behaviour {
    QE_COMPONENT(HouseAdvert)

    std::string placement;
    float duration = 5;
    float skipAfter = 3;
    float started = 0;
    // Told once how the advert ended.
    std::function<void(qe::AdvertResult)> onFinish;

    void Start() override;
    void Update() override;
    float elapsed() const;
    bool canSkip() const { return elapsed() >= skipAfter; }
    // Ends the advert as skipped; false (and nothing happens) before `skipAfter`.
    bool Skip();

private:
    void Finish(qe::AdvertResult result);
    void BuildCard();
    bool done_ = false;
    qe::Ref<qe::GameObject> skipButton_;
    qe::Ref<qe::Text> countdown_;
};

}  // namespace qx
