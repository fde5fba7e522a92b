// The main menu through shipped content and real SDL input: paging, key
// routing, purchases with the converter, the start-up prompts and the way
// back from a run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MusicMode.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/PlayerState.h"
#include "game/core/SceneLoader.h"
#include "game/core/Utility.h"
#include "game/hud/UIScript.h"
#include "game/menu/ConverterScript.h"
#include "game/menu/MenuScript.h"
#include "game/store/StoreScript.h"
#include "game/menu/MenuSeams.h"
#include "game/menu/MenuTestInput.h"
#include "game/menu/PagedScrollRect.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/UpgradeScript.h"
#include "game/menu/VehicleButtonScript.h"
#include "game/menu/WorldsScrollView.h"
#include "game/online/ServerManager.h"
#include "game/run/LevelManager.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/PriceTag.h"
#include "game/vehicles/CarScript.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

// Each test writes a player file, opens the menu on it and then acts through real clicks and keys,
// or calls the menu directly where input is not the point. Purchases are checked twice, in the
// running game and in the file read back.
class MainMenuTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The seams are static and outlive a test, so they are cleared on both sides of it.
        qx::MenuSeams::Reset();
    }
    void TearDown() override {
        // Tests store lambdas here that refer to their own local variables. Those are gone once
        // the body returns, so the seams are dropped before the base class tears the rest down.
        qx::MenuSeams::Reset();
        RenderFixture::TearDown();
    }
    // A returning player who has driven the first levels, with a balance.
    qx::MenuScript* OpenMain(int32_t coins, int32_t gems,
                             std::vector<const char*> driven = {"intro01", "intro02", "forest01", "forest02"}) {
        // The profile has to be on disk before the scene loads. The driven levels decide which
        // level is offered next: with the default list it is forest03.
        qx::PlayerState state;
        state.guid = qe::Guid::NewGuid();
        state.deviceUuid = qe::Guid::NewGuid();
        state.coins = coins;
        state.gems = gems;
        for (const char* id : driven) state.bestScores[id] = qx::PlayerState::Score(1, true, 300, 40, true, true, false);
        EXPECT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
        qe::SceneManager::LoadScene("Main");
        Advance(3);
        // The loading scene is laid over the menu already open, and 12 frames of 0.05 s, 0.6
        // seconds in all, let it pass before the menu is used.
        qe::SceneManager::LoadScene("Loading", qe::LoadSceneMode::Additive);
        Advance(12, 0.05f);
        return qe::FindObjectOfType<qx::MenuScript>();
    }
    // The callback lets the helper run frames of 0.05 s on this fixture whenever an input needs
    // them.
    MenuTestInput input{[this](int n) { Advance(n, 0.05f); }, kHeight};
    // Level, its summary's Play, the centred vehicle's Select: the garage.
    void ToGarage(qx::MenuScript* menu) {
        // Starts from the worlds page with no summary open, where the first selected object is the
        // button of the level offered. The 0.3 seconds after each click let the next panel settle
        // before it is clicked.
        ASSERT_TRUE(input.Click(qe::EventSystem::current()->firstSelectedGameObject.get()));
        Advance(6, 0.05f);
        ASSERT_TRUE(input.Click(menu->summaryFocus.get()));
        Advance(6, 0.05f);
        ASSERT_TRUE(input.Click(menu->carFocus.get()));
        Advance(6, 0.05f);
        ASSERT_EQ(menu->current(), menu->upgradePanel.get());
    }
    static qx::PlayerState Saved() {
        auto state = qx::PlayerState::Read(qx::Utility::DataFilePath("player_data"));
        // A missing or unreadable file is recorded as a failure, and a default state is returned
        // so that the caller can carry on.
        EXPECT_TRUE(state.has_value());
        return state.value_or(qx::PlayerState());
    }
};

