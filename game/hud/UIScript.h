#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guid.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Level.h"
#include "game/core/PlayerState.h"
#include "game/ghosts/GhostMetadata.h"
#include "game/hud/GaugeScript.h"
#include "game/hud/KeyBinding.h"
#include "game/hud/Stars.h"
#include "game/monetization/WatchAdButton.h"
#include "game/online/Duel.h"
#include "game/ui/LevelCupMask.h"

namespace qe {
class Texture;
}  // namespace qe

namespace qx {

class LevelManager;

// The in-level HUD on the "GameUI" scene's input-event object: gauges,
// controls, pause and refuel, instructions and versus panel, and the end of
// the run. The run controller writes the run's values into it every frame
// and reads the four control inputs back.
// Picture fields are held as graphics (UI images in the scene).
class UIScript : public qe::Behaviour {
    QE_COMPONENT(UIScript)

    enum class InstructionType : int32_t { Mobile = 0, Desktop = 1, TV = 2 };

    // One rider's row of the duel result.
    struct DuelRow {
        qe::Ref<qe::Text> name;
        qe::Ref<qe::Graphic> avatar;
        qe::Ref<qe::Text> distance;
        qe::Ref<qe::Text> time;
        qe::Ref<qe::GameObject> winner;
        void Fields(qe::FieldVisitor& v) {
            QE_FIELD(v, name);
            QE_FIELD(v, avatar);
            QE_FIELD(v, distance);
            QE_FIELD(v, time);
            QE_FIELD(v, winner);
        }
    };

    // Set by the run controller.
    qe::Ref<LevelManager> levelManager;
    std::shared_ptr<Level> level;
    qe::Guid uuid;

    // Control inputs, held while the matching button or key is held.
    bool go = false;
    bool stop = false;
    bool tiltForwards = false;
    bool tiltBackwards = false;

    // Written by the run controller.
    int32_t meters = 0;
    float progress = 0;
    float ghostProgress = -1;
    int32_t coins = 0;
    float fuel = 1;
    bool fuelLow = false;
    bool outOfFuel = false;
    bool completed = false;
    bool finished = false;
    float time = 0;
    float bestProgress = 0;
    bool showRefuel = true;

    // HUD state.
    bool extendedControls = false;
    std::vector<qe::Ref<KeyBinding>> keyboardInputs;
    int32_t refuelGems = 5;
    bool refuelAds = true;
    bool smoothFuelLow = true;
    int32_t smoothCoins = -1;
    float smoothTime = -1;
    bool showDuelAd = false;
    bool gameEnded = false;
    bool coinDoublerApplied = false;
    int32_t rewardOffer = 0;
    qe::Ref<qe::Animator> instructionsAnimator;

    // Scene settings: controls.
    qe::Ref<qe::GameObject> classicControlsPanel;
    qe::Ref<qe::GameObject> extendedControlsPanel;
    // The on-screen buttons of each control, across both layouts.
    std::vector<qe::Ref<qe::Button>> goButtons;
    std::vector<qe::Ref<qe::Button>> stopButtons;
    std::vector<qe::Ref<qe::Button>> tiltForwardsButtons;
    std::vector<qe::Ref<qe::Button>> tiltBackwardsButtons;

    // Refuel offers and the fuel gauge.
    qe::Ref<qe::GameObject> refuelPromptPanel;
    qe::Ref<qe::GameObject> refuelPrompt;
    qe::Ref<qe::GameObject> lowFuelText;
    std::vector<qe::Ref<qe::GameObject>> advertRefuelButtons;
    qe::Ref<qe::GameObject> advertRefuelArrow;
    qe::Ref<qe::GameObject> deferredAdvertMessage;
    std::vector<qe::Ref<qe::Text>> gemPriceTexts;
    qe::Ref<GaugeScript> fuelGauge;
    qe::Ref<qe::GameObject> outOfFuelAlarm;

    // The running HUD.
    qe::Ref<qe::GameObject> hudPanel;
    qe::Ref<qe::GameObject> coinCounter;
    qe::Ref<qe::Text> coinText;
    qe::Ref<qe::Text> distanceText;
    qe::Ref<qe::Text> timeText;
    qe::Ref<qe::RectTransform> playerMarker;
    qe::Ref<qe::RectTransform> ghostMarker;
    qe::Ref<qe::RectTransform> bestMarker;

    // Pause.
    qe::Ref<qe::GameObject> pausePanel;
    qe::Ref<qe::GameObject> restartButton;
    // The end screen's tutorial step on its retry button: pointed at only
    // after a ride that did not complete.
    qe::Ref<qe::Behaviour> retryTutorialStep;

    // End of the run.
    qe::Ref<qe::GameObject> gameOverPanel;
    qe::Ref<Stars> stars;
    qe::Ref<qe::Text> gameOverDistanceText;
    qe::Ref<qe::Text> gameOverTimeText;
    qe::Ref<qe::Text> gameOverCoinsText;
    qe::Ref<qe::GameObject> bestDistanceBadge;
    qe::Ref<qe::GameObject> bestTimeBadge;
    qe::Ref<qe::GameObject> doubledCoinsPanel;
    qe::Ref<qe::Text> doubledCoinsText;
    qe::Ref<qe::GameObject> leaderboard;
    qe::Ref<WatchAdButton> watchAdButton;
    qe::Ref<qe::Text> rewardOfferText;
    qe::Ref<qe::Text> rewardText;
    qe::Ref<qe::GameObject> garageBadge;
    qe::Ref<qe::GameObject> nextButton;
    qe::Ref<qe::GameObject> nextLevelPanel;
    qe::Ref<qe::Text> nextLevelName;

