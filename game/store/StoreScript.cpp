/*
 * Runs the store screen: a scrolling row of cards, the balances, and a purchase that may be
 * waiting for gems. Open reuses the live store or has Build make one; OpenFor then calls Shown,
 * which subscribes to game state changes, and stores the purchase. Each change runs Rebuild, which
 * replaces the cards, while Update polls the wait times and edits the present cards in place.
 * Close unsubscribes, starts the window's exit and runs the waiting callback, which for Try
 * repeats the purchase step.
 */
#include "game/store/StoreScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/hud/HudText.h"
#include "game/localization/Localization.h"
#include "game/localization/TimeFormat.h"
#include "game/online/ServerManager.h"
#include "game/store/CoinDoublerPanel.h"
#include "game/store/FreeGiftPanel.h"
#include "game/store/OverlayWindow.h"
#include "game/store/StoreUi.h"
#include "game/ui/UiBuilder.h"

namespace qx {

QE_REGISTER_COMPONENT(StoreScript);

namespace {

// Set in OnEnable and cleared in OnDisable or Close, so it no longer points to a closed store that
// is still animating out.
qe::Ref<StoreScript>& LiveStore() {
    static qe::Ref<StoreScript> live;
    return live;
}

// A wrapped present drawn from rounded boxes: box, lid, ribbon and bow.
void DrawGift(qe::GameObject* parent, glm::vec2 position, float scale) {
    auto* gift = StoreUi::Rect(parent, "Gift", {0.5f, 1}, {0.5f, 0.5f}, position, {140 * scale, 120 * scale});
    auto* g = gift->gameObject();
    // Offset and size are scaled together, so the drawing keeps its proportions: at scale 0.5 the
    // 104 by 74 box becomes 52 by 37, and its offset of -18 becomes -9.
    auto box = [&](const char* name, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
        auto* r = StoreUi::Rect(g, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos * scale, size * scale);
        StoreUi::Shape(r->gameObject(), "hud:round", color);
    };
    const glm::vec4 red{0.90f, 0.25f, 0.30f, 1}, dark{0.70f, 0.14f, 0.22f, 1};
    box("Box", {0, -18}, {104, 74}, red);
    box("Lid", {0, 26}, {124, 30}, dark);
    box("RibbonV", {0, -10}, {22, 104}, StoreUi::Gold);
    box("BowL", {-20, 50}, {40, 26}, StoreUi::Gold);
    box("BowR", {20, 50}, {40, 26}, StoreUi::Gold);
    box("Knot", {0, 46}, {20, 20}, {1.0f, 0.92f, 0.5f, 1});
}

}  // namespace

StoreScript* StoreScript::Current() { return LiveStore().get(); }

namespace {
// The frame of the last Close. It starts at -1, which matches no frame count, so HasKeys is false
// before the store is first opened.
int64_t& ClosedFrame() {
    static int64_t frame = -1;
    return frame;
}
}  // namespace

// Close clears the live store at once, so the frame it ran in is counted as well. Otherwise code
// asking later in that frame could act on the same key press that closed the store.
bool StoreScript::HasKeys() {
    return Current() || ClosedFrame() == static_cast<int64_t>(qe::Time::frameCount());
}

StoreScript* StoreScript::Open(int32_t gems, const std::string& world, const std::string& vehicle,
                               const std::string& action, Callback callback) {
    StoreScript* store = LiveStore().get();
    // A store whose window is already popping out is about to be destroyed, so it counts as absent
    // and a new one is built. One that is still open is reused and only gets the new purchase
    // details.
    if (store) {
        auto* window = store->GetComponent<OverlayWindow>();
        if (window && window->closing()) store = nullptr;
    }
    if (!store) store = Build();
    store->OpenFor(gems, world, vehicle, action, std::move(callback));
    return store;
}

void StoreScript::Try(int32_t gems, const std::string& world, const std::string& vehicle, const std::string& action,
                      PurchaseStep func) {
    // The step runs first without a transaction, and a true result ends it there. Otherwise the
    // store opens with a callback that passes on only the transaction, so closing the store calls
    // `func(std::nullopt)` a second time. That result is ignored, so a purchase that fails again
    // doesn't reopen the store from here.
    if (!func) return;
    if (func(std::nullopt)) return;
    Open(gems, world, vehicle, action, [func](bool, std::optional<std::string> transaction) { func(transaction); });
}

// Builds the fixed parts of the screen, with the fields and the back handler in place before
// OnEnable first runs. The balances, the shortfall line and the cards are left empty for Rebuild
// and OpenFor.
StoreScript* StoreScript::Build() {
    const glm::vec2 size{1120, 620};
    qe::GameObject* window = StoreUi::Overlay(nullptr, "Store", size, 50);
    window->SetActive(false);  // wired before its first enable
    auto* store = window->AddComponent<StoreScript>();

    StoreUi::Icon(window, "TitleIcon", "hud:gem", {0, 1}, {62, -52}, 44, StoreUi::Gem);
    StoreUi::Label(window, "Title", HudText::GetUpper("store.title", "Store"), {0, 1}, {0, 0.5f}, {96, -52},
                   {420, 60}, 42, qe::TextAlign::MiddleLeft, StoreUi::White);

    // Balance, top right next to the close button.
    auto* balance = StoreUi::Rect(window, "Balance", {1, 1}, {1, 0.5f}, {-120, -52}, {400, 56});
    StoreUi::Shape(balance->gameObject(), "hud:pill", {0, 0, 0, 0.35f});
    StoreUi::Icon(balance->gameObject(), "Gem", "hud:gem", {0, 0.5f}, {34, 0}, 32, StoreUi::Gem);
    store->balanceText = StoreUi::Label(balance->gameObject(), "Gems", "", {0, 0.5f}, {0, 0.5f}, {58, 0},
                                        {110, 56}, 28, qe::TextAlign::MiddleLeft);
    StoreUi::Icon(balance->gameObject(), "Coin", "hud:coin", {0, 0.5f}, {190, 0}, 32, StoreUi::Gold);
    store->coinsText = StoreUi::Label(balance->gameObject(), "Coins", "", {0, 0.5f}, {0, 0.5f}, {214, 0},
                                      {170, 56}, 28, qe::TextAlign::MiddleLeft);

    auto* close = StoreUi::Button(window, "Close", "\u00D7", {1, 1}, {0.5f, 0.5f}, {-56, -52}, {72, 72},
                                  StoreUi::Red, 34, "hud:circle");
    // The callbacks capture a Ref and test it when they run, as a plain pointer could dangle after
    // the store is destroyed.
    qe::Ref<StoreScript> self(store);
    close->onClick.AddListener([self] {
        if (self) self->Close();
    });

    store->needText = StoreUi::Label(window, "Need", "", {0.5f, 1}, {0.5f, 0.5f}, {0, -118}, {900, 44}, 30,
                                     qe::TextAlign::MiddleCenter, StoreUi::Accent);

    // The card list, scrolling sideways.
    auto* view = UiBuilder::Child(window, "Cards");
    UiBuilder::Place(view, {0, 0}, {1, 1}, {0, -40}, {-80, -280});
    view->AddComponent<qe::RectMask>();
    auto* viewImage = StoreUi::Shape(view, "", {0, 0, 0, 0.001f}, true);  // catches drags between cards
    (void)viewImage;
    auto* content = UiBuilder::Child(view, "Buttons");
    UiBuilder::Place(content, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    auto* layout = content->AddComponent<qe::HorizontalLayoutGroup>();
    layout->spacing = 28;
    layout->padding = {12, 12, 0, 0};
    layout->childAlignment = qe::TextAlign::MiddleLeft;
    // The row takes its width from its cards, so the scrolling range follows when Rebuild replaces
    // them.
    layout->fitToContents = true;
    auto* scroll = view->AddComponent<qe::ScrollRect>();
    scroll->content = content->GetComponent<qe::RectTransform>();
    scroll->vertical = false;
    scroll->movementType = qe::ScrollRect::MovementType::Clamped;
    store->buttons = content;
    store->scrollRect = scroll;
    store->emptyText = StoreUi::Label(window, "Empty",
                                      HudText::Get("store.empty", "Free gifts appear here when you are online"),
                                      {0.5f, 0}, {0.5f, 0.5f}, {0, 84}, {900, 36}, 24,
                                      qe::TextAlign::MiddleCenter, StoreUi::Accent, false)
                           ->gameObject();

    StoreUi::Label(window, "Hint", HudText::Get("store.hint", "Win gems with free gifts and daily rewards"),
                   {0.5f, 0}, {0.5f, 0.5f}, {0, 46}, {900, 36}, 22, qe::TextAlign::MiddleCenter, StoreUi::Muted, false);

    // Rebuild calls this for each new card, then finds "WaitTime" and "Claim" by name among its
    // children, so those names must match. Both occupy the same spot at the foot of the card and
    // start hidden; updateFreeGiftWaitTime decides which is shown.
    store->freeGiftCardTemplate = [](qe::GameObject* parent) {
        auto* card = StoreUi::Button(parent, "FreeGift", "", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 330},
                                     StoreUi::Card, 26, "hud:round");
        auto* go = card->gameObject();
        DrawGift(go, {0, -92}, 1.0f);
        StoreUi::Label(go, "Title", HudText::GetUpper("store.freeGift", "Free gift"), {0.5f, 1}, {0.5f, 0.5f},
                       {0, -184}, {270, 40}, 28, qe::TextAlign::MiddleCenter);
        // The amount is read when the card is made, so a changed configuration appears at the next
        // Rebuild.
        StoreUi::PriceLabel(go, "Amount", ServerManager::RemoteConfiguration().freeGift, true, {0.5f, 1},
                            {0, -228}, {260, 40}, 30);
        auto* wait = StoreUi::Label(go, "WaitTime", "", {0.5f, 0}, {0.5f, 0.5f}, {0, 46}, {270, 40}, 26,
                                    qe::TextAlign::MiddleCenter, StoreUi::Muted);
        StoreUi::Icon(wait->gameObject(), "Clock", "hud:clock", {0, 0.5f}, {40, 0}, 30, StoreUi::Muted);
        wait->gameObject()->SetActive(false);
        auto* claim = StoreUi::Rect(go, "Claim", {0.5f, 0}, {0.5f, 0.5f}, {0, 46}, {220, 56});
        StoreUi::Shape(claim->gameObject(), "hud:pill", StoreUi::Green);
        StoreUi::Label(claim->gameObject(), "Label", HudText::GetUpper("store.claim", "Claim"), {0.5f, 0.5f},
                       {0.5f, 0.5f}, {0, 0}, {200, 56}, 28, qe::TextAlign::MiddleCenter);
        claim->gameObject()->SetActive(false);
        return go;
    };

    auto* overlay = window->GetComponent<OverlayWindow>();
    // The close button exists whatever the cards do, so it is a dependable first focus. A
    // claimable gift takes the focus over in updateFreeGiftWaitTime.
    overlay->defaultFocus = close->gameObject();
    overlay->onBack = [self] {
        if (self) self->Close();
    };
    window->SetActive(true);
    return store;
}

void StoreScript::OpenFor(int32_t gems, const std::string& worldId, const std::string& vehicleId,
                          const std::string& actionName, Callback cb) {
    // 1. Show the screen (building the cards, clearing any waiting purchase).
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // Has to come before the new callback is stored, because Shown clears that field. If the store
    // was already open, an earlier waiting purchase is replaced without being run.
    Shown();
    // 2. The gem shortfall.
    int32_t shortfall = gems - GameManager::gems();
    // Needing 50 gems with 30 held shows 20. A plain opening with 0 needed gives -30, which hides
    // the line.
    if (needText) {
        if (shortfall > 0) {
            needText->text = Localization::GetUppercasedText("store.youNeed") + ": " + std::to_string(shortfall);
            needText->gameObject()->SetActive(true);
        } else {
            needText->gameObject()->SetActive(false);
        }
    }
    // 3. The waiting purchase.
    callback = std::move(cb);
    world = worldId;
    vehicle = vehicleId;
    action = actionName;
}

void StoreScript::OnEnable() {
    LiveStore() = this;
    closing_ = false;
}

// The old state handler is removed before a new one is added; otherwise opening a store that is
// already open would leave two handlers, and each change would rebuild the cards twice.
void StoreScript::Shown() {
    callback = nullptr;
    if (needText) needText->gameObject()->SetActive(false);
    GameManager::RemoveStateChanged(stateHandler_);
    qe::Ref<StoreScript> self(this);
    stateHandler_ = GameManager::OnStateChanged([self] {
        if (self) self->Rebuild();
    });
    // Returns the row to its left end and keeps the vertical position.
    if (scrollRect) scrollRect->SetNormalizedPosition({0, scrollRect->normalizedPosition().y});
}

// Also unsubscribes a store that goes away without Close. The live reference is cleared only if it
// is this store, since a newer one may have been opened while this one was popping out.
void StoreScript::OnDisable() {
    GameManager::RemoveStateChanged(stateHandler_);
    stateHandler_ = 0;
    if (LiveStore().get() == this) LiveStore() = nullptr;
}

// Brings both balances up to date, then replaces the cards. The order matters: the old cards go
// first, then the references to them, and only then are new ones made and filled in.
void StoreScript::Rebuild() {
    if (balanceText) balanceText->text = std::to_string(GameManager::gems());
    if (coinsText) coinsText->text = HudText::Coins(GameManager::coins());
    if (!buttons) return;
    // The loop below ends when the child count reaches zero, so each card must be destroyed
    // immediately. A destroy put off to the end of the frame would never let it finish.
    qe::Transform* list = buttons->transform();
    while (list->childCount() > 0) qe::DestroyImmediate(list->GetChild(0)->gameObject());
    freeGiftCard = nullptr;
    freeGiftCardWaitTimeText = nullptr;
    freeGiftCardPriceTag = nullptr;
    freeGiftCardButton = nullptr;
    coinDoublerCard = nullptr;
    coinDoublerText = nullptr;
    if (freeGiftCardTemplate) {
        qe::GameObject* card = freeGiftCardTemplate(buttons.get());
        if (card) {
            freeGiftCard = card;
            if (qe::Transform* t = card->transform()->Find("WaitTime"))
                freeGiftCardWaitTimeText = t->gameObject()->GetComponent<qe::Text>();
            if (qe::Transform* t = card->transform()->Find("Claim")) freeGiftCardPriceTag = t->gameObject();
            freeGiftCardButton = card->GetComponent<qe::Button>();
        }
    }
    // Forced, because the new card shows neither the countdown nor the claim tag yet, even when
    // the wait is the same as before.
    updateFreeGiftWaitTime(true);
    BuildCoinDoublerCard();
}

// Makes a new card on each Rebuild, so its click listener is added just once per card. The state
// text starts empty and is filled at the end, without waiting for the next poll in Update.
void StoreScript::BuildCoinDoublerCard() {
    auto* card = StoreUi::Button(buttons.get(), "CoinDoubler", "", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 330},
                                 StoreUi::Card, 26, "hud:round");
    auto* go = card->gameObject();
    StoreUi::Icon(go, "CoinBack", "hud:coin", {0.5f, 1}, {-24, -86}, 96, {0.85f, 0.65f, 0.12f, 1});
    auto* coin = StoreUi::Icon(go, "CoinFront", "hud:coin", {0.5f, 1}, {16, -96}, 108, StoreUi::Gold);
    StoreUi::Label(coin, "Times", "\u00D72", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}, 40,
                   qe::TextAlign::MiddleCenter, {0.45f, 0.25f, 0.02f, 1});
    StoreUi::Label(go, "Title", HudText::GetUpper("coinDoubler.title", "Coin doubler"), {0.5f, 1}, {0.5f, 0.5f},
                   {0, -184}, {270, 40}, 28, qe::TextAlign::MiddleCenter);
    coinDoublerText = StoreUi::Label(go, "State", "", {0.5f, 0}, {0.5f, 0.5f}, {0, 70}, {270, 60}, 24,
                                     qe::TextAlign::MiddleCenter, StoreUi::Muted);
    coinDoublerText->wrap = true;
    coinDoublerText->bestFit = false;
    card->onClick.AddListener([] {
        AudioManager::PlayClick();
        CoinDoublerPanel::Show(nullptr);
    });
    coinDoublerCard = go;
    updateCoinDoubler();
}