TEST_F(MainMenuTest, BuyingAnUpgradeWithTheMouseIsSaved) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(5000, 0);
    ASSERT_NE(menu, nullptr);
    ToGarage(menu);
    qx::UpgradeScript* engine = menu->upgradeScripts[0].get();
    ASSERT_NE(engine->vehicle(), nullptr);
    std::string car = engine->vehicle()->identifier;
    int32_t price = engine->price();
    // The price must be above zero and within the 5000 of the profile, otherwise the purchase
    // below would prove nothing about charging.
    ASSERT_GT(price, 0);
    ASSERT_LE(price, 5000);
    EXPECT_TRUE(engine->priceText->gameObject()->activeSelf());

    ASSERT_TRUE(input.Click(engine->upgradeButton->gameObject()));
    ASSERT_TRUE(menu->purchaseAlert->isOpen()) << "buying asks first";
    EXPECT_EQ(menu->purchaseAlert->coins(), price);
    EXPECT_TRUE(menu->purchaseAlert->coinsPriceTag->activeSelf());
    EXPECT_FALSE(menu->purchaseAlert->jamsPriceTag->activeSelf()) << "upgrades are priced in coins";
    Advance(6, 0.05f);
    ASSERT_TRUE(input.Click(menu->purchaseAlert->confirmButton.get()));
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    EXPECT_EQ(qx::GameManager::coins(), 5000 - price);
    // A vehicle starts at level 1 of each upgrade, so the first purchase gives level 2. Index 0 is
    // the same upgrade as upgradeScripts[0].
    EXPECT_EQ(qx::GameManager::GetEquippedUpgradeLevel(car, 0), 2);

    qx::PlayerState saved = Saved();
    EXPECT_EQ(saved.coins, 5000 - price);
    ASSERT_TRUE(saved.availableUpgradeLevels.count(car));
    // The file keeps the highest level bought, which is separate from the level equipped that the
    // next steps move up and down.
    EXPECT_EQ(saved.availableUpgradeLevels[car][0], 2);

    // Down is free and up again re-equips the bought level without a dialog.
    ASSERT_TRUE(input.Click(engine->downgradeButton->gameObject()));
    // Only the equipped level drops; the bought level stays available, which is why going up again
    // costs nothing.
    EXPECT_EQ(qx::GameManager::GetEquippedUpgradeLevel(car, 0), 1);
    EXPECT_FALSE(engine->priceText->gameObject()->activeSelf()) << "a bought level waits: no price";
    ASSERT_TRUE(input.Click(engine->upgradeButton->gameObject()));
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    EXPECT_EQ(qx::GameManager::GetEquippedUpgradeLevel(car, 0), 2);
    // The balance still shows a single charge after the trip down and up.
    EXPECT_EQ(qx::GameManager::coins(), 5000 - price);
}

TEST_F(MainMenuTest, ShortCoinsGoThroughTheConverterAndCancelKeepsEverything) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    ToGarage(menu);
    qx::UpgradeScript* engine = menu->upgradeScripts[0].get();
    std::string car = engine->vehicle()->identifier;
    // The price is read in the garage first, because the balance is then set relative to it.
    int32_t price = engine->price();
    // The balance is topped up after the menu is open, so that exactly one coin is missing
    // whatever the price is.
    qx::GameManager::AddCoins(price - 1, true);  // one coin short
    qx::GameManager::AddGems(1, true);
    Advance(2, 0.05f);

    ASSERT_TRUE(input.Click(engine->upgradeButton->gameObject()));
    Advance(6, 0.05f);
    // Confirming with too few coins buys nothing yet; it leads to the converter, which shows
    // itself in the shared modal panel.
    ASSERT_TRUE(input.Click(menu->purchaseAlert->confirmButton.get()));
    qx::ModalPanel* modal = qx::ModalPanel::instance();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(modal->visible()) << "the converter offers gems for the missing coin";
    EXPECT_EQ(menu->converterScript->missing(), 1);
    // One gem covers up to 750 coins, so a single missing coin still costs a whole gem.
    EXPECT_EQ(menu->converterScript->gems(), 1);
    EXPECT_EQ(menu->converterScript->coinsText->text, "1");
    EXPECT_TRUE(modal->priceTag->gem->activeSelf());
    EXPECT_TRUE(menu->purchaseAlert->isOpen()) << "the dialog waits under the converter";

    // No: nothing is spent, the dialog is still there; Escape then leaves it.
    Advance(6, 0.05f);
    ASSERT_TRUE(input.Click(modal->noButton->gameObject()));
    Advance(8, 0.05f);
    EXPECT_FALSE(modal->visible());
    EXPECT_EQ(qx::GameManager::gems(), 1);
    // The available level is the one bought, so 1 means that the refused conversion did not buy
    // the upgrade either.
    EXPECT_EQ(qx::GameManager::GetAvailableUpgradeLevel(car, 0), 1);
    // Escape goes to one layer at a time: it closes the purchase dialog and leaves the garage
    // behind it open.
    input.Key(SDLK_ESCAPE);
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    EXPECT_EQ(menu->current(), menu->upgradePanel.get()) << "Escape closed only the top-most dialog";

    // Again, accepting the conversion: the gem pays for the missing coin.
    ASSERT_TRUE(input.Click(engine->upgradeButton->gameObject()));
    Advance(6, 0.05f);
    ASSERT_TRUE(input.Click(menu->purchaseAlert->confirmButton.get()));
    Advance(6, 0.05f);
    // Accepting finishes the purchase as well as the conversion, with no second confirmation: the
    // level rises and the dialog closes by itself.
    ASSERT_TRUE(input.Click(modal->yesButton->gameObject()));
    Advance(8, 0.05f);
    EXPECT_EQ(qx::GameManager::gems(), 0);
    EXPECT_EQ(qx::GameManager::GetAvailableUpgradeLevel(car, 0), 2);
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    // The file must show the gem as spent too, not just the running game.
    EXPECT_EQ(Saved().gems, 0);

    // Back walks out: garage, vehicles, worlds.
    input.Key(SDLK_ESCAPE);
    // Each Escape steps back one panel, in the reverse of the order in which ToGarage opened them.
    EXPECT_EQ(menu->current(), menu->carPanel.get());
    input.Key(SDLK_ESCAPE);
    EXPECT_EQ(menu->current(), menu->worldPanel.get());
}