    // The end-of-run picture.
    qe::Ref<qe::Camera> pictureCamera;
    qe::Ref<qe::GameObject> pictureFrame;
    qe::Ref<qe::Graphic> pictureImage;
    qe::Ref<qe::Text> pictureTitle;
    qe::Ref<qe::Text> pictureDistance;
    qe::Ref<qe::Text> pictureTime;
    qe::Ref<qe::GameObject> shareImage;
    qe::Ref<qe::GameObject> otherShareImage;
    qe::Ref<qe::GameObject> downloadImage;
    // The last picture taken (not authored).
    std::shared_ptr<qe::Texture> pictureTexture;

    // The duel result.
    qe::Ref<qe::GameObject> duelEndPanel;
    qe::Ref<qe::Text> duelStatusText;
    DuelRow player;
    DuelRow opponent;
    qe::Ref<qe::Text> winsText;
    qe::Ref<qe::Text> lossesText;
    std::shared_ptr<qe::AudioClip> winSound;
    std::shared_ptr<qe::AudioClip> loseSound;

    // The versus panel.
    qe::Ref<qe::GameObject> versusPanel;
    qe::Ref<qe::Animator> versusAnimator;
    qe::Ref<qe::Text> versusName;
    qe::Ref<qe::Text> versusDistance;
    qe::Ref<qe::Text> versusTime;
    qe::Ref<qe::GameObject> versusLabel;
    qe::Ref<qe::Graphic> versusAvatar;
    qe::Ref<qe::GameObject> versusCup;
    qe::Ref<LevelCupMask> versusCupMask;  // filled to the ghost's progress

    // Control instructions.
    qe::Ref<qe::GameObject> mobileInstructions;
    qe::Ref<qe::GameObject> desktopInstructions;
    qe::Ref<qe::GameObject> tvInstructions;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void Fields(qe::FieldVisitor& v) override;

    // Called by the run controller.
    void PrepareStars(const std::optional<PlayerState::Score>& score);
    void SwitchControls();
    void ShowInstructions();
    void ShowVersusPanel(const GhostMetadata& ghostMetadata);
    void GameDidEnd(const PlayerState::Score& score, PlayerState::Score::Improvement improvement);
    void DuelDidEnd(const Duel& duel, const std::optional<PlayerState::Score>& score);
    void UpdateLeaderboard(const qe::Guid& ride);
    void TakePicture(qe::GameObject* character);
    // The coin counter and the restart button are hidden in a duel.
    void HideCoinCounter();
    void HideRestartButton();

    // Bound to buttons.
    void Pause();
    void Resume();
    void GiveUp();
    void Restart(bool save);
    void Exit();
    void Next();
    void SendDuel();
    void RefuelWithJams();
    void RefuelWithAd();
    void SharePicture();
    void OnAdShown(bool completed);
    // The double-earnings button: its advert through the button.
    void WatchDoubleEarningsAdvert();

    void ShowInstructions(InstructionType type);
    void HideInstructions();
    void HideVersusPanel();
    void GameDidEnd();
    void ApplyCoinDoubler();
    void ShowNext(bool show, const std::shared_ptr<Level>& next);
    void ShowPostRollInterstitialAndProceed(std::function<void()> action);
    void Refuel(bool gems);

    // Hooks the control buttons' holds to the four control inputs (done when
    // created; call again after adding buttons).
    void BindControls();
    // An advert started here is showing (or closed this frame): the HUD's
    // keys are the advert card's then.
    bool advertShowing() const;
    // 1 when the player's score wins the duel, 0 for a draw, -1 when it loses.
    static int CompareDuelScores(const PlayerState::Score& player, const PlayerState::Score& opponent);

private:
    qe::Routine RunTakePicture(qe::Ref<qe::GameObject> character);
    qe::Routine HideAfter(qe::Ref<qe::GameObject> target, float seconds);
    void RefreshGarageBadge();
    void UpdateKeys();
    // Keys on the end screen: the focus starts on Garage, where Return has
    // always led, and the arrows reach Retry and Next.
    void FocusEndScreen();
    bool EndScreenButtonFocused() const;
    bool OnEndScreen(qe::GameObject* go) const;
    const void* focusedTutorialStep_ = nullptr;  // the step whose button last took the focus (compared only)
    // Shows an advert through the advertising manager, noting while it shows.
    void ShowAdvert(const std::string& placement, std::function<void(bool)> done);
    void AdvertEnded();
    int advertsShowing_ = 0;
    int advertEndedFrame_ = -1;
    // Listener registrations belong to one object: a copy starts without them.
    struct Listeners {
        std::vector<std::pair<qe::Ref<qe::Button>, std::pair<int, int>>> buttons;
        int stateChanged = 0;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    };
    Listeners listeners_;
    bool rewardGranted_ = false;
    bool versusShown_ = false;
    qe::Ref<qe::GameObject> instructionsPanel_;
};

}  // namespace qx