void StoreScript::updateCoinDoubler() {
    if (!coinDoublerText) return;
    // Time left above zero is shown as a duration in gold; zero or less gives the muted "Not
    // running" text.
    int64_t left = GameManager::CoinDoublerValidTime();
    coinDoublerText->text = left > 0 ? HudText::Duration(left) : HudText::Get("store.coinDoublerOff", "Not running");
    coinDoublerText->color = left > 0 ? StoreUi::Gold : StoreUi::Muted;
}

void StoreScript::Update() {
    if (!freeGiftCard) return;
    // The card refreshes on real time so that it keeps counting over a paused run.
    float now = qe::Time::unscaledTime();
    // Limits the polling to about five times a second: a refresh at 10.0 seconds puts the next one
    // at 10.2.
    if (now < nextSlowUpdate) return;
    nextSlowUpdate = now + 0.2f;
    updateFreeGiftWaitTime(false);
    updateCoinDoubler();
}

// A wait of 0 means the gift can be claimed, -1 hides the card, and other values count down.
// Unless forced, work is done only on a change: going from 1 to 0 swaps the countdown for the
// claim tag, and further polls at 0 leave it alone. Focus moves to a claimable gift only on a
// forced call, so the regular polling never pulls it away from the player.
void StoreScript::updateFreeGiftWaitTime(bool force) {
    int64_t t = GameManager::freeGiftWaitTime();
    if (freeGiftCard) {
        if (t == 0) {
            if (freeGiftWaitTime != 0 || force) {
                if (!freeGiftCard->activeSelf()) freeGiftCard->SetActive(true);
                if (freeGiftCardWaitTimeText) freeGiftCardWaitTimeText->gameObject()->SetActive(false);
                if (freeGiftCardPriceTag) freeGiftCardPriceTag->SetActive(true);
                if (freeGiftCardButton) {
                    // Clearing first means that one tap opens the panel once, however often this
                    // branch has run for the same card.
                    freeGiftCardButton->onClick.RemoveAllListeners();
                    qe::Ref<StoreScript> self(this);
                    freeGiftCardButton->onClick.AddListener([self] {
                        if (self) self->ShowFreeGiftPanel();
                    });
                }
            }
        } else if (t == -1) {
            if (freeGiftCard->activeSelf()) freeGiftCard->SetActive(false);
        } else if (t != freeGiftWaitTime || force) {
            if (!freeGiftCard->activeSelf()) freeGiftCard->SetActive(true);
            if (freeGiftCardWaitTimeText) {
                freeGiftCardWaitTimeText->text = TimeFormat::formatTime(t);
                freeGiftCardWaitTimeText->gameObject()->SetActive(true);
            }
            if (freeGiftCardPriceTag) freeGiftCardPriceTag->SetActive(false);
            // The card stays visible during the countdown, but tapping it does nothing.
            if (freeGiftCardButton) freeGiftCardButton->onClick.RemoveAllListeners();
        }
    }
    // Stored only after the comparisons above, which need the previous value.
    freeGiftWaitTime = t;
    // The line about free gifts appears when the card is absent or hidden, which includes a wait
    // of -1.
    if (emptyText) emptyText->SetActive(!(freeGiftCard && freeGiftCard->activeSelf()));
    // With the gift claimable, pad and keys land on it first.
    if (auto* overlay = GetComponent<OverlayWindow>())
        if (t == 0 && freeGiftCard && force) overlay->Focus(freeGiftCard.get());
}

void StoreScript::ShowFreeGiftPanel() {
    AudioManager::PlayClick();
    // Show tests the wait time itself, so a tap on a card that is out of date claims nothing.
    FreeGiftPanel::Show(nullptr);
}

void StoreScript::Close() {
    // The close button and the back key both lead here, and a second call during the pop out must
    // not run the purchase again.
    if (closing_) return;
    closing_ = true;
    ClosedFrame() = static_cast<int64_t>(qe::Time::frameCount());
    AudioManager::PlayClick();
    // Without this, a state change during the pop out would still rebuild the cards.
    GameManager::RemoveStateChanged(stateHandler_);
    stateHandler_ = 0;
    // Moved to a local so that it runs once, and then cleared, since a moved-from function has no
    // guaranteed state.
    Callback waiting = std::move(callback);
    callback = nullptr;
    // Done before the callback runs: if that opens the store again, Open must build a new one
    // instead of reusing the one that is closing.
    if (LiveStore().get() == this) LiveStore() = nullptr;
    StoreUi::CloseOverlay(gameObject());
    // The waiting purchase is tried once more now.
    if (waiting) waiting(false, std::nullopt);
}

}  // namespace qx
