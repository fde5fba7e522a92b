/*
 * Shows a price in one of two setups: a single tag whose icon changes with the currency, or
 * separate gem and coin tags when no single tag is set. At most one currency is shown, and a
 * missing price hides the tags.
 */
#include "game/ui/PriceTag.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/localization/Formatters.h"

namespace qx {

QE_REGISTER_COMPONENT(PriceTag);

namespace {
void Show(const qe::Ref<qe::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

void PriceTag::Start() {
    if (!tag) qe::Log::Warning("PriceTag: use the complete price tag template (one tag with its icons)");
}

void PriceTag::SetPrice(const std::optional<Price>& price) {
    if (!price) {
        if (tag) Show(tag, false);
        else {
            Show(gemsTag, false);
            Show(coinsTag, false);
        }
        return;
    }
    if (tag) {
        Show(tag, true);
        std::string value;
        int icon = 0;  // 1 gem, 2 gem plus, 3 coin
        // The first positive amount wins, so 5 gems with 300 coins shows just the gems. If none is
        // positive, the tag stays up with empty text and no icon.
        if (price->Gems > 0) {
            value = Formatters::ToFormattedNumber(price->Gems);
            icon = 1;
        } else if (price->GemsPlus > 0) {
            value = Formatters::ToFormattedNumber(price->GemsPlus);
            icon = 2;
        } else if (price->Coins > 0) {
            value = Formatters::ToFormattedCoins(price->Coins);
            icon = 3;
        }
        if (text) text->text = value;
        Show(gem, icon == 1);
        Show(gemPlus, icon == 2);
        Show(coin, icon == 3);
        return;
    }
    // Coins are the fallback here, so a price without gems shows the coin tag.
    bool gems = price->Gems > 0;
    Show(gemsTag, gems);
    Show(coinsTag, !gems);
    if (gems && gemsText) gemsText->text = Formatters::ToFormattedNumber(price->Gems);
    if (!gems && coinsText) coinsText->text = Formatters::ToFormattedCoins(price->Coins);
}

}  // namespace qx
