#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/core/Price.h"
#include "engine/ui/Text.h"

namespace qx {

// A price shown with its currency icon. The single-tag layout (`tag` set)
// has one text and the three icons; the separate-tag layout has a gem tag
// and a coin tag with a text each.
class PriceTag : public qe::Behaviour {
    QE_COMPONENT(PriceTag)

    qe::Ref<qe::GameObject> tag;
    qe::Ref<qe::Text> text;
    qe::Ref<qe::GameObject> gem, gemPlus, coin;
    qe::Ref<qe::GameObject> gemsTag, coinsTag;
    qe::Ref<qe::Text> gemsText, coinsText;

    PriceTag() = default;
    PriceTag(const PriceTag&) = default;

    // None hides the tag.
    void SetPrice(const std::optional<Price>& price);
    void Start() override;
};

}  // namespace qx