TEST_F(MainMenuTest, BuyingTheHovercraftWithKeysOpensItsGarage) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(30000, 0);
    ASSERT_NE(menu, nullptr);
    bool storeOpened = false;
    // Stands in for the store and only notes that it was asked, so the check after the purchase
    // can show that it was not.
    qx::MenuSeams::storeTry = [&](int32_t, const std::string&, const std::string&, const std::string&,
                                  qx::MenuSeams::StoreCheck) { storeOpened = true; };
    input.Key(SDLK_RETURN);  // the next level
    input.Key(SDLK_RETURN);  // Play
    ASSERT_EQ(menu->current(), menu->carPanel.get());
    auto* list = qe::FindObjectOfType<qx::ScrollRectScript>();
    ASSERT_NE(list, nullptr);
    // The cards, cheapest first: the owned free car, then each vehicle on sale
    // locked, with its price.
    const struct {
        const char* id;
        const char* price;
    } cards[] = {{"rusty", nullptr}, {"dirtbike", "18,000"}, {"amphibian", "22,000"}, {"hovercraft", "25,000"},
                 {"truck", "45,000"}};
    qx::VehicleButtonScript* card = nullptr;
    qx::VehicleButtonScript* hovercraft = nullptr;
    for (const auto& expected : cards) {
        SCOPED_TRACE(expected.id);
        // On the first pass card is still null, so no key is sent and the card the list opened on
        // is checked. Each later pass moves one card to the right first.
        if (card) {
            input.Key(SDLK_RIGHT);
            Advance(10, 0.05f);
        }
        card = dynamic_cast<qx::VehicleButtonScript*>(list->GetSelected());
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->identifier(), expected.id);
        // The owned mark and the lock are opposites: each card shows exactly one of them, and the
        // price tag goes with the lock.
        EXPECT_EQ(card->ownedMark->activeSelf(), expected.price == nullptr);
        EXPECT_EQ(card->lockIcon->activeSelf(), expected.price != nullptr);
        EXPECT_EQ(list->priceTag->tag->activeSelf(), expected.price != nullptr) << "a vehicle on sale shows its price";
        if (expected.price) {
            EXPECT_EQ(list->priceTag->text->text, expected.price);
        }
        EXPECT_TRUE(list->selectButton->activeSelf());
        // Remembers the card so that the way back can stop on it by identity.
        if (card->identifier() == "hovercraft") hovercraft = card;
    }
    input.Key(SDLK_RIGHT);  // the last card takes Right without moving
    EXPECT_EQ(list->GetSelected(), card);
    // Five cards allow at most four steps back. From the truck at the end the hovercraft is one
    // step, and the limit keeps a list that doesn't move from looping forever.
    for (int n = 0; n < 4 && list->GetSelected() != hovercraft; ++n) {
        input.Key(SDLK_LEFT);
        Advance(10, 0.05f);
    }
    ASSERT_EQ(list->GetSelected(), hovercraft);

    input.Key(SDLK_RETURN);
    ASSERT_TRUE(menu->purchaseAlert->isOpen());
    EXPECT_EQ(menu->purchaseAlert->coins(), 25000);
    EXPECT_TRUE(menu->purchaseAlert->coinsPriceTag->activeSelf());
    // The dialog opens with its confirm button focused, so a second Return buys without any move
    // of the focus.
    input.Key(SDLK_RETURN);  // Buy has the focus
    EXPECT_FALSE(storeOpened) << "a coin-priced vehicle never goes to the store";
    EXPECT_TRUE(qx::GameManager::IsVehicleUnlocked("hovercraft"));
    // 30000 less the price of 25000.
    EXPECT_EQ(qx::GameManager::coins(), 5000);
    // The purchase leads straight on to the garage, and its rows must show the new vehicle and not
    // the one owned before.
    EXPECT_EQ(menu->current(), menu->upgradePanel.get());
    ASSERT_NE(menu->upgradeScripts[0]->vehicle(), nullptr);
    EXPECT_EQ(menu->upgradeScripts[0]->vehicle()->identifier, "hovercraft");
    auto saved = Saved();
    EXPECT_NE(std::find(saved.unlockedVehicles.begin(), saved.unlockedVehicles.end(), "hovercraft"),
              saved.unlockedVehicles.end());
    // The last vehicle is kept in the preferences, apart from the player file.
    EXPECT_EQ(qe::PlayerPrefs::GetString(qx::PlayerPrefsKeys::LastVehicle), "hovercraft");
}

