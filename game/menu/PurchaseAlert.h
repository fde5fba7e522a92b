#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/menu/IKeyListener.h"
#include "engine/ui/Text.h"

namespace qx {

// The purchase confirmation dialog: title, message and a price in coins or
// in gems. Confirming hands the prices to the purchase step; the dialog
// stays open until that step closes it (a shortfall leaves it open while the
// converter or the store takes over).
class PurchaseAlert : public qe::Behaviour, public IKeyListener {
    QE_COMPONENT(PurchaseAlert)

    using Callback = std::function<void(int32_t coins, int32_t jams)>;

    qe::Ref<qe::Text> titleText, messageText;
    qe::Ref<qe::GameObject> watchAdButton;
    qe::Ref<qe::GameObject> jamsPriceTag, coinsPriceTag;
    qe::Ref<qe::Text> jamsPriceText, coinsPriceText;
    // The confirm and close buttons (focus and Back).
    qe::Ref<qe::GameObject> confirmButton, closeButton;

    PurchaseAlert() = default;
    PurchaseAlert(const PurchaseAlert&) = default;

    void Open(const std::string& title, const std::string& message, int32_t coins, int32_t jams, Callback callback);
    void Confirm();
    void Close();
    bool isOpen() const { return gameObject()->activeSelf(); }
    int32_t coins() const { return coins_; }
    int32_t jams() const { return jams_; }
    bool OnKeyDown(const std::string& key) override;
    bool BlocksKeysBelow() const override { return isOpen(); }

private:
    int32_t coins_ = 0, jams_ = 0;
    Callback callback_;
};

}  // namespace qx
