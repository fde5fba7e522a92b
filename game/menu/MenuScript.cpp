/*
 * Runs the main menu: which panel is in view, the way from a level through the garage into a run,
 * the start-up prompts, the dialogs and the keys. Navigate swaps the main panels and keeps the one
 * in view in current_, while Show and Hide lay the level summary over it without changing
 * current_. A run is reached through SelectLevel, ConfirmLevel, SelectCar and StartGame, and the
 * choices are kept in GameManager, not here. Start must see the playing flag before clearing it,
 * because that flag tells a return from a run from a fresh start. Callbacks that need this menu
 * hold a Ref and test it, since they can fire later.
 */
#include "game/menu/MenuScript.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MusicMode.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/SceneLoader.h"
#include "game/core/World.h"
#include "game/hud/HudText.h"
#include "game/localization/Formatters.h"
#include "game/menu/ConverterScript.h"
#include "game/menu/IKeyListener.h"
#include "game/menu/LevelButton.h"
#include "game/menu/LevelName.h"
#include "game/menu/NavigationScript.h"
#include "game/menu/PagedScrollRect.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/UpgradeScript.h"
#include "game/menu/WorldsScrollView.h"
#include "game/online/ServerManager.h"
#include "game/platform/AndroidHelper.h"
#include "game/tutorial/Instructor.h"
#include "game/ui/ActivityIndicator.h"
#include "game/ui/Badge.h"
#include "game/ui/ModalPanel.h"
#include "game/vehicles/CarScript.h"