TEST_F(MainMenuTest, GemsForMissingCoinsRoundUp) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    const struct {
        int32_t missing, gems;
    } cases[] = {{750, 1}, {751, 2}, {1, 1}, {1500, 2}};
    for (const auto& c : cases) {
        // No purchase step is passed, as only the computed amount is read and the offer is never
        // accepted.
        menu->converterScript->Open(c.missing, "forest", "", "upgrade", nullptr);
        EXPECT_EQ(menu->converterScript->gems(), c.gems) << c.missing;
    }
    // Try runs the purchase step with coins alone first; only a failure opens the converter.
    int calls = 0;
    // The last Open left the modal up. It has to be gone before Try, or the visibility check at
    // the end would see the old one.
    qx::ModalPanel::instance()->Dismiss();
    Advance(8, 0.05f);
    menu->converterScript->Try(10, "forest", "", "level", [&](bool convert, const std::optional<std::string>&) {
        ++calls;
        // Succeeds when called without conversion, so Try should stop after this one call and
        // leave the modal closed.
        return !convert;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(qx::ModalPanel::instance()->visible());
}

TEST_F(MainMenuTest, LockedLevelsOfferTheirPriceOrNameTheLevelToPlay) {
    QX_REQUIRE_GRAPHICS();
    // With only the intro levels driven, forest02 and forest03 are both still locked. The 30 gems
    // are enough for the first price below and not for the second.
    qx::MenuScript* menu = OpenMain(0, 30, {"intro01", "intro02"});
    ASSERT_NE(menu, nullptr);
    auto levels = qx::GameManager::settings()->levels;
    std::shared_ptr<qx::Level> forest02, forest03;
    for (auto& l : levels) {
        if (l->identifier == "forest02") forest02 = l;
        if (l->identifier == "forest03") forest03 = l;
    }
    ASSERT_TRUE(forest02 && forest03);
    // No price: the notice names the level to play next, nothing opens.
    menu->SelectLevel(forest03, false);
    Advance(2, 0.05f);
    // Without a price there is nothing to buy, so the notice uses the modal panel and the purchase
    // dialog stays shut.
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    ASSERT_TRUE(qx::ModalPanel::instance()->visible());
    qx::ModalPanel::instance()->Dismiss();
    Advance(8, 0.05f);

    // Priced in coins and gems: charged in gems only.
    qx::GameManager::SetLevelPrices({{"forest03", qx::Price(20, 0, 5000)}});
    menu->SelectLevel(forest03, false);
    ASSERT_TRUE(menu->purchaseAlert->isOpen());
    EXPECT_TRUE(menu->purchaseAlert->jamsPriceTag->activeSelf());
    // The level also has a coin price and the balance is 0 coins, yet the purchase goes through,
    // because only the gem tag is shown and only gems are charged.
    EXPECT_FALSE(menu->purchaseAlert->coinsPriceTag->activeSelf());
    menu->purchaseAlert->Confirm();
    // 30 gems less the price of 20.
    EXPECT_EQ(qx::GameManager::gems(), 10);
    // A bought level gets a best score entry although it was never driven. That entry is what
    // tells it from a locked one, as the failed purchase below shows.
    EXPECT_TRUE(qx::GameManager::GetBestScore("forest03"));
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf()) << "a bought level is selected";

    // Too few gems: nothing is bought and the dialog stays.
    qx::GameManager::SetLevelPrices({{"forest02", qx::Price(50, 0, 0)}});
    menu->SelectLevel(forest02, false);
    // The price is 50 gems and 10 are left, so Confirm changes neither the balance nor the scores.
    menu->purchaseAlert->Confirm();
    EXPECT_EQ(qx::GameManager::gems(), 10);
    EXPECT_FALSE(qx::GameManager::GetBestScore("forest02"));
    EXPECT_TRUE(menu->purchaseAlert->isOpen());
}

