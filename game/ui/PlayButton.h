#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace qx {

// A play button that may carry an entry price; no price hides the tag.
class PlayButton : public qe::Behaviour {
    QE_COMPONENT(PlayButton)

    qe::Ref<qe::GameObject> priceTag;
    qe::Ref<qe::Text> priceText;

    PlayButton() = default;
    PlayButton(const PlayButton&) = default;

    int32_t price() const { return price_; }
    void SetPrice(int32_t value);
    void OnEnable() override;

private:
    int32_t price_ = 0;
};

}  // namespace qx
