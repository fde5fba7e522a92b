/*
 * Exercises the in-run HUD and the end screen: counters, refuelling by gems or advert, keyboard
 * control, pausing, coin doubling, duels, picture sharing and the start panels. The fixture wires
 * a small HUD by hand, and tests then set its public fields or call its handlers, advance frames
 * and read back texts, panel states and the player's stored coins and gems. Advert outcomes come
 * from a fake service, so a test decides when an advert ends and whether it was watched or
 * skipped.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/AdvertService.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Bitmap.h"
#include "game/core/GameManager.h"
#include "game/hud/HudPicture.h"
#include "game/hud/KeyBinding.h"
#include "game/hud/UIScript.h"
#include "game/store/StoreScript.h"
#include "game/monetization/HouseAdvert.h"
#include "game/monetization/HouseAdvertService.h"
#include "game/monetization/MonetizationManager.h"
#include "game/camera/CameraScript.h"
#include "game/core/SceneLoader.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"
#include "game/run/BalloonSystem.h"
#include "game/run/CoinSpawner.h"
#include "game/run/CollectableScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "game/state/GameStateFixture.h"
#include "support/HudAdverts.h"

namespace qxtest {
namespace {

using qx::MonetizationManager;
using qx::PlayerState;

// A HUD with the texts, panels and controls the tests look at, a run
// controller that never runs on its own (its object stays inactive) and an
// advertising service the test controls.
class UIScriptTest : public GameStateFixture {
protected:
    // Order matters here: the advert service is made current before MonetizationManager is
    // initialized, and the button lists and key bindings are filled before BindControls and
    // SwitchControls use them. The raw service pointer is taken before ownership moves away, so it
    // is good only while that service exists.
    void SetUp() override {
        GameStateFixture::SetUp();
        auto service = std::make_unique<HudAdverts>();
        ads = service.get();
        qe::AdvertService::SetCurrent(std::move(service));
        MonetizationManager::Initialize();

        auto* lmObject = qe::GameObject::Create("Level");
        lmObject->SetActive(false);
        levelManager = lmObject->AddComponent<qx::LevelManager>();
        // Escape pauses only during a run, so tests of the end screen set this to false
        // themselves.
        levelManager->playing = true;

        auto* go = qe::GameObject::Create("EventSystem");
        ui = go->AddComponent<qx::UIScript>();
        ui->levelManager = levelManager;
        auto text = [&](const char* name) { return Child(go, name)->AddComponent<qe::Text>(); };
        ui->coinText = text("Coins");
        ui->timeText = text("Time");
        ui->distanceText = text("Distance");
        ui->gemPriceTexts = {text("Price")};
        ui->doubledCoinsText = text("Doubled");
        ui->rewardText = text("Reward");
        ui->duelStatusText = text("Status");
        ui->winsText = text("Wins");
        ui->lossesText = text("Losses");
        ui->player.name = text("PlayerName");
        ui->opponent.name = text("OpponentName");
        ui->pausePanel = Child(go, "Pause");
        ui->pausePanel->SetActive(false);
        ui->gameOverPanel = Child(go, "GameOver");
        ui->doubledCoinsPanel = Child(go, "DoubledPanel");
        ui->deferredAdvertMessage = Child(go, "Deferred");
        ui->deferredAdvertMessage->SetActive(false);

        ui->classicControlsPanel = Child(go, "Classic");
        ui->extendedControlsPanel = Child(go, "Extended");
        gas = Child(ui->classicControlsPanel.get(), "Gas")->AddComponent<qe::Button>();
        auto* binding = gas->gameObject()->AddComponent<qx::KeyBinding>();
        // Two keys on one button let a test check that releasing one does not let go while the
        // other is held.
        binding->keys = {"right", "d"};
        binding->gamepadButtons = {"dpright"};
        binding->target = gas;
        tilt = Child(ui->extendedControlsPanel.get(), "Tilt")->AddComponent<qe::Button>();
        auto* tiltBinding = tilt->gameObject()->AddComponent<qx::KeyBinding>();
        tiltBinding->keys = {"e"};
        tiltBinding->target = tilt;
        ui->goButtons = {gas};
        ui->tiltForwardsButtons = {tilt};
        ui->BindControls();
        ui->SwitchControls();
    }
    void TearDown() override {
        GameStateFixture::TearDown();
        qe::AdvertService::SetCurrent(nullptr);
    }
    static qe::GameObject* Child(qe::GameObject* parent, const std::string& name) {
        auto* c = qe::GameObject::Create(name);
        c->transform()->SetParent(parent->transform(), false);
        return c;
    }
    // Runs a frame after the injection so that the scripts see the new key state before the test
    // goes on.
    void Key(const std::string& name, bool down) {
        qe::Input::InjectKey(name, down);
        Advance(1);
    }
    // Press and release fall in separate frames; injected together, the press could go unseen.
    void Tap(const std::string& name) {
        Key(name, true);
        Key(name, false);
    }

    HudAdverts* ads = nullptr;
    qx::LevelManager* levelManager = nullptr;
    qx::UIScript* ui = nullptr;
    qe::Button* gas = nullptr;
    qe::Button* tilt = nullptr;
};

TEST_F(UIScriptTest, CoinCounterRollsUpToTheTrueCount) {
    ui->coins = 0;
    Advance(1);
    EXPECT_EQ(ui->coinText->text, "0");
    ui->coins = 100;
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        Advance(1);
        // Records a text only when it changes, so the list holds the steps of the roll and not one
        // entry per frame.
        if (shown.empty() || shown.back() != ui->coinText->text) shown.push_back(ui->coinText->text);
    }
    std::vector<std::string> start(shown.begin(), shown.begin() + 5);
    // The steps fit a fifth of the remaining gap, rounded down, plus one: 0 + 20 + 1 = 21, 21 + 15
    // + 1 = 37, 37 + 12 + 1 = 50. The added one keeps the counter moving when the gap is below 5,
    // so it lands on 100 exactly.
    EXPECT_EQ(start, (std::vector<std::string>{"21", "37", "50", "61", "69"}));
    EXPECT_EQ(shown.back(), "100");
    EXPECT_EQ(ui->smoothCoins, 100);
}

TEST_F(UIScriptTest, TimeMovesInTenthsAndShowsHundredthsAtTheFinish) {
    struct Case {
        float time;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0.0"}, Case{0.05f, "0.0"}, Case{0.1f, "0.1"}, Case{0.19f, "0.1"},
                          Case{0.26f, "0.2"}, Case{12.349f, "12.3"}}) {
        ui->time = c.time;
        Advance(1);
        EXPECT_EQ(ui->timeText->text, c.shown) << c.time;
    }
    // The time is left at 12.349, so only the format changes: a second decimal appears, still cut
    // and not rounded.
    ui->finished = true;
    Advance(1);
    EXPECT_EQ(ui->timeText->text, "12.34");
}

TEST_F(UIScriptTest, GemRefuelPriceRisesByTwiceTheBase) {
    qx::GameManager::SetGems(100);
    // The base price is 5 and each refuel adds 10. Three refuels cost 45 of the 100 gems and leave
    // the next price at 35.
    for (int expected : {5, 15, 25}) {
        EXPECT_EQ(ui->refuelGems, expected);
        ui->RefuelWithJams();
    }
    EXPECT_EQ(qx::GameManager::gems(), 100 - 5 - 15 - 25);
    EXPECT_EQ(ui->refuelGems, 35);
    EXPECT_EQ(ui->gemPriceTexts[0]->text, "35");

    // Too few gems: the run pauses under the store, which names the shortfall.
    qx::GameManager::SetGems(10);
    ui->RefuelWithJams();
    Advance(2);
    qx::StoreScript* store = qx::StoreScript::Current();
    ASSERT_NE(store, nullptr);
    const std::string& need = store->needText->text;  // this content has no text tables
    // The price is 35 and the player has 10, so 25 are missing. Only the end of the text is
    // compared, and it is read before Escape closes the store that owns it.
    EXPECT_EQ(need.substr(need.size() - 4), ": 25") << need;
    EXPECT_TRUE(ui->pausePanel->activeSelf());
    // Back closes it without the gems: nothing is spent and the run goes on
    // (the same press does not pause the run again).
    Tap("escape");
    Advance(20);
    EXPECT_EQ(qx::StoreScript::Current(), nullptr);
    EXPECT_FALSE(levelManager->paused);
    EXPECT_EQ(qx::GameManager::gems(), 10);
    EXPECT_EQ(ui->refuelGems, 35);
    EXPECT_FALSE(ui->pausePanel->activeSelf());
    // Gems that arrive while the store is open refuel on closing.
    ui->RefuelWithJams();
    Advance(2);
    // 10 + 30 gems cover the price of 35. Closing the store then completes the refuel that opened
    // it, leaving 5 gems and raising the price to 45.
    qx::GameManager::AddGems(30, true);
    ASSERT_NE(qx::StoreScript::Current(), nullptr);
    qx::StoreScript::Current()->Close();
    EXPECT_EQ(qx::GameManager::gems(), 40 - 35);
    EXPECT_EQ(ui->refuelGems, 45);
    EXPECT_FALSE(ui->pausePanel->activeSelf());
}

TEST_F(UIScriptTest, KeysHoldTheControlsOfTheShownPanel) {
    // The fixture made two bindings, but just the one on the visible classic panel is listed.
    ASSERT_EQ(ui->keyboardInputs.size(), 1u);
    Key("right", true);
    EXPECT_TRUE(ui->go);
    // The second key goes down before the first comes up, so the button is held without a gap.
    Key("d", true);
    Key("right", false);
    EXPECT_TRUE(ui->go) << "another key of the binding is still held";
    Key("d", false);
    EXPECT_FALSE(ui->go);
    Key("e", true);
    EXPECT_FALSE(ui->tiltForwards) << "the extended panel is hidden";
    Key("e", false);

    // The stored preference chooses the panel, and SwitchControls applies it; the same key that
    // did nothing before now works.
    qe::PlayerPrefs::SetInt("ExtendedControlsEnabled", 1);
    ui->SwitchControls();
    EXPECT_FALSE(ui->classicControlsPanel->activeSelf());
    EXPECT_TRUE(ui->extendedControlsPanel->activeSelf());
    Key("e", true);
    EXPECT_TRUE(ui->tiltForwards);
    // Pausing disables the bindings, which lets go of their buttons.
    ui->Pause();
    Advance(1);
    EXPECT_FALSE(ui->tiltForwards);
    // Releases the injected key, which is still down although the paused HUD has let go of its
    // button.
    Key("e", false);
}

TEST_F(UIScriptTest, EscapeTogglesPauseDuringTheRunAndLeavesAfterIt) {
    Tap("escape");
    EXPECT_TRUE(ui->pausePanel->activeSelf());
    levelManager->paused = true;  // as the run controller's Pause() leaves it
    Tap("escape");
    EXPECT_FALSE(ui->pausePanel->activeSelf());
    levelManager->paused = false;

    // After the run Escape leaves the end screen, here through the deferred refuel advert.
    ads->ReadyAll({MonetizationManager::PlacementRefuelDeferred});
    // False means that an advert refuel was taken and its advert is still owed, so leaving has to
    // show it first.
    ui->refuelAds = false;
    levelManager->playing = false;
    Tap("escape");
    EXPECT_EQ(ads->shown, (std::vector<std::string>{MonetizationManager::PlacementRefuelDeferred}));
    EXPECT_FALSE(ui->pausePanel->activeSelf());
}

// The house advert's card over the end screen has the keys: Escape or Return
// before it may be skipped leave nothing, and the press that skips it does
// not also leave the screen under it.
TEST_F(UIScriptTest, KeysWaitWhileTheAdvertCardShows) {
    // Replaces the fixture's fake with the service that draws a real card. The old pointer is
    // cleared because its object no longer belongs to the current service, and the manager is
    // initialized again for the new one.
    qe::AdvertService::SetCurrent(std::make_unique<qx::HouseAdvertService>());
    ads = nullptr;
    MonetizationManager::Initialize();
    ui->refuelAds = false;  // an advert refuel was taken: leaving shows its advert first
    levelManager->playing = false;
    Tap("escape");
    auto* card = qe::FindObjectOfType<qx::HouseAdvert>();
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->canSkip());
    Tap("escape");
    // Both keys would otherwise leave the end screen, so the checks below look for the HUD as well
    // as for the same card.
    Tap("return");
    Advance(5);
    EXPECT_NE(qe::FindObjectOfType<qx::UIScript>(), nullptr) << "still on the end screen";
    EXPECT_EQ(qe::FindObjectOfType<qx::HouseAdvert>(), card) << "the card stays until it may be skipped";

    Advance(160);  // past the skip delay
    ASSERT_TRUE(card->canSkip());
    Tap("escape");
    Advance(5);
    EXPECT_EQ(qe::FindObjectOfType<qx::HouseAdvert>(), nullptr) << "skipped";
    EXPECT_NE(qe::FindObjectOfType<qx::UIScript>(), nullptr) << "a skipped deferred advert keeps the player here";
    // Skipping did not settle the owed advert, so leaving once more brings up a new card.
    Tap("escape");
    EXPECT_NE(qe::FindObjectOfType<qx::HouseAdvert>(), nullptr) << "the next try shows it again";
}

TEST_F(UIScriptTest, AdvertRefuelDefersItsAdvertToTheEndScreen) {
    ads->ReadyAll({MonetizationManager::PlacementRefuelDeferred});
    ui->RefuelWithAd();
    EXPECT_FALSE(ui->refuelAds);
    EXPECT_TRUE(ui->deferredAdvertMessage->activeSelf());
    EXPECT_TRUE(ads->shown.empty()) << "the advert is shown after the run";
    // 160 frames of 0.02 s make 3.2 s, just past the 3 seconds the message stays.
    Advance(160, 0.02f);
    EXPECT_FALSE(ui->deferredAdvertMessage->activeSelf()) << "hidden after 3 seconds";

    // The end of the run shows the owed advert by itself. Skipping it leaves refuelAds false, so
    // the debt carries over to the attempts to leave below.
    ui->GameDidEnd(PlayerState::Score(0.5f, false, 300, 40, false, false, false), PlayerState::Score::Improvement::None);
    ASSERT_EQ(ads->shown.size(), 1u);
    ads->Finish(qe::AdvertResult::Skipped);
    EXPECT_FALSE(ui->refuelAds);

    int left = 0;
    // The callback stands for leaving the screen: it runs after a watched advert, or at once when
    // none is owed, but not after a skipped one.
    ui->ShowPostRollInterstitialAndProceed([&] { ++left; });
    ads->Finish(qe::AdvertResult::Skipped);
    EXPECT_EQ(left, 0) << "skipping keeps the player on the end screen";
    ui->ShowPostRollInterstitialAndProceed([&] { ++left; });
    ads->Finish(qe::AdvertResult::Finished);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(ads->shown.size(), 3u);
    ui->ShowPostRollInterstitialAndProceed([&] { ++left; });
    EXPECT_EQ(left, 2) << "once watched, leaving needs no advert";
    // Still three: one at the end of the run and two on leaving. The last call went straight to
    // the callback.
    EXPECT_EQ(ads->shown.size(), 3u);
}

TEST_F(UIScriptTest, DoubledCoinsAreGrantedOncePerRun) {
    const auto score = PlayerState::Score(1, true, 800, 70, true, false, false);
    // The doubler may already be on when the run ends or be switched on afterwards; both ways must
    // pay the same bonus once.
    for (bool onAtTheEnd : {true, false}) {
        SCOPED_TRACE(onAtTheEnd ? "doubler on at the end" : "doubler turned on on the end screen");
        // Clears the once-per-run mark, since both passes use the same HUD object.
        ui->coinDoublerApplied = false;
        ui->coins = 300;
        qx::GameManager::SetCoins(1000);
        qx::GameManager::SetDoubleCoins(onAtTheEnd);
        ui->GameDidEnd(score, PlayerState::Score::Improvement::None);
        Advance(1);
        qx::GameManager::SetDoubleCoins(true);
        qx::GameManager::StateChanged();
        Advance(1);
        // A second state change with the doubler on would pay again if the grant were not
        // remembered.
        qx::GameManager::StateChanged();
        Advance(1);
        // The stored coins grow by the bonus of 300 alone, from 1000 to 1300, while the text shows
        // the doubled run total, 2 × 300 = 600.
        EXPECT_EQ(qx::GameManager::coins(), 1300);
        EXPECT_EQ(ui->doubledCoinsText->text, "600");
    }
}

TEST_F(UIScriptTest, DoubleEarningsAdvertGrantsTheOfferWhenWatched) {
    ui->coins = 250;
    qx::GameManager::SetCoins(0);
    ui->GameDidEnd(PlayerState::Score(1, true, 800, 70, true, false, false), PlayerState::Score::Improvement::None);
    EXPECT_EQ(ui->rewardOffer, 250);
    // An advert that was not watched pays nothing but leaves the offer open for the next one.
    ui->OnAdShown(false);
    EXPECT_EQ(qx::GameManager::coins(), 0);
    ui->OnAdShown(true);
    // The repeated report finds the offer already used, so the total stays at 250 and not 500.
    ui->OnAdShown(true);
    EXPECT_EQ(qx::GameManager::coins(), 250);
    EXPECT_EQ(ui->rewardText->text, "REWARDED: 250");
}

TEST_F(UIScriptTest, DuelsAreDecidedByTimeWhenBothCompletedElseByDistance) {
    using S = PlayerState::Score;
    struct Case {
        S player, opponent;
        int result;
    };
    // The result is 1 for the player, -1 for the opponent and 0 for a draw. The lower time counts
    // only if both completed: 60 beats 61. Otherwise the longer distance wins whatever the times,
    // so 800 in 90 s beats 400 in 20 s, and two runs of 400 draw despite 20 s against 90 s.
    for (const Case& c : {Case{S(1, true, 800, 60, false, false, false), S(1, true, 800, 61, false, false, false), 1},
                          Case{S(1, true, 800, 62, false, false, false), S(1, true, 800, 61, false, false, false), -1},
                          Case{S(1, true, 800, 61, false, false, false), S(1, true, 800, 61, false, false, false), 0},
                          Case{S(1, true, 800, 90, false, false, false), S(0.5f, false, 400, 20, false, false, false), 1},
                          Case{S(0.5f, false, 400, 20, false, false, false), S(0.6f, true, 500, 90, false, false, false), -1},
                          Case{S(0.5f, false, 400, 20, false, false, false), S(0.5f, false, 400, 90, false, false, false), 0}}) {
        EXPECT_EQ(qx::UIScript::CompareDuelScores(c.player, c.opponent), c.result)
            << c.player.Distance << "/" << c.player.Time << " vs " << c.opponent.Distance << "/" << c.opponent.Time;
    }

    qx::Duel duel;
    duel.opponentName = "Mika";
    duel.opponentScore = S(0.7f, false, 560, 50, false, false, false);
    duel.wins = 2;
    duel.losses = 3;
    // Neither side completed, so 720 against 560 decides it: wins go from 2 to 3 and losses stay
    // at 3.
    ui->DuelDidEnd(duel, S(0.9f, false, 720, 64, false, false, false));
    EXPECT_EQ(ui->duelStatusText->text, "YOU WON");
    EXPECT_EQ(ui->winsText->text, "3");
    EXPECT_EQ(ui->lossesText->text, "3");
    EXPECT_EQ(ui->opponent.name->text, "Mika");
    EXPECT_TRUE(ui->showDuelAd) << "the player's first ride of this duel";

    // With no opponent score there is nothing to compare, so the ride goes out as a challenge.
    qx::Duel challenge;
    ui->DuelDidEnd(challenge, S(0.9f, false, 720, 64, false, false, false));
    EXPECT_EQ(ui->duelStatusText->text, "CHALLENGE SENT");
}

TEST_F(UIScriptTest, SharePictureWritesThePngIntoTheCacheFolder) {
    auto path = cacheDir() / "Quarrix.png";
    ui->SharePicture();
    EXPECT_FALSE(std::filesystem::exists(path)) << "no picture yet";
    ui->pictureTexture = qx::HudPicture::Solid(6, 4, 200, 40, 10);
    ui->SharePicture();
    auto image = qe::Bitmap::LoadFile(path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 6);
    EXPECT_EQ(image->height(), 4);
    // PNG is lossless, so the colour must come back exactly. The far corner pixel also shows that
    // the whole 6 by 4 area was written.
    EXPECT_EQ(image->GetPixel(5, 3), (glm::u8vec4{200, 40, 10, 255}));
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Adds the start panels that the shared fixture leaves out, hidden at first so that each Show call
// has a visible effect. The versus panel is filled three times from one ghost record, and each
// call must undo what the previous one showed.
TEST_F(UIScriptTest, StartPanelsShowTheGhostAndHideOnceDrivingStarts) {
    auto* root = ui->gameObject();
    ui->mobileInstructions = Child(root, "Mobile");
    ui->mobileInstructions->SetActive(false);
    ui->versusPanel = Child(root, "Versus");
    ui->versusPanel->SetActive(false);
    ui->versusName = Child(ui->versusPanel.get(), "Name")->AddComponent<qe::Text>();
    ui->versusTime = Child(ui->versusPanel.get(), "Time")->AddComponent<qe::Text>();
    ui->versusLabel = Child(ui->versusPanel.get(), "Label");
    ui->versusCup = Child(ui->versusPanel.get(), "Cup");
    auto* maskGo = Child(ui->versusCup.get(), "Mask");
    // The mask's result is read from this rectangle's height, so it has to sit on the same object.
    auto* maskRect = maskGo->AddComponent<qe::RectTransform>();
    ui->versusCupMask = maskGo->AddComponent<qx::LevelCupMask>();
    ui->versusCupMask->height1 = 10;
    ui->versusCupMask->height99 = 50;

    qx::GhostMetadata ghost;
    ghost.nick = "Tove";
    ghost.time = 61.257f;
    ui->ShowVersusPanel(ghost);
    EXPECT_EQ(ui->versusName->text, "Tove");
    // 61.257 s is one minute and 1.257 s, cut to hundredths.
    EXPECT_EQ(ui->versusTime->text, "1:01.25");
    EXPECT_TRUE(ui->versusLabel->activeSelf());
    EXPECT_FALSE(ui->versusCup->activeSelf());
    ghost.personalBest = true;
    ui->ShowVersusPanel(ghost);
    EXPECT_EQ(ui->versusName->text, "Personal best");
    EXPECT_FALSE(ui->versusLabel->activeSelf());
    EXPECT_TRUE(ui->versusCup->activeSelf());
    ghost.progress = 0.5f;
    ui->ShowVersusPanel(ghost);
    // Half progress lies midway between the two heights: 10 + 0.5 × 40 = 30.
    EXPECT_NEAR(maskRect->sizeDelta.y, 30, 1e-4f);

    ui->ShowInstructions();
    EXPECT_TRUE(ui->mobileInstructions->activeSelf());
    Advance(2);
    EXPECT_TRUE(ui->versusPanel->activeSelf()) << "still waiting for the first input";
    // Stands for the first press of the gas control; one frame later both start panels must be
    // gone.
    ui->go = true;
    Advance(1);
    EXPECT_FALSE(ui->mobileInstructions->activeSelf());
    EXPECT_FALSE(ui->versusPanel->activeSelf());
}

}  // namespace
}  // namespace qxtest
