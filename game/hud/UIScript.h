#pragma once
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guid.h"
#include "game/core/Level.h"
#include "game/core/PlayerState.h"
#include "game/ghosts/GhostMetadata.h"
#include "game/online/Duel.h"

namespace qx {

class LevelManager;

// The in-level HUD on the "GameUI" scene's input-event object: gauges,
// controls, pause and refuel, instructions and versus panel, and the end of
// the run. The run controller writes the run's values into it every frame
// and reads the four control inputs back.
class UIScript : public qe::Behaviour {
    QE_COMPONENT(UIScript)

    enum class InstructionType : int32_t { Mobile = 0, Desktop = 1, TV = 2 };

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
};

}  // namespace qx