TEST_F(MainMenuTest, WorldPagesSnapAndKeysStayOnTheTopMostPanel) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    qx::WorldsScrollView* worlds = menu->worldsScrollView.get();
    qx::PagedScrollRect* paging = worlds->scrollRect();
    ASSERT_GE(paging->positions.size(), 2u);  // intro, forest and the worlds after them
    // Pages sit at negative positions 700 apart, so page 1 rests at -700.
    EXPECT_FLOAT_EQ(paging->positions[1], -700);
    EXPECT_EQ(worlds->selectedIndex(), 1) << "the next level's world is shown";
    // The camera starts at 6.9 and moves 88.4 for each page. Fractions are interpolated, so half a
    // page adds 44.2 and the scenery follows the finger between pages.
    EXPECT_FLOAT_EQ(worlds->CameraX(0), 6.9f);
    EXPECT_FLOAT_EQ(worlds->CameraX(1), 6.9f + 88.4f);
    EXPECT_FLOAT_EQ(worlds->CameraX(0.5f), 6.9f + 44.2f);

    // A swipe to the right brings the first world in and pans the scenery with it.
    qe::RectTransform* list = worlds->gameObject()->GetComponent<qe::RectTransform>();
    glm::vec2 centre = list->screenRect().center();
    // Dragging to the right reveals the page on the left, so the view goes from page 1 to page 0.
    input.Drag(centre, centre + glm::vec2(100, 0), 6);
    Advance(12, 0.05f);
    EXPECT_EQ(paging->page(), 0);
    EXPECT_FLOAT_EQ(paging->scrollPosition(), 0) << "settled exactly on the page";
    EXPECT_EQ(worlds->selectedIndex(), 0);
    EXPECT_NEAR(menu->menuCamera->transform()->localPosition().x, 6.9f, 0.01f);
    // A short nudge springs back.
    input.Drag(centre, centre + glm::vec2(-20, 0), 10);
    Advance(12, 0.05f);
    EXPECT_EQ(paging->page(), 0);

    // Snapping: a release's momentum carries half a second; a tie goes to the lower page.
    paging->positions = {0, -700, -1400};
    paging->SetScrollPosition(-400);
    // Half a second at -700 adds -350 to -400, giving -750, which is nearest to -700, page 1.
    EXPECT_EQ(paging->SnapTarget(-700), 1);
    paging->SetScrollPosition(-350);
    // -350 lies exactly between 0 and -700, and the tie goes to page 0.
    EXPECT_EQ(paging->SnapTarget(0), 0);
    paging->SetScrollPosition(-1300);
    // -1300 and half of -2000 give -2300, beyond the last page, so the result stays at page 2.
    EXPECT_EQ(paging->SnapTarget(-2000), 2);
    // Cut down to two pages, so that page 1 is the last one when Right is tried below.
    paging->positions = {0, -700};
    paging->SetPage(1);

    // Arrows on the focused list turn pages; the last page takes Right without moving.
    qe::EventSystem::current()->SetSelectedGameObject(worlds->gameObject());
    // The key counts as handled even though the page can't change, so it is not passed on to move
    // the focus elsewhere.
    EXPECT_TRUE(worlds->OnKeyDown("right"));
    Advance(10, 0.05f);
    EXPECT_EQ(paging->page(), 1);
    EXPECT_TRUE(worlds->OnKeyDown("left"));
    Advance(10, 0.05f);
    EXPECT_EQ(paging->page(), 0);
    EXPECT_EQ(worlds->selectedIndex(), 0);
    // Up and down turn no pages; false leaves the key to others.
    EXPECT_FALSE(worlds->OnKeyDown("up"));

    // Escape with nothing open asks to quit; with a dialog up, the dialog takes every key.
    EXPECT_TRUE(menu->RouteKey("escape"));
    qx::ModalPanel* modal = qx::ModalPanel::instance();
    EXPECT_TRUE(modal->visible());
    EXPECT_TRUE(menu->RouteKey("x")) << "swallowed by the dialog";
    // False is needed here: the event system has to get the arrows for the focus to move inside
    // the dialog.
    EXPECT_FALSE(menu->RouteKey("left")) << "arrows move between the dialog's buttons";
    EXPECT_TRUE(menu->RouteKey("escape"));
    Advance(8, 0.05f);
    EXPECT_FALSE(modal->visible()) << "Escape is the dialog's No";
}

