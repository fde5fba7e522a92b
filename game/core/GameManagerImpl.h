#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/core/GameSettings.h"
#include "game/core/PlayerState.h"
#include "game/core/Price.h"
#include "game/core/VehicleIdentity.h"
#include "game/online/Duel.h"

namespace qx {

// Which menu screen to open when a run returns to the main menu.
enum class MenuTarget : int32_t { World = 0, Friends = 1, NextLevel = 2, Garage = 3 };

// Owner of the player's progress for the whole process: loads or creates the
// profile, keeps the balances, unlocks and sells levels, owns vehicles and
// upgrades, starts runs and duels, merges rides into the best scores and
// saves after every change. Reached only through the GameManager facade.
class GameManagerImpl : public qe::Behaviour {
    QE_COMPONENT(GameManagerImpl)

    static constexpr const char* PlayerDataName = "player_data";
    static constexpr const char* DataName = "data";

    using StateChangedHandler = std::function<void()>;
    // Purchase step given the gems and coins actually paid.
    using SpentCallback = std::function<void(int32_t gems, int32_t coins)>;

    std::shared_ptr<GameSettings> settings;
    PlayerState playerData;
    std::shared_ptr<Level> level;
    // The selected vehicle: the vehicle component on its (inert) content
    // template; it implements VehicleIdentity.
    qe::Ref<qe::Component> vehicle;
    std::array<int32_t, 4> upgradeLevels{1, 1, 1, 1};
    std::optional<Duel> duel;
    bool ready = false;
    bool playing = false;
    bool replaying = false;
    bool newProfile = false;
    MenuTarget menuTarget = MenuTarget::World;
    std::optional<std::string> highlightedFriend;
    std::map<std::string, Price> levelsPrices;
    bool DoubleCoins = false;
    bool stateChanged = false;

    GameManagerImpl() = default;
    GameManagerImpl(const GameManagerImpl& other) : qe::Behaviour(other) {}

    void Awake() override;
    // The creation step (settings, profile, performance settings); runs once,
    // at the latest when the facade first hands the manager out, so a manager
    // first used while a scene is being built is ready at once.
    void EnsureCreated();
    void Start() override;
    void LateUpdate() override;

    // Storage.
    void Save();
    void Load();
    // Whether the latest Save() failed (nothing written, the previous file kept).
    bool lastSaveFailed() const { return lastSaveFailed_; }
    // Name of the kept copy of an unreadable save file:
    // "player_data.unreadable-YYYYMMDD-HHMMSS" (UTC) in the data folder.
    static constexpr const char* UnreadableCopyInfix = ".unreadable-";

    // Games services.
    void Authenticate(bool silent);
    void RemoteAuthenticate(const std::string& authCode);
    void ReportProgress(double progress, const std::string& playGames);
    std::string HandleUrl();

    // Economy.
    void AddCoins(int32_t coins, bool save);
    void AddGems(int32_t gems, bool save);
    bool SpendGems(int32_t gems, bool save);
    bool ConvertGems(int32_t gems);
    bool SpendCoins(int32_t price, bool convert, bool save, const SpentCallback& spent);
    struct Item {
        std::string type;
        int32_t amount = 0;
        std::string identifier;
    };
    void AddItems(const std::vector<Item>& items);
    int64_t CoinDoublerValidTime() const;
    int64_t freeGiftWaitTime() const;
    void ConsumeFreeGift(int32_t gems);

    // Levels.
    std::shared_ptr<Level> nextLevel();
    bool LevelsReordered();
    std::shared_ptr<Level> LastLevel() const;
    bool FirstLevelCompleted() const;
    int32_t CompletedLevelCount() const;
    bool AnyStar() const;
    void CheckLevels();
    void SelectLevel(const std::shared_ptr<Level>& level);
    std::optional<PlayerState::Score> GetBestScore(const std::optional<std::string>& key = std::nullopt) const;
    int32_t GetBestDistance(const std::optional<std::string>& key = std::nullopt) const;
    std::map<std::string, PlayerState::Score> bestScores() const { return playerData.bestScores; }
    void SetBestScores(const std::map<std::string, PlayerState::Score>& scores);
    std::optional<Price> GetLevelPrice(const Level& level) const;
    void SetLevelPrices(const std::map<std::string, Price>& prices);
    bool BuyLevel(const Level& level);

