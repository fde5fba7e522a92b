/*
 * Gives the rest of the game one place to reach the running GameManagerImpl; no state is kept
 * here, so separate callers see the same profile, level and vehicle. Plain getters and setters
 * touch the manager's fields directly, while calls such as SpendCoins or BuyLevel run its checks
 * first. An ordinary ride goes through SelectVehicle and SelectLevel, then StartGame, then
 * SaveRide; a duel starts with StartDuel instead. Code that shows the state subscribes with
 * OnStateChanged and keeps the id for RemoveStateChanged.
 */
#pragma once
#include "engine/platform/Application.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/ManagerWrapper.h"

namespace qx {

// The static facade of the game-state manager: every member fetches the
// manager (creating it on first use) and forwards to it. Setters of progress
// fields store without saving and without raising the state-changed flag.
class GameManager : public ManagerWrapper<GameManagerImpl, GameManagerImpl> {
public:
    using MenuTarget = qx::MenuTarget;
    using StateChangedHandler = GameManagerImpl::StateChangedHandler;

    // Code may come here before the manager's Awake has run, so EnsureCreated is called on every
    // access; after the first time it returns at once. What follows can therefore rely on loaded
    // settings and a loaded profile.
    static GameManagerImpl& m() {
        GameManagerImpl* manager = instance();
        manager->EnsureCreated();
        return *manager;
    }

    static std::shared_ptr<GameSettings> settings() { return m().settings; }
    static bool ready() { return m().ready; }
    static void SetReady(bool v) { m().ready = v; }
    // True when loading found neither a readable save file nor data in the legacy format.
    static bool newProfile() { return m().newProfile; }
    static bool playing() { return m().playing; }
    static void SetPlaying(bool v) { m().playing = v; }
    // Set by SelectLevel when the chosen level was completed before; SetLevel leaves it as it was.
    static bool replaying() { return m().replaying; }
    static std::shared_ptr<Level> level() { return m().level; }
    static void SetLevel(std::shared_ptr<Level> l) { m().level = std::move(l); }
    // The selected vehicle component (it implements VehicleIdentity), or null.
    static qe::Component* vehicle() { return m().vehicle.get(); }
    // Stores the component without the type check and the remembered choice that SelectVehicle
    // adds.
    static void SetVehicle(qe::Component* v) { m().vehicle = v; }
    // The reference points into the manager: StartGame empties it, so copy the duel if it is
    // needed afterwards.
    static const std::optional<Duel>& duel() { return m().duel; }
    static void SetDuel(std::optional<Duel> d) { m().duel = std::move(d); }
    static MenuTarget menuTarget() { return m().menuTarget; }
    static void SetMenuTarget(MenuTarget t) { m().menuTarget = t; }
    // Levels of the current run, not of the profile. StartGame and StartDuel overwrite all four,
    // and a write through this reference is not held to a range.
    static std::array<int32_t, 4>& vehicleUpgradeLevels() { return m().upgradeLevels; }

