#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace qx {

// The store overlay: the player's balance, the gems a waiting purchase still
// lacks, and the cards that give gems (the free gift with its waiting time).
// A purchase that opened the store is tried once more when it closes, so gems
// collected meanwhile complete it.
class StoreScript : public qe::Behaviour {
    QE_COMPONENT(StoreScript)

    // (success, transaction): told when the store closes.
    using Callback = std::function<void(bool, std::optional<std::string>)>;
    // A purchase step: (transaction) → true when the purchase went through.
    using PurchaseStep = std::function<bool(std::optional<std::string>)>;

    qe::Ref<qe::GameObject> buttons;
    qe::Ref<qe::ScrollRect> scrollRect;
    // Builds a free-gift card under the given parent (the card template).
    std::function<qe::GameObject*(qe::GameObject*)> freeGiftCardTemplate;
    qe::Ref<qe::RectTransform> freeGiftPanel;
    qe::Ref<qe::Text> needText;
    // Shown while the list has no card.
    qe::Ref<qe::GameObject> emptyText;
    qe::Ref<qe::Text> balanceText;
    qe::Ref<qe::Text> coinsText;

    // Shows the store for a purchase needing `gems` gems (0 from the menu's
    // store button, with action "store"), creating it over the current
    // screens when none is open. The store is returned.
    static StoreScript* Open(int32_t gems, const std::string& world, const std::string& vehicle,
                             const std::string& action, Callback callback);
    // Runs `func(none)`; when it fails the store opens for `gems` and runs
    // `func` once more on closing.
    static void Try(int32_t gems, const std::string& world, const std::string& vehicle, const std::string& action,
                    PurchaseStep func);
    // The store now open, or null.
    static StoreScript* Current();
    // The store has the keys: it is open, or its Back closed it this frame
    // (so the press does not act on the screen under it as well).
    static bool HasKeys();

    void Close();
    void ShowFreeGiftPanel();
    void updateFreeGiftWaitTime(bool force);

    bool hasCallback() const { return static_cast<bool>(callback); }
    qe::GameObject* freeGiftCardObject() const { return freeGiftCard.get(); }
    qe::Text* freeGiftWaitTimeText() const { return freeGiftCardWaitTimeText.get(); }
    qe::GameObject* freeGiftClaimTag() const { return freeGiftCardPriceTag.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The store screen as built in code; returns the new store.
    static StoreScript* Build();
    void OpenFor(int32_t gems, const std::string& world, const std::string& vehicle, const std::string& action,
                 Callback callback);
    void Shown();
    void Rebuild();
    // A card after the gift that shows the coin doubler's state and opens its panel.
    void BuildCoinDoublerCard();
    void updateCoinDoubler();

    Callback callback;
    std::string world, vehicle, action;
    qe::Ref<qe::GameObject> freeGiftCard;
    qe::Ref<qe::Text> freeGiftCardWaitTimeText;
    qe::Ref<qe::GameObject> freeGiftCardPriceTag;
    qe::Ref<qe::Button> freeGiftCardButton;
    qe::Ref<qe::GameObject> coinDoublerCard;
    qe::Ref<qe::Text> coinDoublerText;
    float nextSlowUpdate = 0;
    int64_t freeGiftWaitTime = -2;
    int stateHandler_ = 0;
    bool closing_ = false;
};

}  // namespace qx
