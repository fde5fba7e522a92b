#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/monetization/WatchAdButton.h"

namespace qx {

// The free gift, claimed as the panel is shown: a few gems, doubled by
// watching a rewarded advert to its end.
class FreeGiftPanel : public qe::Behaviour {
    QE_COMPONENT(FreeGiftPanel)

    qe::Ref<qe::Text> jamsText;
    qe::Ref<WatchAdButton> doubleButton;

    // Builds the panel as a modal dialog under `parent` (over everything
    // without one) and claims the gift; the panel is returned.
    static FreeGiftPanel* Show(qe::GameObject* parent);
    // The gift now shown, or null.
    static FreeGiftPanel* Current();

    int32_t claimed() const { return gems; }
    void OnAdShown(bool completed);
    void OnEnable() override;
    void OnDisable() override;

private:
    void Claim();
    int32_t gems = 0;
    bool claimed_ = false;
};

}  // namespace qx
