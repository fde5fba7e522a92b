/*
 * Runs a purchase step with coins and, when the step refuses, offers in the modal panel to cover
 * the missing coins with gems. Try calls the step with convert = false; on failure Open stores the
 * request, works out the gems and shows the panel. Accepting runs Convert, which takes the gem
 * amount through the store and then runs the same step with convert = true. The request lives in
 * the members, so a new Open replaces the one before.
 */
#include "game/menu/ConverterScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/localization/Formatters.h"
#include "game/menu/MenuSeams.h"
#include "game/online/ServerManager.h"
#include "game/ui/ModalPanel.h"

namespace qx {

QE_REGISTER_COMPONENT(ConverterScript);

void ConverterScript::Try(int32_t price, const std::string& world, const std::string& vehicle,
                          const std::string& action, ConverterAction func) {
    if (!func) return;
    if (func(false, std::nullopt)) return;
    Open(price, world, vehicle, action, [func](bool success, const std::optional<std::string>& transaction) {
        (void)success;
        func(true, transaction);
    });
}

void ConverterScript::Open(int32_t coins, const std::string& world, const std::string& vehicle,
                           const std::string& action, ConverterCallback callback) {
    world_ = world;
    vehicle_ = vehicle;
    action_ = action;
    callback_ = std::move(callback);
    // A price of 500 with 320 coins leaves 180 missing; a balance above the price gives 0, not a
    // negative amount.
    missing_ = std::max(0, coins - GameManager::coins());
    gems_ = ServerManager::RemoteConfiguration().ConvertToGems(missing_);
    if (coinsText) coinsText->text = Formatters::ToFormattedCoins(missing_);
    ModalPanel* modal = ModalPanel::instance();
    panel_ = modal;
    if (!modal) return;
    ModalPanel::Options o;
    o.contentTransform = gameObject()->GetComponent<qe::RectTransform>();
    qe::Ref<ConverterScript> self(this);
    o.yesAction = [self](ModalPanel*) {
        if (self) self->Convert();
    };
    o.price = Price(gems_, 0, 0);
    o.noAction = [](ModalPanel* p) { p->Dismiss(); };
    modal->Show(o);
}

void ConverterScript::Convert() {
    if (panel_) panel_->Dismiss();
    // Copies for the store's callback, which then does not depend on what a later Open puts into
    // the members.
    int32_t gems = gems_;
    auto callback = callback_;
    MenuSeams::StoreTry(gems, world_, vehicle_, action_, [gems, callback](const std::optional<std::string>& transaction) {
        if (GameManager::gems() < gems) return false;
        if (callback) callback(true, transaction);
        return true;
    });
    AudioManager::PlayClick();
}

}  // namespace qx