TEST_F(MainMenuTest, StartUpPromptsShowOneAtATimeInOrder) {
    QX_REQUIRE_GRAPHICS();
    // The server object is made before the menu scene is opened and is still used afterwards, so
    // it has to outlive the scene loads.
    auto* server = qe::GameObject::Create("Server")->AddComponent<qx::ServerManager>();
    Advance(1);
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    // With nothing pending the menu opens without a prompt, so each prompt below comes from what
    // is set up here.
    EXPECT_EQ(menu->startupPrompt(), "");

    std::optional<qx::MenuSeams::UpdateNotes> update = qx::MenuSeams::UpdateNotes{{"New hills"}, 3};
    std::optional<qx::MenuSeams::ServerMessage> message = qx::MenuSeams::ServerMessage{"Hello", {"Line"}, ""};
    std::optional<qx::MenuSeams::ServerGift> gift = qx::MenuSeams::ServerGift{"For you", 0};
    // The update and the message are handed over once: exchange returns the value and leaves
    // nothing for the next call.
    qx::MenuSeams::takeUpdate = [&] { return std::exchange(update, std::nullopt); };
    qx::MenuSeams::takeMessage = [&] { return std::exchange(message, std::nullopt); };
    // The gift is only looked at, not taken, so it is offered again until the test clears it.
    qx::MenuSeams::gift = [&] { return gift; };
    server->remoteConfiguration.ratingAsk = true;
    // Closes the prompt on show, waits 0.4 seconds for it to go, then asks for the next one and
    // returns its name, or an empty string when none is due.
    auto next = [&] {
        qx::ModalPanel::instance()->Dismiss();
        Advance(8, 0.05f);
        return menu->RunStartupPrompts();
    };
    EXPECT_EQ(next(), "update");
    EXPECT_TRUE(qx::ModalPanel::instance()->priceTag->gemPlus->activeSelf()) << "the bonus shows with the plus gem";
    EXPECT_EQ(next(), "message");
    EXPECT_EQ(next(), "rate") << "a gift of 0 gems is passed over";
    gift->gems = 4;
    // With 4 gems the gift now comes ahead of the rating, which was shown last time only because
    // the gift was empty.
    EXPECT_EQ(next(), "gift");
    qx::ModalPanel::instance()->yesButton->Press();
    Advance(8, 0.05f);
    // The profile began with 0 gems, so the balance is the gift alone.
    EXPECT_EQ(qx::GameManager::gems(), 4);
    // Collecting does not clear the test's own copy, so it is removed by hand or it would be
    // offered again.
    gift.reset();

    // The rating prompt comes back until stars are chosen; choosing sets its marker.
    EXPECT_EQ(next(), "rate");
    // Dismissing the rating prompt must not count as an answer, so its marker is still unset.
    EXPECT_FALSE(qx::PlayerPrefsHelper::IsMessageShown(qx::PlayerPrefsKeys::RatePromptTag, true));
    // Answers directly with two stars, which sets the marker without leading on to another panel.
    menu->OnRate(qx::ModalPanel::instance(), 2);
    Advance(8, 0.05f);
    EXPECT_TRUE(qx::PlayerPrefsHelper::IsMessageShown(qx::PlayerPrefsKeys::RatePromptTag, true));
    EXPECT_FALSE(qx::ModalPanel::instance()->visible()) << "few stars: no store page";
    EXPECT_EQ(next(), "");

    // Before the tutorials are done nothing is shown at all.
    qx::MenuSeams::notificationPermissionPending = [] { return true; };
    EXPECT_EQ(next(), "notifications");
    // With no best scores the player counts as new. The notification prompt is still pending, so
    // the empty result shows that the tutorials hold it back.
    qx::GameManager::SetBestScores({});
    EXPECT_EQ(next(), "");
}

TEST_F(MainMenuTest, BackFromARunToTheGarageOpensTheVehicles) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    // Picks a level from the first world, while the profile's next level is in the second, so the
    // world shown tells which of the two the menu followed.
    for (auto& l : qx::GameManager::settings()->levels)
        if (l->identifier == "intro02") qx::GameManager::SelectLevel(l);
    // These two settings are the state a run leaves behind when the player chooses the garage.
    // They have to be in place before the scene loads, as the new menu opens according to them.
    qx::GameManager::SetPlaying(true);
    qx::GameManager::SetMenuTarget(qx::MenuTarget::Garage);
    qe::SceneManager::LoadScene("Main");
    Advance(12, 0.05f);
    // Loading the scene replaced the menu, so the earlier pointer must not be used any more.
    menu = qe::FindObjectOfType<qx::MenuScript>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->current(), menu->carPanel.get());
    EXPECT_FALSE(menu->levelSummaryPanel->activeSelf());
    EXPECT_EQ(menu->worldsScrollView->selectedIndex(), 0) << "the world of the level just played";
    EXPECT_EQ(menu->startupPrompt(), "") << "no start-up prompts on the way back from a run";

    // Back goes to the worlds with the summary of that level, filled in.
    input.Key(SDLK_ESCAPE);
    EXPECT_EQ(menu->current(), menu->worldPanel.get());
    ASSERT_TRUE(menu->levelSummaryPanel->activeInHierarchy());
    // The title has no-break spaces around the hyphen, and ordinary ones would not compare equal.
    // The escape takes exactly four digits, so the final 2 is the level number.
    EXPECT_EQ(menu->summaryTitle->text, "Intro\u00A0-\u00A02");
    EXPECT_FALSE(menu->summaryDistance->text.empty());
}