    // Runs.
    std::string StartNewGame();
    std::string StartGame();
    // Empty when the duel's level or vehicle is unknown (logged).
    std::string StartDuel(const Duel& duel);
    void RestartGame();
    PlayerState::Score::Improvement SaveRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& cause,
                                             const PlayerState::Score& score, int32_t coins, int32_t refueled,
                                             int32_t coasted, std::function<void(bool)> callback);
    void SetUpgrade(int32_t upgrade, int32_t level);
    // The selected vehicle's identity, or null.
    const VehicleIdentity* vehicleIdentity() const;
    // The vehicle component on a vehicle template (searched in its children too), or null.
    static qe::Component* FindVehicle(qe::GameObject* vehicleTemplate);

    // Driver look and performance.
    std::string driverStyle() const;
    void SetDriverStyle(const std::string& style);
    std::string headgear() const;
    void SetHeadgear(const std::string& headgear);
    bool SaveBattery() const;
    void SetSaveBattery(bool value);
    void ApplyPerformanceSettings();
    void ResetProgress(const qe::Guid& device);
    qe::Guid recoveryProfileUuid() const;
    qe::Guid recoveryDeviceUuid() const;
    // True while the recovery GUIDs name a lost profile (the save was missing
    // or unreadable when a new profile was made) whose restoration has not
    // yet been asked of the server; loads then leave them unchanged.
    bool recoveryPending() const;
    // The hook for the start request: call once the server has answered a
    // start request that carried the recovery GUIDs, whether or not it
    // restored the profile. From then on the recovery preferences follow the
    // current profile again.
    void RecoveryTried();

    // Vehicles and upgrades.
    void CheckVehicles();
    bool IsVehicleUnlocked(const std::string& vehicle) const;
    int32_t UnlockVehicleCount() const;
    bool UnlockVehicle(const VehicleIdentity& vehicle, bool convert, std::function<void()> before, std::function<void(bool)> after);
    bool UnlockEarlyAccessVehicle(const VehicleIdentity& vehicle, std::function<void(bool)> callback);
    void AddVehicle(const std::string& vehicle, bool save);
    void SelectCar(qe::Component* vehicle);
    int32_t GetAvailableUpgradeLevel(const std::string& vehicle, int32_t upgrade) const;
    int32_t GetEquippedUpgradeLevel(const std::string& vehicle, int32_t upgrade) const;
    std::array<int32_t, 4> GetAvailableUpgrades(const std::string& vehicle) const;
    int32_t GetUpgradePrice(const VehicleIdentity& vehicle, int32_t upgrade, int32_t level) const;
    bool CanUpgrade(const VehicleIdentity& vehicle, int32_t upgrade, int32_t level) const;
    bool CanUpgradeAny(const VehicleIdentity& vehicle) const;
    bool IsUpgradeUnlocked(const std::string& vehicle, int32_t upgrade) const;
    bool UpgradeUpgrade(const VehicleIdentity& vehicle, int32_t upgrade, bool convert);
    bool DowngradeUpgrade(const std::string& vehicle, int32_t upgrade);
    void SetUpgradeLevel(const std::string& vehicle, int32_t upgrade, int32_t level, bool save);
    void SetAvailableUpgradeLevel(const std::string& vehicle, int32_t upgrade, int32_t level);
    // The vehicle's upgrade price base: its price over the settings' divider.
    int32_t UpgradePriceBase(const VehicleIdentity& vehicle) const;

    // State-changed notification.
    void StateChanged() { stateChanged = true; }
    int AddStateChangedHandler(StateChangedHandler handler);
    void RemoveStateChangedHandler(int id);

private:
    // Copies an unreadable save file beside it under a dated name (never
    // over an existing copy, and not again when an identical copy exists).
    bool KeepUnreadableSave();

    bool created_ = false;
    // An unreadable save file is still in place and not yet copied aside:
    // no save may replace it.
    bool unreadablePending_ = false;
    bool lastSaveFailed_ = false;
    std::shared_ptr<Level> _nextLevel;
    bool _levelsReordered = false;
    std::vector<std::pair<int, StateChangedHandler>> onStateChanged;
    int nextHandlerId_ = 1;
};

}  // namespace qx