namespace qx {

QE_REGISTER_COMPONENT(MenuScript);

namespace {

// Gives an empty string when there is no level or the level has no world, so callers can pass the
// result on without a test of their own.
std::string WorldOf(const std::shared_ptr<Level>& level) {
    return level && level->world ? level->world->identifier : std::string();
}

// Changes the first byte only. The cast to unsigned char is needed because toupper is undefined
// for the negative values a plain char can hold.
std::string Capitalized(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Passed lets the search go on. Consumed and Blocked both end it, but RouteKey reports only
// Consumed as handled.
enum class Routed { Passed, Consumed, Blocked };

// Depth first: the object's own listeners, then each child's subtree in order.
Routed AskListeners(qe::GameObject* go, const std::string& key) {
    // An inactive object hides its whole subtree from the search, so a closed panel with listeners
    // inside gets no keys.
    if (!go->activeSelf()) return Routed::Passed;
    for (auto& c : go->components()) {
        if (!c->IsAlive() || !c->enabledSelf()) continue;
        if (auto* listener = dynamic_cast<IKeyListener*>(c.get())) {
            // The listener is offered the key before it is asked whether it blocks. A dialog can
            // thus handle escape itself and still stop the keys it doesn't want from reaching what
            // lies below.
            if (listener->OnKeyDown(key)) return Routed::Consumed;
            if (listener->BlocksKeysBelow()) return Routed::Blocked;
        }
    }
    qe::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (Routed r = AskListeners(t->GetChild(i)->gameObject(), key); r != Routed::Passed) return r;
    return Routed::Passed;
}

}  // namespace

// Opens the world panel silently, which also gives current_ its first value. The state callback
// captures a Ref instead of this, so a call that comes after the menu is gone does nothing.
void MenuScript::Awake() {
    LocalizedBehaviour::Awake();
    Navigate(worldPanel.get(), false);
    sceneLoader_ = SceneLoader::Find();
    qe::Ref<MenuScript> self(this);
    subscription_ = GameManager::OnStateChanged([self] {
        if (self) self->OnStateChanged();
    });
}

// Uses the token kept in Awake, so just this menu's callback is removed.
void MenuScript::OnDestroy() { GameManager::RemoveStateChanged(subscription_); }

// Keys are taken only while the menu is enabled; OnDisable undoes this call. Both accept that
// there may be no event system.
void MenuScript::OnEnable() {
    LocalizedBehaviour::OnEnable();
    if (auto* events = qe::EventSystem::current()) events->AddKeyHandler(this);
}

void MenuScript::OnDisable() {
    LocalizedBehaviour::OnDisable();
    if (auto* events = qe::EventSystem::current()) events->RemoveKeyHandler(this);
}

// Does nothing for a target that is missing or not active in the hierarchy, so a panel must be
// switched on before its focus is asked for.
void MenuScript::Focus(const qe::Ref<qe::GameObject>& target) {
    if (!NavigationScript::KeepsFocus()) return;  // touch only: nothing shows a focus
    auto* events = qe::EventSystem::current();
    if (!events || !target || !target->activeInHierarchy()) return;
    events->firstSelectedGameObject = target;
    events->SetSelectedGameObject(target.get());
}

// Makes target the one main panel in view. A null target changes nothing, not even the sound.
// Focus comes last because it refuses objects that are still inactive.
void MenuScript::Navigate(qe::GameObject* target, bool click) {
    if (!target) return;
    target->SetActive(true);
    // Without the comparison, navigating to the panel already in view would switch it off right
    // after the line above switched it on.
    if (current_ && current_.get() != target) current_->SetActive(false);
    current_ = target;
    if (click) AudioManager::PlayClick();
    Instructor::Trigger();
    if (target == worldPanel.get()) Focus(worldFocus);
    else if (target == carPanel.get()) Focus(carFocus);
    else if (target == upgradePanel.get()) Focus(upgradeFocus);
}

void MenuScript::Show(qe::GameObject* target, bool click) {
    if (click) AudioManager::PlayClick();
    if (target) target->SetActive(true);
    if (target && target == levelSummaryPanel.get()) {
        // Closing the summary gives the focus back to the level it came from.
        if (auto* events = qe::EventSystem::current())
            if (events->selectedGameObject() && events->selectedGameObject()->activeInHierarchy())
                summaryReturn_ = events->selectedGameObject();
        // The old selection has to be saved before this call, because Focus replaces it.
        Focus(summaryFocus);
    }
}

// The focus returns only if the world panel is the one in view. If the remembered object has gone
// or is inactive by then, worldFocus takes its place.
void MenuScript::Hide(qe::GameObject* target, bool click) {
    if (click) AudioManager::PlayClick();
    if (target) target->SetActive(false);
    Instructor::Trigger();
    if (target == levelSummaryPanel.get() && current_.get() == worldPanel.get())
        Focus(summaryReturn_ && summaryReturn_->activeInHierarchy() ? summaryReturn_ : worldFocus);
}

// Steps one panel back: from the upgrades to the cars, and from the cars to the worlds with the
// level summary open on top. On the world panel it does nothing.
void MenuScript::Back() {
    if (current_.get() == upgradePanel.get()) Navigate(carPanel.get());
    else if (current_.get() == carPanel.get()) {
        Navigate(worldPanel.get());
        // Back from a run's garage the summary was never filled: fill it now.
        if (auto level = GameManager::level()) FillSummary(*level);
        if (levelSummaryPanel) Show(levelSummaryPanel.get(), false);
    }
}

// ---------------------------------------------------------------------------
// Start-up

void MenuScript::Start() {
    qe::Time::SetTimeScale(1);
    AudioManager::SetMusicMode(MusicMode::Menu);
    // If this dialog is visible by the time RunStartupPrompts runs, the prompts behind its allowed
    // check are left out, so the two don't compete for the one modal panel.
    if (MenuSeams::UpdateDownloaded()) ShowUpdateDownloaded();

    std::shared_ptr<Level> p = GameManager::nextLevel();
    // Can still be null after both attempts; the world list then goes to its last page and the
    // focus stays on the worldFocus already set.
    if (!p) p = GameManager::LastLevel();
    if (worldsScrollView) {
        if (p && p->world) worldsScrollView->SetSelectedWorld(p->world);
        else worldsScrollView->SelectLast();
    }
    // The focus starts on the next level's button.
    qe::GameObject* root = canvas ? canvas->gameObject() : gameObject();
    // The test of button->level matters when p is null: without it, a button that has no level
    // would count as a match and take the focus.
    for (LevelButton* button : root->GetComponentsInChildren<LevelButton>(true))
        if (button->level && button->level == p && button->button) worldFocus = button->button->gameObject();
    Focus(worldFocus);

    // After a run, menuTarget decides which screen opens and the start-up prompts are skipped.
    // Otherwise the menu stays on the world panel and RunStartupPrompts may open one prompt.
    if (GameManager::playing()) {
        MenuSeams::Refresh("");
        switch (GameManager::menuTarget()) {
            case MenuTarget::World:
                if (worldsScrollView && GameManager::level()) worldsScrollView->SetSelectedWorld(GameManager::level()->world);
                break;
            case MenuTarget::Friends:
                if (MenuSeams::showFriends) MenuSeams::showFriends();
                break;
            case MenuTarget::NextLevel:
                // Takes the same way as a press on the level button, so a level without a best
                // score leads to the purchase or the locked dialog instead of the summary.
                if (p) SelectLevel(p, false);
                break;
            case MenuTarget::Garage:
                if (worldsScrollView && GameManager::level()) worldsScrollView->SetSelectedWorld(GameManager::level()->world);
                // Goes straight to the car panel without SelectLevel, so the summary has no text
                // yet. Back fills it when the player leaves the garage.
                ConfirmLevel(false);
                break;
        }
        // Cleared only after the switch has used the run's state. If it stayed set, a later Start
        // without a run would take this branch again.
        GameManager::SetPlaying(false);
    } else {
        startupPrompt_ = RunStartupPrompts();
    }
    if (MenuSeams::HasDailyReward()) ShowDailyRewards();
    StartCoroutine(ShowFirstTutorialStep());
    // Hidden last, when the page and panel have been chosen. The second Find covers a loader that
    // did not exist yet in Awake.
    if (SceneLoader* loader = sceneLoader_ ? sceneLoader_.get() : SceneLoader::Find()) loader->Hide();
}

// The instructor was built after this menu woke: it looks at the first
// screen once the world list has come to rest on its page, so the hole
// lands where the level buttons stay.
qe::Routine MenuScript::ShowFirstTutorialStep() {
    // The loop below waits at least one frame, even when nothing scrolls, and also ends if the
    // scroll rect is destroyed meanwhile. Without a scroll view the Ref is empty and one frame is
    // the whole wait.
    qe::Ref<PagedScrollRect> pages(worldsScrollView ? worldsScrollView->GetComponent<PagedScrollRect>() : nullptr);
    // A frame loop, not WaitUntil: under g++ 12 a WaitUntil whose lambda
    // captured this Ref corrupted the heap (clang's sanitizers saw nothing).
    do co_await qe::NextFrame{};
    while (pages && pages->scrolling());
    Instructor::Trigger();
}

// Opens at most one prompt and returns its name, or an empty string for none. The order of the
// tests is the priority: with both an update and a gift waiting, the update is shown and the gift
// isn't even asked for.
std::string MenuScript::RunStartupPrompts() {
    ModalPanel* modal = ModalPanel::instance();
    bool allowed = Instructor::IsTutorialCompleted() && !(modal && modal->visible());
    // Comes before the allowed check, so a highlighted friend is handled even during the tutorial
    // or while a dialog is open.
    if (GameManager::HasHighlightedFriend()) {
        if (MenuSeams::showFriends) MenuSeams::showFriends();
        return "friends";
    }
    if (!allowed) return "";
    if (MenuSeams::NotificationPermissionPending()) {
        MenuSeams::AskNotificationPermission();
        return "notifications";
    }
    if (auto update = MenuSeams::TakeUpdate()) {
        ShowUpdateChangelog(*update);
        return "update";
    }
    if (auto message = MenuSeams::TakeMessage()) {
        ModalPanel::ShowMessage({message->title, message->messages, message->url});
        return "message";
    }
    if (auto gift = MenuSeams::Gift(); gift && gift->gems >= 1) {
        ShowDeveloperGiftPanel(gift->message, gift->gems);
        return "gift";
    }
    if (GameManager::LevelsReordered() && !PlayerPrefsHelper::IsMessageShown(PlayerPrefsKeys::ReorderedAlertTag, false)) {
        ShowReorderedAlert();
        return "reordered";
    }
    if (ServerManager::RemoteConfiguration().ratingAsk &&
        !PlayerPrefsHelper::IsMessageShown(PlayerPrefsKeys::RatePromptTag, true)) {
        ShowRateStarsPanel();
        return "rate";
    }
    return "";
}

// Acts only on the return to the foreground. The URL is fetched first because Refresh needs it,
// and the highlighted friend is looked up after both calls so that it reflects what they changed.
void MenuScript::OnApplicationPause(bool paused) {
    if (paused) return;
    std::string url = GameManager::HandleUrl();
    MenuSeams::Refresh(url);
    if (GameManager::HasHighlightedFriend() && MenuSeams::showFriends) MenuSeams::showFriends();
}

// Copies the player's state from GameManager into the widgets. Each widget is optional and is
// tested before use. A nick that is missing or empty shows the localized word for player.
void MenuScript::OnStateChanged() {
    if (nickText) {
        auto nick = GameManager::nick();
        nickText->text = nick && !nick->empty() ? *nick : HudText::Get("menu.player", "Player");
    }
    if (avatarImage) avatarImage->SetAvatar(GameManager::avatar());
    if (gemsText) gemsText->text = Formatters::ToFormattedNumber(GameManager::gems());
    if (coinsText) coinsText->text = Formatters::ToFormattedCoins(GameManager::coins());
    // The counters and the store stay in view; the friends button only with a friends screen.
    if (gems && !gems->activeSelf()) gems->SetActive(true);
    if (storeButton && !storeButton->gameObject()->activeSelf()) storeButton->gameObject()->SetActive(true);
    // The cast turns the function object into a bool: true when a friends screen has been set,
    // false when it is empty.
    if (friendsButton) friendsButton->gameObject()->SetActive(static_cast<bool>(MenuSeams::showFriends));
    if (friendsButtonBadge) {
        int n = 0;  // friends carrying a badge: none until the friends list arrives
        if (n >= 1) {
            friendsButtonBadge->SetVisible(true);
            friendsButtonBadge->SetText(n >= 100 ? "!" : std::to_string(n));
        } else {
            friendsButtonBadge->SetVisible(!PlayerPrefsHelper::IsMessageShown(PlayerPrefsKeys::FriendsBadgeTag, true));
            friendsButtonBadge->SetText("!");
        }
    }
    // A wait of exactly 0 means the gift can be taken now. ShowRewards reads the same value and
    // also tells positive from negative.
    if (storeButtonFreeGiftNotification) storeButtonFreeGiftNotification->SetActive(GameManager::freeGiftWaitTime() == 0);
}

// ---------------------------------------------------------------------------
// Levels and vehicles

void MenuScript::FillSummary(const Level& level) {
    if (summaryTitle) summaryTitle->text = LevelName::GetLevelName(level);
    auto score = GameManager::GetBestScore(level.identifier);
    // A score entry alone isn't enough: with distance 0 and not completed, the level shows as not
    // driven. SelectLevel, in contrast, takes the mere entry as proof that the level is open.
    bool driven = score && (score->Distance > 0 || score->Completed);
    if (summaryDistance)
        summaryDistance->text = driven ? HudText::Distance(score->Distance) : HudText::Get("level.notDriven", "Not driven yet");
    // Only a completed level has a time to show. A level driven for some distance but not finished
    // gets an empty text, and its icon is hidden too.
    bool timed = driven && score->Completed;
    if (summaryTime) {
        summaryTime->text = timed ? HudText::TimeHundredths(score->Time) : "";
        if (qe::Transform* icon = summaryTime->transform()->parent()->Find("TimeIcon")) icon->gameObject()->SetActive(timed);
    }
    bool stars[] = {score && score->Star1, score && score->Star2, score && score->Star3};
    // Bounded by both arrays: with two star objects the third result is ignored, and a fourth
    // object would be left untouched.
    for (size_t i = 0; i < summaryStars.size() && i < 3; ++i)
        if (summaryStars[i]) summaryStars[i]->SetActive(stars[i]);
}

// There are three outcomes. A level with a best score is selected at once, one with neither score
// nor price brings the locked dialog, and one with a price opens the purchase dialog, whose
// payment step ends in the same selection.
void MenuScript::SelectLevel(const std::shared_ptr<Level>& level, bool click) {
    if (click) AudioManager::PlayClick();
    if (!level) return;
    qe::Ref<MenuScript> self(this);
    // Holds the shared pointer by value, so the level stays alive while the purchase dialog and
    // the store are open, long after SelectLevel has returned.
    auto selection = [self, level] {
        if (!self) return;
        GameManager::SelectLevel(level);
        self->FillSummary(*level);
        if (self->levelSummaryPanel) self->Show(self->levelSummaryPanel.get(), false);
        Instructor::Trigger();
    };
    if (GameManager::GetBestScore(level->identifier)) {
        selection();
        return;
    }
    auto price = GameManager::GetLevelPrice(*level);
    if (!price) {
        ShowLockedAlert();
        return;
    }
    if (!purchaseAlert) return;
    purchaseAlert->Open(LevelName::GetLevelName(*level), HudText::Get("level.buy.description", "Unlock this level now?"),
                        price->Coins, price->Gems, [self, level, selection](int32_t coins, int32_t gems) {
                            if (!self) return;
                            // Returns false when BuyLevel refuses, and then the purchase dialog
                            // stays open and nothing is selected. On success the dialog is closed
                            // before the summary opens.
                            auto buy = [self, level, selection]() {
                                if (!GameManager::BuyLevel(*level)) return false;
                                if (self && self->purchaseAlert) self->purchaseAlert->gameObject()->SetActive(false);
                                selection();
                                return true;
                            };
                            // The gems decide the way to pay: with coins 500 and gems 0 the
                            // converter is tried for 500, with gems 5 the store is tried for 5.
                            // Either one finishes by calling buy.
                            if (gems <= 0) {
                                if (self->converterScript)
                                    self->converterScript->Try(coins, WorldOf(level), "", "level",
                                                               [buy](bool, const std::optional<std::string>&) { return buy(); });
                            } else {
                                MenuSeams::StoreTry(gems, WorldOf(level), "", "level",
                                                    [buy](const std::optional<std::string>&) { return buy(); });
                            }
                        });
}

void MenuScript::ConfirmLevel(bool click) {
    // Switched off directly and not through Hide, which would hand the focus back to the world
    // panel just before Navigate leaves it.
    if (levelSummaryPanel) levelSummaryPanel->SetActive(false);
    Navigate(carPanel.get(), click);
}

// Selects a vehicle, unlocking it first if needed. The lambdas form a chain: offer opens the
// dialog, the chosen payment calls unlock, and its success calls selection. The callback is only
// ever called with true, once the upgrade panel is open.
void MenuScript::SelectCar(CarScript* vehicle, std::function<void(bool)> callback, bool click) {
    if (!vehicle) return;
    qe::Ref<MenuScript> self(this);
    qe::Ref<CarScript> car(vehicle);
    auto selection = [self, car, callback](bool c) {
        if (!self || !car) return;
        GameManager::SelectVehicle(car.get());
        // On Android TV the choice starts the run at once, without the upgrade panel and without
        // the callback. The unlock check further down is skipped there as well.
        if (AndroidHelper::isAndroidTV()) {
            self->StartGame();
            return;
        }
        self->Navigate(self->upgradePanel.get(), c);
        // Runs after SelectVehicle, so a row that reads the selected vehicle in Init finds the new
        // one.
        for (auto& row : self->upgradeScripts)
            if (row) row->Init();
        if (self->garageTitle) {
            std::string key = "vehicle." + car->identifier;
            // For the identifier "truck" the key is "vehicle.truck", and "Truck" is the fallback
            // text.
            self->garageTitle->text = HudText::GetUpper(key, Capitalized(car->identifier));
        }
        Instructor::Trigger();
        if (callback) callback(true);
    };
    // The unlock step. A failure's notice reopens the unlock dialog, by
    // choosing the (still locked) vehicle again.
    auto unlock = [self, car, selection, callback](bool convert, const std::optional<std::string>& transaction) {
        if (!self || !car) return false;
        // The return value and the success flag are two different answers. False from the call
        // means the unlock was refused, and the dialog stays open; the real result arrives in the
        // second function, which shows the garage or the failure notice and then hides the
        // indicator.
        bool ok = GameManager::UnlockVehicle(
            *car, convert, transaction.value_or(""), [] { ActivityIndicator::Show(nullptr); },
            [self, car, selection, callback](bool success) {
                if (success) {
                    selection(false);
                } else {
                    ModalPanel::ShowFailed([self, car, callback] {
                        if (self && car) self->SelectCar(car.get(), callback, false);
                    });
                }
                ActivityIndicator::Hide();
            });
        if (!ok) return false;
        if (self->purchaseAlert) self->purchaseAlert->gameObject()->SetActive(false);
        return true;
    };
    auto offer = [self, car, unlock] {
        if (!self || !car) return;
        self->ShowVehicleUnlockAlert(car.get(), [self, car, unlock](int32_t coins, int32_t gems) {
            if (!self || !car) return;
            std::string world = WorldOf(GameManager::level());
            if (gems <= 0) {
                if (self->converterScript) self->converterScript->Try(coins, world, car->identifier, "vehicle", unlock);
            } else {
                // The store way always passes true for convert along with its transaction, while
                // the converter above receives unlock itself and supplies both arguments.
                MenuSeams::StoreTry(gems, world, car->identifier, "vehicle",
                                    [unlock](const std::optional<std::string>& t) { return unlock(true, t); });
            }
        });
    };
    // One click for the choice, whether it opens the garage or the unlock dialog.
    if (GameManager::IsVehicleUnlocked(vehicle->identifier) || AndroidHelper::isAndroidTV()) selection(false);
    else offer();
    if (click) AudioManager::PlayClick();
}

// Without a purchase dialog or a vehicle it returns without calling the callback, so nothing is
// bought.
void MenuScript::ShowVehicleUnlockAlert(CarScript* vehicle, std::function<void(int32_t, int32_t)> callback) {
    if (!purchaseAlert || !vehicle) return;
    std::string key = "vehicle." + vehicle->identifier;
    purchaseAlert->Open(HudText::Get(key, Capitalized(vehicle->identifier)),
                        HudText::Get(key + ".description", "A new vehicle for your garage."), vehicle->price,
                        vehicle->priceGems, std::move(callback));
}

void MenuScript::StartGame() {
    SceneLoader* loader = sceneLoader_ ? sceneLoader_.get() : SceneLoader::Find();
    // While the loader is locked a second press is ignored. The test stands before
    // GameManager::StartGame, so no run is begun that could not be loaded, and the click sounds
    // only when one is.
    if (!loader || loader->locked) return;
    std::string scene = GameManager::StartGame();
    loader->LoadScene(scene);
    AudioManager::PlayClick();
}

// ---------------------------------------------------------------------------
// Commands

void MenuScript::ShowStore() {
    AudioManager::PlayClick();
    MenuSeams::ShowStore();
}
void MenuScript::ShowCoinDoublerPanel() {
    AudioManager::PlayClick();
    MenuSeams::ShowCoinDoubler();
}
void MenuScript::ShowDailyRewards() { MenuSeams::ShowDailyRewards(); }

// Offers the first reward that applies and returns its name. A wait of 0 opens the free gift, a
// positive wait such as 30 opens the store, and a negative one leads to the coin doubler.
std::string MenuScript::ShowRewards() {
    if (MenuSeams::HasDailyReward()) {
        ShowDailyRewards();
        return "daily";
    }
    int64_t wait = GameManager::freeGiftWaitTime();
    if (wait == 0) {
        MenuSeams::ShowFreeGift();
        return "freeGift";
    }
    if (wait > 0) {
        MenuSeams::ShowStore();
        return "store";
    }
    MenuSeams::ShowCoinDoubler();
    return "coinDoubler";
}
void MenuScript::OpenDressingRoom() {
    AudioManager::PlayClick();
    MenuSeams::OpenDressingRoom();
}

void MenuScript::ShowQuitPanel() {
    AudioManager::PlayClick();
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    o.message = HudText::Get("quit.prompt", "Do you want to quit the game?");
    o.yesAction = [](ModalPanel*) { qe::Application::Quit(); };
    o.noAction = [](ModalPanel* p) { p->Dismiss(); };
    modal->Show(o);
}

void MenuScript::Quit() {
    AudioManager::PlayClick();
    qe::Application::Quit();
}

void MenuScript::Invite() { MenuSeams::Share(inviteUrl + GameManager::invite().value_or("")); }

void MenuScript::OpenFacebook() {
    AudioManager::PlayClick();
    MenuSeams::OpenUrl(facebookUrl);
}

// Only the Google Play address gets the review suffix. The event is logged for either store.
void MenuScript::OpenStore() {
    MenuSeams::OpenUrl(MenuSeams::InstalledFromAmazon() ? amazonUrl : googlePlayUrl + "&reviewId=0");
    ServerManager::LogEvent("rate.openedStore", 0, std::nullopt);
}

void MenuScript::ToggleFPS() {
    if (qe::GameObject* fps = qe::FindGameObject("FPS")) {
        qe::Destroy(fps);
        return;
    }
    auto* fps = qe::GameObject::Create("FPS");
    qe::DontDestroyOnLoad(fps);
}

// Pans the camera sideways with the world pages and keeps its y and z. Scroll position 0 gives x
// 6.9, 0.5 gives 51.1 and 1 gives 95.3, all within the woods that MenuBackdrop plants from -40 to
// 150.
void MenuScript::OnScroll(glm::vec2 position) {
    if (!menuCamera) return;
    glm::vec3 p = menuCamera->transform()->localPosition();
    p.x = 6.9f + 88.4f * position.x;
    menuCamera->transform()->SetLocalPosition(p);
}

// ---------------------------------------------------------------------------
// Prompts

void MenuScript::ShowUpdateDownloaded() {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    o.title = HudText::Get("version.update.downloaded", "An update is ready");
    o.message = HudText::Get("version.update.install", "Install it now?");
    o.yesAction = [](ModalPanel* p) {
        MenuSeams::CompleteUpdate();
        p->Dismiss();
    };
    o.noAction = [](ModalPanel* p) { p->Dismiss(); };
    modal->Show(o);
}

void MenuScript::ShowUpdateChangelog(const MenuSeams::UpdateNotes& update) {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    o.title = HudText::Get("update.thanks", "Thanks for updating!");
    o.titleFontSize = 42;
    o.titleBold = true;
    o.message = HudText::Get("update.changelog", "What's new") + ":";
    for (const auto& item : update.changelog) o.messages.emplace_back("\u2022 " + item);
    o.messageFontSize = 34;
    o.messageAlignment = qe::TextAlign::UpperLeft;
    // Copied out because the button is pressed after this method has returned, when the caller's
    // update object no longer exists.
    int32_t bonus = update.bonus;
    o.price = Price(0, bonus, 0);
    o.yesAction = [bonus](ModalPanel* p) {
        GameManager::AddGems(bonus, true);
        p->Dismiss();
    };
    modal->Show(o);
}

void MenuScript::ShowDeveloperGiftPanel(const std::string& message, int32_t giftGems) {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    if (developerGiftMessageText) developerGiftMessageText->text = message;
    if (developerGiftJamsText) developerGiftJamsText->text = std::to_string(giftGems);
    ModalPanel::Options o;
    o.contentTransform = developerGiftPanel.get();
    // The gift is credited and consumed only when the player confirms; opening the dialog alone
    // does neither.
    o.yesAction = [giftGems](ModalPanel* p) {
        p->Dismiss();
        GameManager::AddGems(giftGems, true);
        MenuSeams::ConsumeGift();
    };
    modal->Show(o);
}

void MenuScript::ShowReorderedAlert() {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    o.message = HudText::Get("level.reordered", "The levels have a new order.");
    auto next = GameManager::nextLevel();
    std::string name = next ? LevelName::GetLevelName(*next) : std::string();
    // The name replaces {0}, so a level called Hills gives "Play Hills to continue." with the
    // fallback text.
    o.messages.emplace_back(qe::Format(HudText::Get("level.playToContinue", "Play {0} to continue."), name));
    o.yesAction = [](ModalPanel* p) {
        p->Dismiss();
        // Marked as shown on confirmation, not on opening, so a game closed with the dialog still
        // up can bring it again at the next start.
        PlayerPrefsHelper::SetMessageShown(PlayerPrefsKeys::ReorderedAlertTag);
    };
    modal->Show(o);
}

void MenuScript::ShowLockedAlert() {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    auto next = GameManager::nextLevel();
    std::string name = next ? LevelName::GetLevelName(*next) : std::string();
    o.message = qe::Format(HudText::Get("level.playToContinue", "Play {0} to continue."), name);
    o.yesAction = [](ModalPanel* p) { p->Dismiss(); };
    modal->Show(o);
}

void MenuScript::ShowRateStarsPanel() {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    o.contentTransform = rateStarsPanel.get();
    qe::Ref<MenuScript> self(this);
    o.customAction = [self](ModalPanel* p, int32_t v) {
        if (self) self->OnRate(p, v);
    };
    modal->Show(o);
}

// With a threshold of 4, a rating of 4 or 5 leads on to the store question and 3 just closes the
// panel. The prompt is marked as shown in both cases.
void MenuScript::OnRate(ModalPanel* panel, int32_t stars) {
    qe::Ref<MenuScript> self(this);
    std::function<void()> after;
    if (stars >= ServerManager::RemoteConfiguration().ratingThreshold)
        after = [self] {
            if (self) self->ShowRateStoreRedirect(MenuSeams::InstalledFromAmazon() ? "amazon" : "googlePlay");
        };
    // The follow-up is handed to Dismiss instead of being called here, because it opens its dialog
    // on the same ModalPanel instance.
    if (panel) panel->Dismiss(after);
    PlayerPrefsHelper::SetMessageShown(PlayerPrefsKeys::RatePromptTag);
}

void MenuScript::ShowRateStoreRedirect(const std::string& store) {
    ModalPanel* modal = ModalPanel::instance();
    if (!modal) return;
    ModalPanel::Options o;
    o.title = HudText::Get("rate.thanks", "Thank you!");
    std::string key = "rate.redirect." + store;
    o.message = HudText::Get(key, "Would you rate the game in the store?");
    qe::Ref<MenuScript> self(this);
    o.yesAction = [self](ModalPanel* p) {
        p->Dismiss();
        if (self) self->OpenStore();
    };
    o.noAction = [](ModalPanel* p) { p->Dismiss(); };
    modal->Show(o);
}

// ---------------------------------------------------------------------------
// Keys

bool MenuScript::RouteKey(const std::string& key) {
    // The overlay is asked before the menu canvas, and in each the last child first, whereas
    // AskListeners goes through children from first to last. The first answer other than Passed
    // ends the search.
    for (qe::Transform* layer : {overlayCanvas.get(), canvas.get()}) {
        if (!layer) continue;
        for (int i = layer->childCount() - 1; i >= 0; --i)
            switch (AskListeners(layer->GetChild(i)->gameObject(), key)) {
                case Routed::Consumed: return true;
                case Routed::Blocked: return false;  // the focused button of the dialog takes it
                case Routed::Passed: break;
            }
    }
    // Reached only if no listener consumed or blocked the key, so escape closes what is open
    // before it asks about quitting.
    if (key == "escape") {
        ShowQuitPanel();
        return true;
    }
    return false;
}

// Key releases are reported as unhandled, so one press is routed once and not again when the key
// comes up.
bool MenuScript::OnKey(const std::string& key, bool down) {
    if (!down) return false;
    return RouteKey(key);
}

}  // namespace qx