TEST_F(MainMenuTest, TheStoreAndDriverButtonsOpenTheStoreAndTheDressingRoom) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    qe::Transform* store = menu->canvas->Find("TopBar/Store");
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(input.Click(store->gameObject()));
    Advance(10, 0.05f);
    // Current is null whenever no store is open, so it serves for both the opening and the closing
    // check.
    ASSERT_NE(qx::StoreScript::Current(), nullptr) << "the store opens over the menu";
    input.Key(SDLK_ESCAPE);
    Advance(10, 0.05f);
    EXPECT_EQ(qx::StoreScript::Current(), nullptr) << "Back closes it";
    EXPECT_EQ(menu->current(), menu->worldPanel.get()) << "and leaves the menu where it was";

    qe::Transform* dress = menu->worldPanel->transform()->Find("DressingRoom");
    ASSERT_NE(dress, nullptr);
    ASSERT_TRUE(input.Click(dress->gameObject()));
    // 30 frames of 0.05 s give the scene change 1.5 seconds. The menu pointer is not used after
    // this.
    Advance(30, 0.05f);
    ASSERT_NE(qe::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(qe::SceneManager::GetActiveScene()->name(), "DressingRoom");
}

TEST_F(MainMenuTest, NextOnTheEndScreenOpensTheNextLevelInTheMenu) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain(0, 0);
    ASSERT_NE(menu, nullptr);
    // Start the next level, forest03, from the menu with keys; end the run and take Next.
    std::shared_ptr<qx::Level> played;
    for (auto& l : qx::GameManager::settings()->levels)
        if (l->identifier == "forest03") played = l;
    ASSERT_TRUE(played);
    // Opens the level's summary, so the three Return presses each confirm the button that has the
    // focus on the next step.
    menu->SelectLevel(played, false);
    input.Key(SDLK_RETURN);  // Play
    input.Key(SDLK_RETURN);  // the centred vehicle
    input.Key(SDLK_RETURN);  // Start
    ASSERT_TRUE(AdvanceUntil([] { return qe::FindObjectOfType<qx::LevelManager>() != nullptr; }, 200, 0.05f));
    qx::LevelManager* manager = qe::FindObjectOfType<qx::LevelManager>();
    // The manager exists before its interface does, so the two are awaited separately.
    ASSERT_TRUE(AdvanceUntil([&] { return static_cast<bool>(manager->ui); }, 100));
    Advance(20);
    // Past the first checkpoint the run counts as completed; the ride itself is not under test here.
    manager->completed = true;
    // The run must already be marked completed when it is given up, since the end screen offers
    // Next for a completed run.
    manager->GiveUp();
    qx::UIScript* ui = manager->ui.get();
    ASSERT_TRUE(AdvanceUntil([&] { return ui->nextButton && ui->nextButton->activeInHierarchy(); }, 400));
    // The button can be active while the end screen is still moving, so a second set of frames
    // lets it come to rest before the click.
    Advance(60);
    ASSERT_TRUE(input.Click(ui->nextButton.get()));
    ASSERT_TRUE(AdvanceUntil([] { return qe::FindObjectOfType<qx::MenuScript>() != nullptr; }, 300));
    Advance(20, 0.05f);
    // The menu is a new object after the scene change and has to be looked up again.
    menu = qe::FindObjectOfType<qx::MenuScript>();
    EXPECT_EQ(qx::GameManager::menuTarget(), qx::MenuTarget::NextLevel);
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf()) << "the next level's summary is open";
    ASSERT_TRUE(qx::GameManager::level());
    // forest03 was just completed, so the menu must have moved the selection on by one level.
    EXPECT_EQ(qx::GameManager::level()->identifier, "forest04");
    EXPECT_NE(menu->summaryTitle->text.find("4"), std::string::npos) << menu->summaryTitle->text;
    // The menu has to end the playing state the run left on.
    EXPECT_FALSE(qx::GameManager::playing());
}

