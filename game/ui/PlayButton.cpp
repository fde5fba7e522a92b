/*
 * Keeps an entry price and mirrors it on the tag, again on each enable; zero or less hides it.
 */
#include "game/ui/PlayButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"

namespace qx {

QE_REGISTER_COMPONENT(PlayButton);

void PlayButton::SetPrice(int32_t value) {
    price_ = value;
    if (priceTag) priceTag->SetActive(value > 0);
    if (value > 0 && priceText) priceText->text = qe::Format("{0}", value);
}

void PlayButton::OnEnable() { SetPrice(price_); }

}  // namespace qx
