#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/IKeyHandler.h"
#include "game/localization/LocalizedBehaviour.h"
#include "game/menu/MenuSeams.h"
#include "game/vehicles/CarScript.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/Badge.h"
#include "game/ui/AvatarImage.h"
#include "game/menu/WorldsScrollView.h"
#include "game/menu/UpgradeScript.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/ConverterScript.h"
#include "game/core/SceneLoader.h"
#include "game/core/Level.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/render/Camera.h"

namespace qx {


// The main menu's controller: the full-screen panels (worlds and levels,
// vehicles, garage) and the overlays on top, the start-up prompts, Back and
// Escape for whichever open panel wants them, and the two purchases the menu
// makes itself, a level and a vehicle.
class MenuScript : public LocalizedBehaviour, public qe::IKeyHandler {
    QE_COMPONENT(MenuScript)

    qe::Ref<qe::Transform> canvas;
    // The canvas of overlays and dialogs drawn above `canvas`; its panels are asked first.
    qe::Ref<qe::Transform> overlayCanvas;
    qe::Ref<qe::GameObject> worldPanel;
    qe::Ref<WorldsScrollView> worldsScrollView;
    qe::Ref<qe::GameObject> levelSummaryPanel, carPanel, upgradePanel;
    qe::Ref<qe::RectTransform> developerGiftPanel;
    qe::Ref<qe::Text> developerGiftMessageText, developerGiftJamsText;
    qe::Ref<PurchaseAlert> purchaseAlert;
    qe::Ref<ConverterScript> converterScript;
    qe::Ref<qe::Text> nickText;
    qe::Ref<AvatarImage> avatarImage;
    qe::Ref<qe::GameObject> gems;
    qe::Ref<qe::Text> gemsText, coinsText;
    qe::Ref<qe::Button> storeButton, friendsButton;
    qe::Ref<qe::GameObject> storeButtonFreeGiftNotification;
    qe::Ref<Badge> friendsButtonBadge;
    qe::Ref<qe::RectTransform> rateStarsPanel;
    std::vector<qe::Ref<UpgradeScript>> upgradeScripts;
    qe::Ref<qe::Camera> menuCamera;
    // The level summary's texts and the garage's heading.
    qe::Ref<qe::Text> summaryTitle, summaryDistance, summaryTime, garageTitle;
    std::vector<qe::Ref<qe::GameObject>> summaryStars;
    // Where the focus goes when each panel opens.
    qe::Ref<qe::GameObject> worldFocus, summaryFocus, carFocus, upgradeFocus;
    // Outside pages.
    std::string facebookUrl = "https://www.facebook.com/quarrixgame";
    std::string googlePlayUrl = "https://play.google.com/store/apps/details?id=com.tovimo.quarrix";
    std::string amazonUrl = "amzn://apps/android?p=com.tovimo.quarrix";
    std::string inviteUrl = "https://quarrix.example/i/";

    MenuScript() = default;
    MenuScript(const MenuScript& o) : LocalizedBehaviour(o) {}

    qe::GameObject* current() const { return current_.get(); }
    // The prompt the start-up chain showed ("" for none): for tests and logs.
    const std::string& startupPrompt() const { return startupPrompt_; }

    // Navigation.
    void Navigate(qe::GameObject* target, bool click = true);
    void Show(qe::GameObject* target, bool click = true);
    void Hide(qe::GameObject* target, bool click = true);

    // Levels and vehicles.
    void SelectLevel(const std::shared_ptr<Level>& level, bool click = true);
    void ConfirmLevel(bool click = true);
    void SelectCar(CarScript* vehicle, std::function<void(bool)> callback, bool click = true);
    void ShowVehicleUnlockAlert(CarScript* vehicle, std::function<void(int32_t, int32_t)> callback);
    void StartGame();
    // Back from the vehicle list or the garage to the panel before it.
    void Back();

    // Commands bound to buttons.
    void ShowStore();
    void ShowCoinDoublerPanel();
    void ShowDailyRewards();
    // The rewards button: today's reward when one waits, else the free gift
    // when it can be collected, else the store (where the gift's waiting
    // time shows), else the coin doubler; returns what it opened.
    std::string ShowRewards();
    void OpenDressingRoom();
    void ShowQuitPanel();
    void Quit();
    void Invite();
    void OpenFacebook();
    void OpenStore();
    void ToggleFPS();
    void OnScroll(glm::vec2 position);

    // Prompts.
    void ShowUpdateDownloaded();
    void ShowUpdateChangelog(const MenuSeams::UpdateNotes& update);
    void ShowDeveloperGiftPanel(const std::string& message, int32_t gems);
    void ShowReorderedAlert();
    void ShowLockedAlert();
    void ShowRateStarsPanel();
    void ShowRateStoreRedirect(const std::string& store);
    void OnRate(ModalPanel* panel, int32_t stars);
    // The start-up chain's rules; returns the prompt shown ("" for none).
    std::string RunStartupPrompts();

    void OnStateChanged();
    // Routes a key that went down to the top-most panel's listeners; true when one took it.
    bool RouteKey(const std::string& key);
    bool OnKey(const std::string& key, bool down) override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void Focus(const qe::Ref<qe::GameObject>& target);
    qe::Routine ShowFirstTutorialStep();
    void FillSummary(const Level& level);
    qe::Ref<qe::GameObject> current_, summaryReturn_;
    qe::Ref<SceneLoader> sceneLoader_;
    int subscription_ = 0;
    std::string startupPrompt_;
    std::vector<qe::Ref<qe::GameObject>> history_;
};

}  // namespace qx