    static qe::Guid playerUuid() { return m().playerData.guid; }
    // The recovery copy of the GUID in the preferences does not follow; Load or RecoveryTried
    // renews it.
    static void SetPlayerUuid(const qe::Guid& g) { m().playerData.guid = g; }
    static qe::Guid deviceUuid() { return m().playerData.deviceUuid; }
    static int64_t install() { return m().playerData.install; }
    static int64_t playerId() { return m().playerData.playerId; }
    static void SetPlayerId(int64_t id) { m().playerData.playerId = id; }
    static std::optional<std::string> invite() { return m().playerData.invite; }
    static void SetInvite(std::optional<std::string> v) { m().playerData.invite = std::move(v); }
    static std::optional<std::string> nick() { return m().playerData.nick; }
    static void SetNick(std::optional<std::string> v) { m().playerData.nick = std::move(v); }
    static std::optional<std::string> avatar() { return m().playerData.avatar; }
    static void SetAvatar(std::optional<std::string> v) { m().playerData.avatar = std::move(v); }
    static std::optional<std::string> playerCountry() { return m().playerData.country; }
    static void SetPlayerCountry(std::optional<std::string> v) { m().playerData.country = std::move(v); }
    static int32_t gems() { return m().playerData.gems; }
    // Taken as given, without the limits that AddGems and SpendGems apply.
    static void SetGems(int32_t v) { m().playerData.gems = v; }
    static int32_t coins() { return m().playerData.coins; }
    static void SetCoins(int32_t v) { m().playerData.coins = v; }
    static int64_t lastFreeGiftTimestamp() { return m().playerData.lastFreeGiftTimestamp; }
    static void SetLastFreeGiftTimestamp(int64_t v) { m().playerData.lastFreeGiftTimestamp = v; }
    // Unix seconds at which doubling ends. DoubleCoins is worked out from it when a run starts or
    // restarts, or in the next frame that reports a change.
    static void SetCoinDoublerValidTimestamp(int64_t v) { m().playerData.coinDoublerValidTimestamp = v; }
    static qe::Guid recoveryProfileUuid() { return m().recoveryProfileUuid(); }
    static qe::Guid recoveryDeviceUuid() { return m().recoveryDeviceUuid(); }
    // While this is true the two recovery GUIDs belong to the lost profile and can differ from
    // playerUuid and deviceUuid.
    static bool recoveryPending() { return m().recoveryPending(); }
    // For the start request, once the server has answered one that carried
    // the recovery GUIDs (see GameManagerImpl::RecoveryTried).
    static void RecoveryTried() { m().RecoveryTried(); }
    static std::string driveStyle() { return m().driverStyle(); }
    static void SetDriveStyle(const std::string& s) { m().SetDriverStyle(s); }
    static std::string headgear() { return m().headgear(); }
    static void SetHeadgear(const std::string& h) { m().SetHeadgear(h); }
    // A copy, so changing the result does not unlock anything.
    static std::vector<std::string> unlockedVehicles() { return m().playerData.unlockedVehicles; }
    // Replaces the whole list; if the free vehicle may be absent from it, CheckVehicles puts it
    // back.
    static void SetUnlockedVehicles(const std::vector<std::string>& v) { m().playerData.unlockedVehicles = v; }
    static int32_t UnlockedVehicleCount() { return m().UnlockVehicleCount(); }
    static bool HasHighlightedFriend() { return m().highlightedFriend.has_value(); }
    // Reading the highlighted friend consumes it.
    static std::optional<std::string> HighlightedFriend() { return std::exchange(m().highlightedFriend, std::nullopt); }

    static void SelectVehicle(qe::Component* v) { m().SelectCar(v); }
    // Equips the next level free of charge when it is already owned, and otherwise buys it.
    static bool UpgradeVehicle(const VehicleIdentity& v, int32_t upgrade, bool convert, const std::string& /*transaction*/) {
        return m().UpgradeUpgrade(v, upgrade, convert);
    }
    static bool DowngradeVehicle(const std::string& v, int32_t upgrade) { return m().DowngradeUpgrade(v, upgrade); }
    // For a locked vehicle priced in gems, true only means that the request was sent; `after`
    // brings the outcome. When the result is false, neither callback has run.
    static bool UnlockVehicle(const VehicleIdentity& v, bool convert, const std::string& /*transaction*/, std::function<void()> before,
                              std::function<void(bool)> after) {
        return m().UnlockVehicle(v, convert, std::move(before), std::move(after));
    }
    static void RestartGame() { m().RestartGame(); }

