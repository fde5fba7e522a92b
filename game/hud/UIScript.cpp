/*
 * Runs the screen over a ride: the driving display, pausing, refuelling, and the end screens of a
 * ride and of a duel. Update carries members such as fuel, time and coins to the widgets each
 * frame and then reads the keys, while button listeners write the control flags. Pausing,
 * restarting and leaving are handed on to levelManager. Adverts share one count that holds the
 * keys back while one shows, and refuelAds being false means that a refuel was given against an
 * advert still to be watched.
 */
#include "game/hud/UIScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/VehicleIdentity.h"
#include "game/hud/HudImages.h"
#include "game/hud/HudPicture.h"
#include "game/hud/HudSeams.h"
#include "game/store/StoreScript.h"
#include "game/hud/HudText.h"
#include "game/menu/NavigationScript.h"
#include "game/monetization/MonetizationManager.h"
#include "game/online/ServerManager.h"
#include "game/platform/AndroidHelper.h"
#include "game/run/LevelManager.h"
#include "game/tutorial/Instructor.h"
#include "game/tutorial/TutorialStep.h"

namespace qx {

QE_REGISTER_COMPONENT(UIScript);

namespace {

void SetActive(const qe::Ref<qe::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void SetText(const qe::Ref<qe::Text>& t, const std::string& text) {
    if (t) t->text = text;
}


// Plays a panel's animation with "Hidden" set, or hides it at once without one.
void HidePanel(qe::GameObject* panel, qe::Animator* animator) {
    if (animator && animator->HasParameter("Hidden")) animator->SetBool("Hidden", true);
    else if (panel) panel->SetActive(false);
}

}  // namespace

void UIScript::Awake() {
    // Outside play mode or without a vehicle the price from the fields stays. Otherwise each ride
    // starts again at the configured base price, which Refuel then raises.
    if (qe::Application::isPlaying() && GameManager::vehicle()) refuelGems = ServerManager::RemoteConfiguration().refuelGems;
    SetActive(shareImage, true);
    SetActive(otherShareImage, false);
    SetActive(downloadImage, false);
    BindControls();
    qe::Ref<UIScript> self(this);
    // The doubler can become active after the ride is over, so the end screen listens for it.
    // Before gameEnded is set the change is ignored, and GameDidEnd makes the check itself.
    listeners_.stateChanged = GameManager::OnStateChanged([self] {
        if (self && self->gameEnded && GameManager::DoubleCoins()) self->ApplyCoinDoubler();
    });
}

void UIScript::OnDestroy() {
    if (listeners_.stateChanged) GameManager::RemoveStateChanged(listeners_.stateChanged);
    // Zero stands for no listener, so a second pass would remove nothing.
    listeners_.stateChanged = 0;
    for (auto& [button, ids] : listeners_.buttons) {
        if (!button) continue;
        button->onDown.RemoveListener(ids.first);
        button->onUp.RemoveListener(ids.second);
    }
    listeners_.buttons.clear();
}

void UIScript::BindControls() {
    // Old listeners go first, so calling this again does not leave two on a button. The ids were
    // stored with their buttons because the button lists may have changed since.
    for (auto& [button, ids] : listeners_.buttons) {
        if (!button) continue;
        button->onDown.RemoveListener(ids.first);
        button->onUp.RemoveListener(ids.second);
    }
    listeners_.buttons.clear();
    qe::Ref<UIScript> self(this);
    // The pointer to member lets one lambda serve all four flags: pressing a button of the list
    // sets its flag, releasing it clears the flag.
    auto bind = [&](std::vector<qe::Ref<qe::Button>>& buttons, bool UIScript::*control) {
        for (auto& b : buttons) {
            if (!b) continue;
            int down = b->onDown.AddListener([self, control] {
                if (self) self.get()->*control = true;
            });
            int up = b->onUp.AddListener([self, control] {
                if (self) self.get()->*control = false;
            });
            listeners_.buttons.push_back({b, {down, up}});
        }
    };
    bind(goButtons, &UIScript::go);
    bind(stopButtons, &UIScript::stop);
    bind(tiltForwardsButtons, &UIScript::tiltForwards);
    bind(tiltBackwardsButtons, &UIScript::tiltBackwards);
}

void UIScript::SwitchControls() {
    extendedControls = PlayerPrefsHelper::GetBool(PlayerPrefsKeys::ExtendedControlsEnabled);
    SetActive(classicControlsPanel, !extendedControls);
    SetActive(extendedControlsPanel, extendedControls);
    // Only the bindings of the panel now shown are kept, so Pause and Resume switch just those on
    // and off.
    keyboardInputs.clear();
    const auto& shown = extendedControls ? extendedControlsPanel : classicControlsPanel;
    if (shown)
        for (KeyBinding* k : shown->GetComponentsInChildren<KeyBinding>(true)) keyboardInputs.emplace_back(k);
    if (levelManager) levelManager->SwitchControls(extendedControls);
}

void UIScript::Update() {
    // 1. Driving off hides the start panels.
    if (go || stop) {
        // This runs on every frame with a pedal down; both calls return early once their panel has
        // been hidden.
        HideInstructions();
        HideVersusPanel();
    }
    // 2. The clock: tenths while racing (changing at most every 0.1 s), hundredths at the finish.
    if (finished) {
        SetText(timeText, HudText::TimeHundredths(time));
    } else if (time - smoothTime >= 0.1f || smoothTime < 0) {
        // A negative smoothTime forces the first drawing. After that, a text drawn at 12.30 s
        // stays until the time reaches about 12.40 s.
        smoothTime = time;
        SetText(timeText, HudText::TimeTenths(time));
    }
    // 3.
    if (fuelGauge) fuelGauge->value = fuel;
    // 4. Refuel offers follow the low-fuel state.
    if (fuelLow != smoothFuelLow) {
        for (auto& t : gemPriceTexts) SetText(t, std::to_string(refuelGems));
        // Whether an advert is ready is asked only when fuelLow changes, so the buttons keep that
        // answer until the next change. While an earlier advert is still owed, refuelAds is false
        // and no second one is offered.
        bool adRefuel = refuelAds && MonetizationManager::IsReady(MonetizationManager::PlacementRefuelDeferred);
        for (auto& b : advertRefuelButtons) SetActive(b, adRefuel);
        SetActive(advertRefuelArrow, adRefuel);
        smoothFuelLow = fuelLow;
    }
    // 5. The low-fuel offer and the out-of-fuel alarm share one place under
    // the gauge: at most one of them shows, following the state every frame.
    bool alarm = !showRefuel && std::abs(fuel) < 1e-3f;
    SetActive(outOfFuelAlarm, alarm);
    // This text needs showRefuel while the alarm needs it to be false, so the two cannot show
    // together.
    SetActive(lowFuelText, fuelLow && !outOfFuel && showRefuel && !alarm);
    SetActive(refuelPromptPanel, outOfFuel);
    SetActive(refuelPrompt, showRefuel);
    if (outOfFuel) HudSeams::TriggerInstructor();
    // 6. The rolling coin counter.
    if (smoothCoins < coins) {
        // Each frame closes a fifth of the gap plus one coin. From 0 towards 100 the counter shows
        // 21, 37, 50 and so on; the extra one keeps it moving when the gap is below five.
        smoothCoins = std::min(coins, smoothCoins + (coins - smoothCoins) / 5 + 1);
        SetText(coinText, HudText::Coins(smoothCoins));
    }
    // 7.
    SetText(distanceText, HudText::Distance(static_cast<float>(meters)));
    // Puts a marker at a fraction of its parent's width by setting both anchors to the same point:
    // 0.25 is a quarter of the way along. Values outside 0 to 1 are held at the ends, and one that
    // is not finite goes to the start.
    auto place = [](const qe::Ref<qe::RectTransform>& marker, float at) {
        if (!marker) return;
        at = std::isfinite(at) ? std::clamp(at, 0.0f, 1.0f) : 0.0f;
        marker->anchorMin = marker->anchorMax = {at, 0.5f};
    };
    place(playerMarker, progress);
    place(bestMarker, bestProgress);
    if (ghostMarker) {
        // A negative ghostProgress means there is no ghost to show. The marker is activated again
        // as soon as the value is zero or more.
        ghostMarker->gameObject()->SetActive(ghostProgress >= 0);
        if (ghostProgress >= 0) place(ghostMarker, ghostProgress);
    }
    // 8.
    UpdateKeys();
}

void UIScript::ShowAdvert(const std::string& placement, std::function<void(bool)> done) {
    // Counted before the advert is requested, so that even a callback that comes at once finds its
    // own entry to take off. Until the callback comes, UpdateKeys does nothing.
    ++advertsShowing_;
    qe::Ref<UIScript> self(this);
    MonetizationManager::Show(placement, [self, done = std::move(done)](bool watched) {
        // The count is settled before done runs, since done may leave this screen. done is called
        // even if the screen is gone, so it must test what it captures.
        if (self) self->AdvertEnded();
        if (done) done(watched);
    });
}

void UIScript::AdvertEnded() {
    advertsShowing_ = std::max(0, advertsShowing_ - 1);
    // The frame is noted because the closing key press is still reported as down for the rest of
    // it.
    advertEndedFrame_ = qe::Time::frameCount();
}

bool UIScript::advertShowing() const {
    // An advert that ends in frame 500 still counts as showing in that frame; the keys act again
    // from frame 501.
    return advertsShowing_ > 0 || advertEndedFrame_ == qe::Time::frameCount();
}

void UIScript::UpdateKeys() {
    if (!levelManager) return;
    // The advert card has the keys while it shows, and the press that closes
    // it must not also act on the screen under it.
    if (advertShowing()) return;
    // So has the store opened over a paused run.
    if (StoreScript::HasKeys()) return;
    if (!levelManager->playing) {
        // A focused end-screen button takes Return itself (the event system
        // submits it); with none focused Return leaves to the garage.
        // A tutorial step that points at an end-screen button hands it the focus once.
        Instructor* instructor = Instructor::current();
        TutorialStep* step = instructor ? instructor->lastStepShown() : nullptr;
        if (step && step != focusedTutorialStep_ && Instructor::IsActive(step) && NavigationScript::KeepsFocus() &&
            OnEndScreen(step->gameObject()) && step->gameObject()->GetComponent<qe::Button>()) {
            // Remembered so that the focus is handed over once per step. Without it each frame
            // would pull the selection back from wherever the player had moved it.
            focusedTutorialStep_ = step;
            if (qe::EventSystem* events = qe::EventSystem::current()) events->SetSelectedGameObject(step->gameObject());
        }
        bool submit = qe::Input::GetKeyDown("return") || qe::Input::GetGamepadButtonDown("a");
        // Escape leaves even when a button has the focus. Return and the gamepad button leave only
        // when none has it, as the focused button would otherwise act on the same press.
        if (qe::Input::GetKeyDown("escape") || (submit && !EndScreenButtonFocused())) Exit();
        return;
    }
    if (qe::Input::GetKeyDown("escape")) {
        if (levelManager->paused) Resume();
        else Pause();
        return;
    }
    // On a TV the gamepad's A button ends a paused ride, while Escape, handled above, resumes it.
    if (AndroidHelper::isAndroidTV() && levelManager->paused && qe::Input::GetGamepadButtonDown("a")) {
        GiveUp();
        return;
    }
    // The key buys fuel only while the tank is low but not yet out and the ride is running.
    if (qe::Input::GetKeyDown("r") && !levelManager->paused && !outOfFuel && fuelLow) RefuelWithJams();
}

void UIScript::FocusEndScreen() {
    qe::EventSystem* events = qe::EventSystem::current();
    if (!events || !gameOverPanel || !NavigationScript::KeepsFocus()) return;
    // The button is found by its path below the panel, so renaming either object in the scene
    // means that nothing gets the focus here.
    if (qe::Transform* garage = gameOverPanel->transform()->Find("Result/Garage"))
        events->SetSelectedGameObject(garage->gameObject());
}

// True for the panel itself and for objects at any depth below it, as long as both are active.
// Null gives false, which lets callers pass the current selection untested. The parameter hides
// the control flag of the same name.
bool UIScript::OnEndScreen(qe::GameObject* go) const {
    if (!go || !go->activeInHierarchy() || !gameOverPanel || !gameOverPanel->activeInHierarchy()) return false;
    for (qe::Transform* t = go->transform(); t; t = t->parent())
        if (t == gameOverPanel->transform()) return true;
    return false;
}

bool UIScript::EndScreenButtonFocused() const {
    qe::EventSystem* events = qe::EventSystem::current();
    qe::GameObject* selected = events ? events->selectedGameObject() : nullptr;
    // OnEndScreen has to come first: it rejects a null selection before GetComponent is called on
    // it.
    return OnEndScreen(selected) && selected->GetComponent<qe::Button>() != nullptr;
}

void UIScript::OnApplicationPause(bool paused) {
    // Only going to the background acts. Coming back leaves the ride paused until the player
    // resumes it, and a ride already paused is not paused and logged twice.
    if (paused && levelManager && levelManager->racing && !levelManager->paused) Pause();
}

void UIScript::Pause() {
    // The key bindings are switched off so that driving keys do nothing under the pause panel;
    // Resume switches the same ones on again.
    for (auto& k : keyboardInputs)
        if (k) k->SetEnabled(false);
    SetActive(pausePanel, true);
    if (levelManager) levelManager->Pause();
    AudioManager::PlayClick();
    ServerManager::LogEvent("pause", 0, std::nullopt);
}

void UIScript::Resume() {
    for (auto& k : keyboardInputs)
        if (k) k->SetEnabled(true);
    SetActive(pausePanel, false);
    if (levelManager) levelManager->Resume();
    AudioManager::PlayClick();
}

void UIScript::GiveUp() {
    AudioManager::PlayClick();
    SetActive(pausePanel, false);
    if (levelManager) levelManager->GiveUp();
}

void UIScript::RefuelWithJams() {
    AudioManager::PlayClick();
    // The gems are spent here, before Refuel, which only reports and raises the price. Calling
    // Refuel(true) without a successful SpendGems would give the fuel for nothing.
    if (GameManager::SpendGems(refuelGems, true)) {
        Refuel(true);
        return;
    }
    // Too few gems: the ride is paused while the store is open, so that it does not run on behind
    // it.
    Pause();
    qe::Ref<UIScript> self(this);
    HudSeams::OpenStore(refuelGems, level, "refuel", [self](bool success) {
        if (!self) return;
        // A successful purchase does not pay for the fuel, so the gems still have to be spent, and
        // that can fail too. The ride resumes in either case.
        if (success && GameManager::SpendGems(self->refuelGems, true)) self->Refuel(true);
        self->Resume();
    });
}

void UIScript::RefuelWithAd() {
    SetActive(deferredAdvertMessage, true);
    // The fuel comes now and the advert later. The flag stays false until an advert has been
    // watched, which GameDidEnd and ShowPostRollInterstitialAndProceed see to.
    refuelAds = false;
    Refuel(false);
    if (deferredAdvertMessage && gameObject()->activeInHierarchy())
        StartCoroutine(HideAfter(deferredAdvertMessage, 3.0f));
}

qe::Routine UIScript::HideAfter(qe::Ref<qe::GameObject> target, float seconds) {
    // Real time, so the message also goes away while the game is paused. The target is tested
    // afterwards because it may have been destroyed during the wait.
    co_await qe::WaitForSecondsRealtime{seconds};
    if (target) target->SetActive(false);
}

void UIScript::Refuel(bool gems) {
    if (gems) {
        int32_t base = ServerManager::RemoteConfiguration().refuelGems;
        // Reported before the price goes up, so that the server gets what was paid. With a base of
        // 10 the first refuel reports -10 and the next one costs 30.
        ServerManager::UpdateState("refuel", -refuelGems, 0);
        // The price runs base, 3 × base, 5 × base, ...
        refuelGems += 2 * base;
        for (auto& t : gemPriceTexts) SetText(t, std::to_string(refuelGems));
    }
    if (levelManager) levelManager->Refuel(true);
}

void UIScript::ShowInstructions() {
    // Desktop instructions are not chosen here; they show only when a caller names that type.
    ShowInstructions(AndroidHelper::isAndroidTV() ? InstructionType::TV : InstructionType::Mobile);
}

void UIScript::ShowInstructions(InstructionType type) {
    const qe::Ref<qe::GameObject>& panel = type == InstructionType::TV        ? tvInstructions
                                           : type == InstructionType::Desktop ? desktopInstructions
                                                                              : mobileInstructions;
    if (!panel) return;
    panel->SetActive(true);
    // Panel and animator are kept so that HideInstructions knows which of the three panels to
    // hide.
    instructionsPanel_ = panel.get();
    instructionsAnimator = panel->GetComponent<qe::Animator>();
}

void UIScript::HideInstructions() {
    if (!instructionsPanel_ && !instructionsAnimator) return;
    HidePanel(instructionsPanel_.get(), instructionsAnimator.get());
    // Forgetting both makes the later calls from Update return at once.
    instructionsPanel_.reset();
    instructionsAnimator.reset();
}

void UIScript::ShowVersusPanel(const GhostMetadata& metadata) {
    if (!versusPanel) return;
    versusPanel->SetActive(true);
    if (!versusAnimator) versusAnimator = versusPanel->GetComponent<qe::Animator>();
    // HidePanel leaves the parameter set to true, so it must be cleared before the panel can show
    // a second time.
    if (versusAnimator && versusAnimator->HasParameter("Hidden")) versusAnimator->SetBool("Hidden", false);
    versusShown_ = true;
    SetText(versusDistance, HudText::Distance(static_cast<float>(metadata.distance)));
    SetText(versusTime, HudText::TimeHundredths(metadata.time));
    // A rival's ride shows the label, avatar and nick. The player's own best shows the cup
    // instead, with its mask following the progress made.
    SetActive(versusLabel, !metadata.personalBest);
    if (versusAvatar) versusAvatar->gameObject()->SetActive(!metadata.personalBest);
    SetActive(versusCup, metadata.personalBest);
    if (metadata.personalBest) {
        if (versusCupMask) versusCupMask->SetProgress(metadata.progress);
        SetText(versusName, HudText::Get("personalBest", "Personal best"));
    } else {
        SetText(versusName, metadata.nick);
    }
}

void UIScript::HideVersusPanel() {
    if (!versusShown_) return;
    versusShown_ = false;
    HidePanel(versusPanel.get(), versusAnimator.get());
}

void UIScript::PrepareStars(const std::optional<PlayerState::Score>& score) {
    if (stars) stars->Prepare(level, score);
}

void UIScript::HideCoinCounter() { SetActive(coinCounter, false); }
void UIScript::HideRestartButton() { SetActive(restartButton, false); }

void UIScript::GameDidEnd() {
    // From here on the state listener set up in Awake may apply the coin doubler. Both kinds of
    // ending, ride and duel, pass through this method.
    gameEnded = true;
    SetActive(hudPanel, false);
    SetActive(refuelPromptPanel, false);
    SetActive(pausePanel, false);
}

void UIScript::GameDidEnd(const PlayerState::Score& score, PlayerState::Score::Improvement improvement) {
    GameDidEnd();
    SetActive(gameOverPanel, true);
    FocusEndScreen();
    SetText(gameOverDistanceText, HudText::Distance(static_cast<float>(score.Distance)));
    SetText(gameOverTimeText, HudText::TimeHundredths(score.Time));
    SetText(gameOverCoinsText, HudText::Coins(coins));
    // Both badges start hidden and appear only in the callback, after the stars have popped in.
    // The improvement has a single value, so at most one of them shows.
    SetActive(bestDistanceBadge, false);
    SetActive(bestTimeBadge, false);
    qe::Ref<UIScript> self(this);
    auto badges = [self, improvement] {
        if (!self) return;
        SetActive(self->bestDistanceBadge, improvement == PlayerState::Score::Improvement::Distance);
        SetActive(self->bestTimeBadge, improvement == PlayerState::Score::Improvement::Time);
    };
    // The callback may come some seconds later, which is why it holds a reference to the screen
    // and tests it. Without a star row the badges are set at once.
    if (stars) stars->ShowAnimated(score, badges);
    else badges();
    if (GameManager::DoubleCoins()) ApplyCoinDoubler();
    RefreshGarageBadge();
    HudSeams::ShowLeaderboard(level, qe::Guid{});
    // The offer is fixed here, and OnAdShown pays this amount, so the player gets the sum that was
    // shown.
    rewardOffer = coins;
    SetText(rewardOfferText, HudText::Coins(rewardOffer));
    if (watchAdButton && (coins <= 0 || !Instructor::IsTutorialCompleted())) watchAdButton->Hide();
    // In a replay a completed level still gets its next button, but no level name, as Next then
    // leads to the world menu.
    ShowNext(completed, GameManager::replaying() ? nullptr : GameManager::nextLevel());
    if (!refuelAds) {
        ShowAdvert(MonetizationManager::PlacementRefuelDeferred, [self](bool watched) {
            // An advert that was not watched to the end leaves the flag false, so it is asked for
            // again when the player moves on.
            if (self) self->refuelAds = watched;
        });
    }
    // Set before the instructor is triggered, so that it already finds the retry step switched on
    // or off for this result.
    if (retryTutorialStep) retryTutorialStep->SetEnabled(!completed);
    HudSeams::TriggerInstructor();
}

void UIScript::RefreshGarageBadge() {
    bool show = false;
    // The cast gives null for a missing vehicle or one of another type, and the badge then stays
    // hidden, as it does during the tutorial.
    if (Instructor::IsTutorialCompleted())
        if (auto* identity = dynamic_cast<const VehicleIdentity*>(GameManager::vehicle()))
            show = GameManager::CanUpgradeAny(*identity);
    SetActive(garageBadge, show);
}

void UIScript::ApplyCoinDoubler() {
    if (coinDoublerApplied) return;
    // Set before the coins are added: if adding them raises a state change, the listener comes
    // back here and must find the work done.
    coinDoublerApplied = true;
    GameManager::AddCoins(coins, true);
    ServerManager::UpdateState("coin-doubler", 0, coins);
    SetActive(doubledCoinsPanel, coins > 0);
    // Shows the total, not the extra: 120 coins add another 120 and the text says 240. The product
    // is taken in 64 bits so that a large sum cannot overflow.
    SetText(doubledCoinsText, HudText::Coins(2 * static_cast<int64_t>(coins)));
}

void UIScript::WatchDoubleEarningsAdvert() {
    if (!watchAdButton) return;
    ++advertsShowing_;  // ended in OnAdShown, which the button always calls
    watchAdButton->OnClick();
}

void UIScript::OnAdShown(bool watched) {
    // The count is already zero if the advert was not started through WatchDoubleEarningsAdvert;
    // there is then nothing to end.
    if (advertsShowing_ > 0) AdvertEnded();
    if (!watched) {
        if (watchAdButton) watchAdButton->Reset();
        return;
    }
    if (watchAdButton) watchAdButton->Hide();
    if (rewardGranted_) return;
    // Guards the payment: a second report of a watched advert only hides the button again.
    rewardGranted_ = true;
    GameManager::AddCoins(rewardOffer, true);
    ServerManager::UpdateState("double-earnings", 0, rewardOffer);
    if (rewardText) {
        rewardText->gameObject()->SetActive(true);
        rewardText->text = HudText::GetUpper("gameover.rewarded", "Rewarded") + ": " + HudText::Coins(rewardOffer);
    }
    // The added coins may have made an upgrade affordable, so the badge is worked out again.
    RefreshGarageBadge();
}

void UIScript::ShowNext(bool show, const std::shared_ptr<Level>& next) {
    SetActive(nextButton, show);
    SetActive(nextLevelPanel, show && next);
    if (show && next) SetText(nextLevelName, HudText::Upper(HudText::LevelName(*next)));
}

void UIScript::ShowPostRollInterstitialAndProceed(std::function<void()> action) {
    // An empty function would throw when called, so it is replaced by one that does nothing.
    if (!action) action = [] {};
    // An advert owed for a refuel comes first and has to be watched before the action runs. If
    // none is ready the debt does not hold the player back.
    if (!refuelAds && MonetizationManager::IsReady(MonetizationManager::PlacementRefuelDeferred)) {
        qe::Ref<UIScript> self(this);
        ShowAdvert(MonetizationManager::PlacementRefuelDeferred, [self, action](bool watched) {
            if (!watched) return;  // the player stays; the next attempt shows it again
            if (self) self->refuelAds = true;
            action();
        });
        return;
    }
    // Pace is asked last, so it is not consulted when either placement is not ready. This advert
    // holds nothing back: the action runs whether or not it was watched.
    if (MonetizationManager::IsReady(MonetizationManager::PlacementDoubleEarnings) &&
        MonetizationManager::IsReady(MonetizationManager::PlacementEndOfLevelPostRoll) &&
        MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll)) {
        ShowAdvert(MonetizationManager::PlacementEndOfLevelPostRoll, [action](bool) { action(); });
        return;
    }
    action();
}

void UIScript::Exit() {
    AudioManager::PlayClick();
    // The callback holds the level manager and not this screen, so leaving still works if the
    // screen is gone when the advert ends. Next, Restart and SendDuel do the same.
    qe::Ref<LevelManager> lm = levelManager;
    ShowPostRollInterstitialAndProceed([lm] {
        if (lm) lm.get()->Menu(MenuTarget::Garage);
    });
}

void UIScript::Next() {
    AudioManager::PlayClick();
    qe::Ref<LevelManager> lm = levelManager;
    // Decided before the advert, so a change of the replay state while it shows does not alter
    // where the player goes.
    MenuTarget target = GameManager::replaying() ? MenuTarget::World : MenuTarget::NextLevel;
    ShowPostRollInterstitialAndProceed([lm, target] {
        if (lm) lm.get()->Menu(target);
    });
}

void UIScript::Restart(bool save) {
    AudioManager::PlayClick();
    qe::Ref<LevelManager> lm = levelManager;
    auto restart = [lm, save] {
        if (lm) lm.get()->Restart(save);
    };
    // With noRetryAds set, retrying an unfinished level skips the adverts altogether, including
    // one owed for a refuel.
    if (ServerManager::RemoteConfiguration().noRetryAds && !completed) restart();
    else ShowPostRollInterstitialAndProceed(restart);
}

void UIScript::SendDuel() {
    AudioManager::PlayClick();
    qe::Ref<LevelManager> lm = levelManager;
    auto send = [lm] {
        if (lm) lm.get()->SendDuel();
    };
    // showDuelAd is set by DuelDidEnd once the duel is decided. The duel is sent whether or not
    // the advert was watched.
    if (showDuelAd && MonetizationManager::IsReady(MonetizationManager::PlacementDuelsPostRoll) &&
        MonetizationManager::Pace(MonetizationManager::PlacementDuelsPostRoll)) {
        ShowAdvert(MonetizationManager::PlacementDuelsPostRoll, [send](bool) { send(); });
        return;
    }
    send();
}

int UIScript::CompareDuelScores(const PlayerState::Score& p, const PlayerState::Score& o) {
    // The result is seen from the first score: 1 wins, -1 loses, 0 is a draw. Times count only
    // when both finished, so 41.2 s beats 43.0 s; otherwise the distance decides, and 800 loses to
    // 950.
    if (p.Completed && o.Completed) return p.Time < o.Time ? 1 : p.Time > o.Time ? -1 : 0;
    return p.Distance > o.Distance ? 1 : p.Distance < o.Distance ? -1 : 0;
}

void UIScript::DuelDidEnd(const Duel& duel, const std::optional<PlayerState::Score>& score) {
    GameDidEnd();
    SetActive(duelEndPanel, true);
    // A missing score is compared as a default one, but the player's row below still gets the
    // original and shows dashes.
    PlayerState::Score mine = score.value_or(PlayerState::Score{});
    int result = 0;
    // Without an opponent's score there is nothing to compare: the panel says that the challenge
    // was sent, and neither row is marked as the winner.
    bool decided = duel.opponentScore.has_value();
    if (decided) {
        result = CompareDuelScores(mine, *duel.opponentScore);
        if (result < 0) SetText(duelStatusText, HudText::GetUpper("duel.lose", "You lost"));
        else if (result == 0) SetText(duelStatusText, HudText::GetUpper("duel.draw", "Draw"));
        else SetText(duelStatusText, HudText::GetUpper("duel.win", "You won"));
        AudioManager::PlaySfxClip(result > 0 ? winSound : loseSound, 1.0f);
        showDuelAd = !duel.score.has_value();
    } else {
        SetText(duelStatusText, HudText::GetUpper("duel.sent", "Challenge sent"));
    }
    auto fill = [](DuelRow& row, const std::string& name, const std::optional<PlayerState::Score>& s, bool winner) {
        SetText(row.name, name);
        SetText(row.distance, s ? HudText::Distance(static_cast<float>(s->Distance)) : std::string("-"));
        SetText(row.time, s ? HudText::TimeHundredths(s->Time) : std::string("-"));
        SetActive(row.winner, winner);
    };
    fill(player, HudText::Get("duel.you", "You"), score, decided && result > 0);
    fill(opponent, duel.opponentName, duel.opponentScore, decided && result < 0);
    // The stored totals are shown with this result added: 4 wins become 5 after a victory. A draw
    // or an open duel leaves both as they are.
    SetText(winsText, std::to_string(duel.wins + (decided && result > 0 ? 1 : 0)));
    SetText(lossesText, std::to_string(duel.losses + (decided && result < 0 ? 1 : 0)));
}

// GameDidEnd first shows the board with an empty ride id; this shows it again for a given ride.
void UIScript::UpdateLeaderboard(const qe::Guid& ride) { HudSeams::ShowLeaderboard(level, ride); }

void UIScript::TakePicture(qe::GameObject* character) {
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(RunTakePicture(qe::Ref<qe::GameObject>(character)));
}

qe::Routine UIScript::RunTakePicture(qe::Ref<qe::GameObject> character) {
    // Waits until the frame has been drawn. The character is held by a reference that is tested
    // later, as it may be gone by then.
    co_await qe::WaitForEndOfFrame{};
    if (level) SetText(pictureTitle, HudText::Upper(HudText::LevelName(*level)));
    SetText(pictureDistance, HudText::Distance(static_cast<float>(meters)));
    SetText(pictureTime, HudText::TimeHundredths(time));
    if (!pictureCamera) co_return;
    qe::Camera* cam = pictureCamera.get();
    qe::Camera* main = qe::Camera::main();
    // The camera is on only for the capture and is switched off at the end, so a new early return
    // in between would leave it running.
    cam->SetEnabled(true);
    if (main && main != cam) {
        cam->clearFlags = main->clearFlags;
        if (main->clearFlags == qe::CameraClearFlags::SolidColor) {
            cam->backgroundColor = main->backgroundColor;
            cam->nearClipPlane = main->nearClipPlane;
            cam->farClipPlane = main->farClipPlane;
        }
    }
    // Frame the driver: the union of its renderers' bounds.
    if (character) {
        glm::vec3 lo{0}, hi{0};
        bool any = HudPicture::Bounds(character.get(), lo, hi);
        if (any) {
            glm::vec3 c = (lo + hi) * 0.5f;
            // The depth comes from the character's own position, so parts that reach far forwards
            // or back do not shift it.
            c.z = character->transform()->position().z;
            glm::vec3 euler = cam->transform()->localEulerAngles();
            glm::vec3 pos = cam->transform()->position();
            float d = c.z - pos.z;
            constexpr float rad = 3.14159265f / 180.0f;
            // The camera keeps its depth and moves sideways and up to make up for its tilt. With d
            // at 10, a turn of 30 degrees about y puts it 5 to the left of the centre, and 30
            // degrees about x puts it 5 above.
            cam->transform()->SetPosition({c.x - d * std::sin(euler.y * rad), c.y + d * std::sin(euler.x * rad), pos.z});
        }
    }
    // If the capture fails, the earlier picture and its sprite stay in place. The new texture is
    // stored first, because the sprite is made from the stored one.
    if (auto captured = HudPicture::Capture(*cam)) {
        pictureTexture = std::move(captured);
        HudImages::SetSprite(pictureImage.get(), HudPicture::SpriteOf(*pictureTexture));
        // The placeholder's tint would colour the picture: show it as taken.
        if (pictureImage) pictureImage->color = {1, 1, 1, 1};
    }
    cam->SetEnabled(false);
}

void UIScript::SharePicture() {
    AudioManager::PlayClick();
    // Checked before the texture is dereferenced below, since sharing can be asked for before a
    // picture was taken.
    if (HudPicture::IsEmpty(pictureTexture)) {
        qe::Log::Warning("No picture to share yet");
        return;
    }
    // The name is fixed, so each share writes to the same path in the cache.
    auto path = qe::Application::temporaryCachePath() / "Quarrix.png";
    if (!HudPicture::WritePng(*pictureTexture, path)) {
        qe::Log::Error("Unable to write " + path.string());
        return;
    }
    HudSeams::Share(path.string(), HudText::Get("share.text", "Get Quarrix!"));
}

// Lists the scene's references and a few settings. Running values such as fuel, coins and time are
// left out, and a refuelGems read here is replaced in Awake when a ride is played.
void UIScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, bestProgress);
    QE_FIELD(v, showRefuel);
    QE_FIELD(v, refuelGems);
    QE_FIELD(v, classicControlsPanel);
    QE_FIELD(v, extendedControlsPanel);
    QE_FIELD(v, goButtons);
    QE_FIELD(v, stopButtons);
    QE_FIELD(v, tiltForwardsButtons);
    QE_FIELD(v, tiltBackwardsButtons);
    QE_FIELD(v, refuelPromptPanel);
    QE_FIELD(v, refuelPrompt);
    QE_FIELD(v, lowFuelText);
    QE_FIELD(v, advertRefuelButtons);
    QE_FIELD(v, advertRefuelArrow);
    QE_FIELD(v, deferredAdvertMessage);
    QE_FIELD(v, gemPriceTexts);
    QE_FIELD(v, fuelGauge);
    QE_FIELD(v, outOfFuelAlarm);
    QE_FIELD(v, hudPanel);
    QE_FIELD(v, coinCounter);
    QE_FIELD(v, coinText);
    QE_FIELD(v, distanceText);
    QE_FIELD(v, timeText);
    QE_FIELD(v, playerMarker);
    QE_FIELD(v, ghostMarker);
    QE_FIELD(v, bestMarker);
    QE_FIELD(v, pausePanel);
    QE_FIELD(v, restartButton);
    QE_FIELD(v, gameOverPanel);
    QE_FIELD(v, stars);
    QE_FIELD(v, gameOverDistanceText);
    QE_FIELD(v, gameOverTimeText);
    QE_FIELD(v, gameOverCoinsText);
    QE_FIELD(v, bestDistanceBadge);
    QE_FIELD(v, bestTimeBadge);
    QE_FIELD(v, doubledCoinsPanel);
    QE_FIELD(v, doubledCoinsText);
    QE_FIELD(v, leaderboard);
    QE_FIELD(v, watchAdButton);
    QE_FIELD(v, rewardOfferText);
    QE_FIELD(v, rewardText);
    QE_FIELD(v, garageBadge);
    QE_FIELD(v, nextButton);
    QE_FIELD(v, nextLevelPanel);
    QE_FIELD(v, nextLevelName);
    QE_FIELD(v, pictureCamera);
    QE_FIELD(v, pictureFrame);
    QE_FIELD(v, pictureImage);
    QE_FIELD(v, pictureTitle);
    QE_FIELD(v, pictureDistance);
    QE_FIELD(v, pictureTime);
    QE_FIELD(v, shareImage);
    QE_FIELD(v, otherShareImage);
    QE_FIELD(v, downloadImage);
    QE_FIELD(v, duelEndPanel);
    QE_FIELD(v, duelStatusText);
    QE_FIELD(v, player);
    QE_FIELD(v, opponent);
    QE_FIELD(v, winsText);
    QE_FIELD(v, lossesText);
    QE_FIELD(v, winSound);
    QE_FIELD(v, loseSound);
    QE_FIELD(v, versusPanel);
    QE_FIELD(v, versusAnimator);
    QE_FIELD(v, versusName);
    QE_FIELD(v, versusDistance);
    QE_FIELD(v, versusTime);
    QE_FIELD(v, versusLabel);
    QE_FIELD(v, versusAvatar);
    QE_FIELD(v, versusCup);
    QE_FIELD(v, versusCupMask);
    QE_FIELD(v, mobileInstructions);
    QE_FIELD(v, desktopInstructions);
    QE_FIELD(v, tvInstructions);
}

}  // namespace qx
