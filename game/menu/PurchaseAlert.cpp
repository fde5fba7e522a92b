/*
 * Fills and shows the purchase dialog, keeps the prices with the callback, and hands them over on
 * Confirm. Open has to come first, since Confirm without a callback only plays the click. Confirm
 * does not hide the dialog itself; Close does, and then triggers the Instructor.
 */
#include "game/menu/PurchaseAlert.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/tutorial/Instructor.h"
#include "game/localization/Formatters.h"

namespace qx {

QE_REGISTER_COMPONENT(PurchaseAlert);

void PurchaseAlert::Open(const std::string& title, const std::string& message, int32_t coins, int32_t jams,
                         Callback callback) {
    gameObject()->SetActive(true);
    if (titleText) titleText->text = title;
    if (messageText) messageText->text = message;
    if (watchAdButton) watchAdButton->SetActive(false);
    // The jams decide which price is shown: 500 coins with 0 jams show the coin tag, 500 with 20
    // show only the jams, though both numbers reach the callback.
    if (jams <= 0) {
        if (jamsPriceTag) jamsPriceTag->SetActive(false);
        if (coinsPriceTag) coinsPriceTag->SetActive(true);
        if (coinsPriceText) coinsPriceText->text = Formatters::ToFormattedCoins(coins);
    } else {
        if (coinsPriceTag) coinsPriceTag->SetActive(false);
        if (jamsPriceTag) jamsPriceTag->SetActive(true);
        if (jamsPriceText) jamsPriceText->text = Formatters::ToFormattedNumber(jams);
    }
    coins_ = coins;
    jams_ = jams;
    callback_ = std::move(callback);
    if (auto* events = qe::EventSystem::current())
        if (confirmButton) events->SetSelectedGameObject(confirmButton.get());
}

void PurchaseAlert::Confirm() {
    AudioManager::PlayClick();
    if (callback_) {
        // The copy lets the callback call Open, which replaces callback_, without destroying the
        // function that is still running.
        auto callback = callback_;
        callback(coins_, jams_);
    }
}

void PurchaseAlert::Close() {
    AudioManager::PlayClick();
    gameObject()->SetActive(false);
    Instructor::Trigger();
}

bool PurchaseAlert::OnKeyDown(const std::string& key) {
    if (key == "escape") {
        Close();
        return true;
    }
    // Arrows and the confirm keys return false, which leaves them for moving the focus and
    // pressing the button; other keys are swallowed.
    return !(key == "left" || key == "right" || key == "up" || key == "down" || key == "return" || key == "enter");
}

}  // namespace qx