    static void Authenticate(bool silent) { m().Authenticate(silent); }
    static std::string HandleUrl() { return m().HandleUrl(); }
    static void AddGems(int32_t gems, bool save) { m().AddGems(gems, save); }
    static bool SpendGems(int32_t gems, bool save) { return m().SpendGems(gems, save); }
    static bool ConvertGems(int32_t gems) { return m().ConvertGems(gems); }
    static void AddCoins(int32_t coins, bool save) { m().AddCoins(coins, save); }
    // `spent` receives the gems and coins really taken, which differ from `price` when gems cover
    // a shortfall.
    static bool SpendCoins(int32_t price, bool convert, bool save, const GameManagerImpl::SpentCallback& spent = nullptr) {
        return m().SpendCoins(price, convert, save, spent);
    }
    static void AddItems(const std::vector<GameManagerImpl::Item>& items) { m().AddItems(items); }
    static int64_t CoinDoublerValidTime() { return m().CoinDoublerValidTime(); }
    static bool DoubleCoins() { return m().DoubleCoins; }
    static void SetDoubleCoins(bool v) { m().DoubleCoins = v; }
    static int64_t freeGiftWaitTime() { return m().freeGiftWaitTime(); }
    static void ConsumeFreeGift(int32_t gems) { m().ConsumeFreeGift(gems); }
    // Null when the search finds no level that still lacks a star.
    static std::shared_ptr<Level> nextLevel() { return m().nextLevel(); }
    static std::shared_ptr<Level> LastLevel() { return m().LastLevel(); }
    static bool LevelsReordered() { return m().LevelsReordered(); }
    static void SelectLevel(const std::shared_ptr<Level>& l) { m().SelectLevel(l); }
    static std::optional<Price> GetLevelPrice(const Level& l) { return m().GetLevelPrice(l); }
    static void SetLevelPrices(const std::map<std::string, Price>& p) { m().SetLevelPrices(p); }
    static bool BuyLevel(const Level& l) { return m().BuyLevel(l); }
    static std::map<std::string, PlayerState::Score> bestScores() { return m().bestScores(); }
    // Replaces all scores and works out the next level again, without saving.
    static void SetBestScores(const std::map<std::string, PlayerState::Score>& s) { m().SetBestScores(s); }
    // Without a key, the score of the selected level.
    static std::optional<PlayerState::Score> GetBestScore(const std::optional<std::string>& key = std::nullopt) {
        return m().GetBestScore(key);
    }
    static void CheckVehicles() { m().CheckVehicles(); }
    static bool IsVehicleUnlocked(const std::string& v) { return m().IsVehicleUnlocked(v); }
    static bool UnlockEarlyAccessVehicle(const VehicleIdentity& v, std::function<void(bool)> cb) {
        return m().UnlockEarlyAccessVehicle(v, std::move(cb));
    }
    static void AddVehicle(const std::string& v, bool save) { m().AddVehicle(v, save); }
    static int32_t GetAvailableUpgradeLevel(const std::string& v, int32_t u) { return m().GetAvailableUpgradeLevel(v, u); }
    static std::array<int32_t, 4> GetAvailableUpgrades(const std::string& v) { return m().GetAvailableUpgrades(v); }
    static int32_t GetEquippedUpgradeLevel(const std::string& v, int32_t u) { return m().GetEquippedUpgradeLevel(v, u); }
    static int32_t GetUpgradePrice(const VehicleIdentity& v, int32_t u, int32_t l) { return m().GetUpgradePrice(v, u, l); }
    // Judges the step after the available level, whatever `l` is.
    static bool CanUpgrade(const VehicleIdentity& v, int32_t u, int32_t l) { return m().CanUpgrade(v, u, l); }
    static bool CanUpgradeAny(const VehicleIdentity& v) { return m().CanUpgradeAny(v); }
    static bool IsUpgradeUnlocked(const std::string& v, int32_t u) { return m().IsUpgradeUnlocked(v, u); }
    // Sets the equipped level only; SetAvailableUpgradeLevel sets the owned one, which the
    // equipped level should not exceed.
    static void SetUpgradeLevel(const std::string& v, int32_t u, int32_t l, bool save) { m().SetUpgradeLevel(v, u, l, save); }
    static void SetAvailableUpgradeLevel(const std::string& v, int32_t u, int32_t l) { m().SetAvailableUpgradeLevel(v, u, l); }
    static int32_t CompletedLevelCount() { return m().CompletedLevelCount(); }
    static bool AnyStar() { return m().AnyStar(); }
    static void Save() { m().Save(); }
    static bool FirstLevelCompleted() { return m().FirstLevelCompleted(); }
    static std::string StartNewGame() { return m().StartNewGame(); }
    static std::string StartGame() { return m().StartGame(); }
    static std::string StartDuel(const Duel& d) { return m().StartDuel(d); }
    // An empty `duel` GUID marks an ordinary ride, which earns coins and can improve the best
    // score; a duel is only sent to the server.
    static PlayerState::Score::Improvement SaveRide(const qe::Guid& uuid, const qe::Guid& duel, const std::string& cause,
                                                    const PlayerState::Score& score, int32_t coins, int32_t refueled,
                                                    int32_t coasted, std::function<void(bool)> callback = nullptr) {
        return m().SaveRide(uuid, duel, cause, score, coins, refueled, coasted, std::move(callback));
    }
    static bool SaveBattery() { return m().SaveBattery(); }
    static void SetSaveBattery(bool v) { m().SetSaveBattery(v); }
    static void ResetProgress(const qe::Guid& device) { m().ResetProgress(device); }

    // Only marks the state as changed; the handlers run later in the frame, once for however many
    // changes.
    static void StateChanged() { m().StateChanged(); }
    // Adds a handler (called at once, then late in every frame in which the
    // state changed); returns the id that removes it. Only while the game runs.
    static int OnStateChanged(StateChangedHandler handler) {
        // Outside play nothing is stored, and 0 is returned in place of an id.
        if (!qe::Application::isPlaying()) return 0;
        return m().AddStateChangedHandler(std::move(handler));
    }
    // Never creates a manager, so handlers removed during shutdown are harmless.
    static void RemoveStateChanged(int id) {
        // HasInstance is asked first because _instance is used directly here, without the creation
        // in m().
        if (!qe::Application::isPlaying() || !HasInstance()) return;
        _instance->RemoveStateChangedHandler(id);
    }
};

}  // namespace qx