TEST_F(MainMenuTest, BackFromARideTheMenuMusicPlaysAndEveryButtonClicksOnce) {
    QX_REQUIRE_GRAPHICS();
    // Set before the menu opens. The test counts the log lines this manager writes, so it needs no
    // sound device to hear a click.
    qx::AudioManager::SetTemplate(nullptr);  // the silent manager logs each click
    qx::MenuScript* menu = OpenMain(5000, 0);
    ASSERT_NE(menu, nullptr);
    // The first opening has already put the menu's music on. Switching it back to the ride's lets
    // the second opening prove that the menu changes it.
    qx::AudioManager::SetMusicMode(qx::MusicMode::Gameplay);  // as a ride leaves it
    for (auto& l : qx::GameManager::settings()->levels)
        if (l->identifier == "forest03") qx::GameManager::SelectLevel(l);
    qx::GameManager::SetPlaying(true);
    qx::GameManager::SetMenuTarget(qx::MenuTarget::World);
    qe::SceneManager::LoadScene("Main");
    Advance(12, 0.05f);
    menu = qe::FindObjectOfType<qx::MenuScript>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(qx::AudioManager::musicMode(), qx::MusicMode::Menu) << "the ride's mix gives way to the menu's";

    // Gives null when the root or the path is missing, so the press that uses it fails under its
    // own name.
    auto child = [](const qe::Ref<qe::GameObject>& root, const char* path) -> qe::GameObject* {
        qe::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    qe::Ref<qe::GameObject> topBar(menu->canvas->Find("TopBar")->gameObject());
    struct Press {
        const char* name;
        // A function and not a pointer, because the button is looked up at the moment of the
        // press: the modal and the first selected object depend on what the earlier presses did.
        std::function<qe::GameObject*()> button;
    };
    // The order is a walk through the menu, and each press must leave the next button reachable.
    // The quit prompt is closed before the top bar is used again, the level is opened twice
    // because its summary is closed once, and the last two presses lead back to the worlds.
    const std::vector<Press> presses = {
        {"quit", [&] { return child(topBar, "Quit"); }},
        {"quit prompt's No", [] { return qx::ModalPanel::instance()->noButton->gameObject(); }},
        {"rewards", [&] { return child(topBar, "Rewards"); }},
        {"dressing room", [&] { return child(menu->worldPanel, "DressingRoom"); }},
        {"level", [] { return qe::EventSystem::current()->firstSelectedGameObject.get(); }},
        {"summary's close", [&] { return child(menu->levelSummaryPanel, "Card/Close"); }},
        {"level again", [] { return qe::EventSystem::current()->firstSelectedGameObject.get(); }},
        {"summary's play", [&] { return menu->summaryFocus.get(); }},
        {"next vehicle", [&] { return child(menu->carPanel, "Next"); }},
        {"previous vehicle", [&] { return child(menu->carPanel, "Previous"); }},
        {"select", [&] { return menu->carFocus.get(); }},
        {"upgrade", [&] { return menu->upgradeScripts[0]->upgradeButton->gameObject(); }},
        {"purchase dialog's close", [&] { return menu->purchaseAlert->closeButton.get(); }},
        {"garage's back", [&] { return child(menu->upgradePanel, "Back"); }},
        {"vehicles' back", [&] { return child(menu->carPanel, "Back"); }},
    };
    // The dressing room is a scene of its own; here its button only has to click.
    qx::MenuSeams::openDressingRoom = [] {};
    // So is the coin doubler that the rewards button opens when nothing waits.
    qx::MenuSeams::showCoinDoubler = [] {};
    qe::LogCapture log;
    for (const Press& press : presses) {
        // Starts each count from zero, so a click is credited to the press that caused it.
        log.Clear();
        qe::GameObject* button = press.button();
        ASSERT_TRUE(input.Click(button)) << press.name;
        // Half a second passes before counting, so a click that comes late is counted too, and the
        // panel is ready for the next press.
        Advance(10, 0.05f);
        auto clicks = std::count_if(log.entries().begin(), log.entries().end(),
                                    [](const qe::LogCapture::Entry& e) { return e.message == "PlayClick"; });
        // Exactly one: zero would be a silent button, and two a button wired to the sound twice.
        EXPECT_EQ(clicks, 1) << press.name;
    }
    EXPECT_EQ(menu->current(), menu->worldPanel.get()) << "the presses went where they lead";
}

}  // namespace
}  // namespace qxtest
