/*
 * Holds the player's profile and the current run, and applies the rules for money, levels,
 * vehicles and upgrades to them. EnsureCreated loads the settings and then the profile; after
 * that, calls change playerData in memory and either save the whole profile at once or leave it to
 * a later Save. A run starts from the selected vehicle and level with its own copy of the upgrade
 * levels and ends in SaveRide, which also reports to ServerManager. LateUpdate passes changes on
 * to the subscribed handlers, at most once a frame. An entry in bestScores, even an empty one, is
 * what makes a level unlocked.
 */
#include "game/core/GameManagerImpl.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/GamesServices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "game/core/DateTimeExtenstions.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/Utility.h"
#include "game/core/VehicleDescriptor.h"
#include "game/online/ServerManager.h"
#include "game/platform/AndroidHelper.h"
#include "game/platform/AppHelper.h"

namespace qx {
namespace {
// Levels run from 1, which also stands for a missing entry, up to this value.
constexpr int32_t kMaxUpgrade = 11;

int64_t Now() { return DateTimeExtenstions::GetUnixTimestamp(qe::WallClock::UtcNow()); }

// A coin or gem balance after a change: held between 0 and the largest
// signed 32-bit value instead of wrapping round.
int32_t Balance(int64_t value) {
    // Callers add in 64 bits before the clamp: 2147483647 coins plus 10 stay at 2147483647, and 5
    // minus 8 gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

QE_REGISTER_COMPONENT(GameManagerImpl);

// ---------------------------------------------------------------------------
// Creation and storage

void GameManagerImpl::Awake() { EnsureCreated(); }

void GameManagerImpl::EnsureCreated() {
    if (created_) return;
    // Set before loading, so that a call coming back here meanwhile returns instead of loading a
    // second time.
    created_ = true;
    settings = GameSettings::Load();
    if (!settings) {
        qe::Log::Error("GameSettings could not be loaded; using empty settings");
        settings = std::make_shared<GameSettings>();
    }
    Load();
    ApplyPerformanceSettings();
}

void GameManagerImpl::Save() {
    // An unreadable file may still hold the player's progress, so it is copied aside before Write
    // can replace it. If the copy fails, nothing is written and the flag stays up, so the next
    // Save tries the copy again.
    if (unreadablePending_ && !KeepUnreadableSave()) {
        qe::Log::Error("The progress is not saved, so that the unreadable save file is not replaced before it is copied");
        lastSaveFailed_ = true;
        return;
    }
    lastSaveFailed_ = !playerData.Write(Utility::DataFilePath(PlayerDataName));
    if (lastSaveFailed_) qe::Log::Error("The progress could not be saved; the next save tries again");
}

// Copies the unreadable save next to itself under a name with the time in it. True means that the
// save may now be replaced: there is no such file, an equal copy exists or a new one was made.
// False leaves unreadablePending_ set.
bool GameManagerImpl::KeepUnreadableSave() {
    namespace fs = std::filesystem;
    const fs::path path = Utility::DataFilePath(PlayerDataName);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        unreadablePending_ = false;
        return true;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        qe::Log::Error("Cannot keep a copy of the unreadable save file " + path.string() + ": " + ec.message());
        return false;
    }
    // The same bytes kept before (a start whose new profile was never saved)
    // are not copied again.
    const std::string prefix = std::string(PlayerDataName) + UnreadableCopyInfix;
    std::optional<std::vector<uint8_t>> bytes;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
        // A separate error code, because the loop stops on ec: one file whose size cannot be read
        // is skipped and the search goes on.
        std::error_code e;
        if (fs::file_size(it->path(), e) != size || e) continue;
        if (!bytes) bytes = qe::ReadFileBytes(path, size);
        if (bytes && qe::ReadFileBytes(it->path(), size) == bytes) {
            qe::Log::Info("The unreadable save file is already kept as " + it->path().string());
            unreadablePending_ = false;
            return true;
        }
    }
    const std::time_t now = static_cast<std::time_t>(Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const fs::path first = path.parent_path() / (prefix + stamp);
    for (int n = 1; n <= 100; ++n) {
        fs::path copy = n == 1 ? first : fs::path(first.string() + "-" + std::to_string(n));
        if (fs::exists(copy, ec)) continue;
        if (!qe::CopyFileExclusive(path, copy)) return false;
        qe::Log::Warning("The unreadable save file is kept as " + copy.string());
        unreadablePending_ = false;
        return true;
    }
    qe::Log::Error("Cannot keep a copy of the unreadable save file " + path.string() + ": too many copies");
    return false;
}

// Takes the profile from the save file, else from the data under DataName, else starts a new one.
// CheckVehicles and CheckLevels come last because they fill in whatever profile was chosen; what
// they add stays in memory until a later Save.
void GameManagerImpl::Load() {
    auto path = Utility::DataFilePath(PlayerDataName);
    std::optional<PlayerState> record = PlayerState::Read(path);
    std::error_code ec;
    if (!record && std::filesystem::exists(path, ec)) {
        // Kept aside before anything may replace it: the server, or a
        // maintainer, may still get the profile back from it.
        qe::Log::Error("The save file " + path.string() + " is unreadable");
        unreadablePending_ = true;
        KeepUnreadableSave();
    }
    if (!record) {
        if (auto legacy = Utility::ReadData<PlayerData>(DataName)) {
            record = PlayerState(*legacy);
            playerData = *record;
            Save();
        }
    }
    if (!record) {
        newProfile = true;
        // A lost profile's GUIDs stay until the server has been asked to restore it.
        if (!recoveryProfileUuid().IsEmpty() && !recoveryPending()) {
            qe::Log::Warning("Starting a new profile; keeping the recovery GUIDs of profile " +
                             recoveryProfileUuid().ToString() + " for the server");
            // Recorded at once, since the next start will find the new profile's file and would
            // otherwise replace these GUIDs with its own.
            PlayerPrefsHelper::SetBool(PlayerPrefsKeys::RecoveryPending, true);
            qe::PlayerPrefs::Save();
        }
        playerData = PlayerState();
        playerData.guid = qe::Guid::NewGuid();
        playerData.install = Now();
        Save();
    } else {
        playerData = *record;
        // Copies the profile's GUIDs to the preferences, which are kept apart from the save file.
        // While a recovery is pending the pair there still names the lost profile and must not be
        // overwritten.
        if (!recoveryPending() && !playerData.guid.IsEmpty() && !playerData.deviceUuid.IsEmpty()) {
            qe::PlayerPrefs::SetString(PlayerPrefsKeys::RecoveryProfile, playerData.guid.ToString());
            qe::PlayerPrefs::SetString(PlayerPrefsKeys::RecoveryDevice, playerData.deviceUuid.ToString());
            qe::PlayerPrefs::Save();
        }
    }
    // Applies to new, converted and existing profiles alike; one that lacks a device GUID gets it
    // here and has its recovery pair stored at a later load or by RecoveryTried.
    if (playerData.deviceUuid.IsEmpty()) {
        playerData.deviceUuid = qe::Guid::NewGuid();
        Save();
    }
    CheckVehicles();
    CheckLevels();
}

bool GameManagerImpl::recoveryPending() const { return PlayerPrefsHelper::GetBool(PlayerPrefsKeys::RecoveryPending); }

// Ends the protection of the lost profile's GUIDs: with the flag gone, the current profile's pair
// takes their place. Calling it before the server has answered would lose them.
void GameManagerImpl::RecoveryTried() {
    qe::PlayerPrefs::DeleteKey(PlayerPrefsKeys::RecoveryPending);
    if (!playerData.guid.IsEmpty() && !playerData.deviceUuid.IsEmpty()) {
        qe::PlayerPrefs::SetString(PlayerPrefsKeys::RecoveryProfile, playerData.guid.ToString());
        qe::PlayerPrefs::SetString(PlayerPrefsKeys::RecoveryDevice, playerData.deviceUuid.ToString());
    }
    qe::PlayerPrefs::Save();
}

qe::Guid GameManagerImpl::recoveryProfileUuid() const { return PlayerPrefsHelper::GetGuid(PlayerPrefsKeys::RecoveryProfile); }
qe::Guid GameManagerImpl::recoveryDeviceUuid() const { return PlayerPrefsHelper::GetGuid(PlayerPrefsKeys::RecoveryDevice); }

// ---------------------------------------------------------------------------
// Games services

void GameManagerImpl::Start() { Authenticate(!newProfile); }

// Signs in to the games service if there is one and hands the code it gives to the server. Start
// asks for a silent sign-in unless the profile is new. A missing service or a failed sign-in still
// sets `ready`, so the game can go on without it.
void GameManagerImpl::Authenticate(bool silent) {
    auto& gs = qe::GamesServices::current();
    if (!gs.isAvailable()) {
        ready = true;
        return;
    }
    // The answers may come after the manager is gone, so the callbacks hold a Ref and test it
    // instead of capturing `this`.
    qe::Ref<GameManagerImpl> self(this);
    if (gs.isSignedIn()) {
        gs.RequestServerAuthCode(!silent, [self](const std::string& code) {
            if (self) self->RemoteAuthenticate(code);
        });
        return;
    }
    gs.SignIn(silent, [self](bool ok) {
        if (!self) return;
        if (ok) {
            qe::GamesServices::current().RequestServerAuthCode(false, [self](const std::string& code) {
                if (self) self->RemoteAuthenticate(code);
            });
        }
        self->ready = true;
    });
}

void GameManagerImpl::RemoteAuthenticate(const std::string& authCode) {
    if (authCode.empty()) return;
    ServerManager::Auth({{"provider", "google"}, {"authCode", authCode}});
}

void GameManagerImpl::ReportProgress(double progress, const std::string& playGames) {
    auto& gs = qe::GamesServices::current();
    if (progress > 0 && !playGames.empty() && gs.isAvailable() && gs.isSignedIn()) gs.ReportProgress(playGames, progress);
}

// Returns AppHelper::LastUrl and sets highlightedFriend when the path is /i/ followed by one part.
// A link without "://" gives an empty result; another one is returned whatever its path.
std::string GameManagerImpl::HandleUrl() {
    std::string url = AppHelper::LastUrl();
    if (url.empty()) return url;
    // The path and query: everything after "scheme://host".
    std::string rest = url;
    if (auto scheme = rest.find("://"); scheme != std::string::npos) {
        auto slash = rest.find('/', scheme + 3);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    } else {
        qe::Log::Warning("Ignoring a launch link that is not a URL: " + url);
        return std::string();
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = rest.find('/', start);
        parts.push_back(rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // The path starts with a slash, so the first part is empty: /i/abc splits into "", "i" and
    // "abc", and abc becomes the friend. /i/abc/ has four parts and is not matched.
    if (parts.size() == 3 && parts[1] == "i" && !parts[2].empty()) highlightedFriend = parts[2];
    return url;
}

// ---------------------------------------------------------------------------
// Economy

void GameManagerImpl::AddCoins(int32_t coins, bool save) {
    playerData.coins = Balance(int64_t{playerData.coins} + coins);
    StateChanged();
    if (save) Save();
}

void GameManagerImpl::AddGems(int32_t gems, bool save) {
    playerData.gems = Balance(int64_t{playerData.gems} + gems);
    StateChanged();
    if (save) Save();
}

bool GameManagerImpl::SpendGems(int32_t gems, bool save) {
    if (playerData.gems < gems) return false;
    playerData.gems = Balance(int64_t{playerData.gems} - gems);
    StateChanged();
    if (save) Save();
    return true;
}

bool GameManagerImpl::ConvertGems(int32_t gems) {
    // The gems go without a save, so that the one below writes both balances together. With
    // coinsPerGem at 100, 5 gems add 500 coins.
    if (!SpendGems(gems, false)) return false;
    playerData.coins =
        Balance(int64_t{playerData.coins} + int64_t{gems} * ServerManager::RemoteConfiguration().coinsPerGem);
    Save();
    return true;
}

// Pays in coins and, if `convert` allows it, makes up a shortfall with gems. With 700 coins, a
// price of 1050 and 100 coins per gem, the shortfall is 350; if ConvertToGems makes that 4 gems,
// they cover 400 and the coin part drops to 650, leaving 50 coins.
bool GameManagerImpl::SpendCoins(int32_t price, bool convert, bool save, const SpentCallback& spent) {
    const auto& rc = ServerManager::RemoteConfiguration();
    int64_t shortfall = int64_t{price} - playerData.coins;
    int32_t gemsToPay = 0;
    int64_t coinPart = price;
    if (shortfall > 0) {
        if (!convert) return false;
        gemsToPay = rc.ConvertToGems(static_cast<int32_t>(std::min<int64_t>(shortfall, std::numeric_limits<int32_t>::max())));
        coinPart -= int64_t{gemsToPay} * rc.coinsPerGem;
    }
    // Both balances are tested before either changes, so a failed payment takes nothing.
    if (playerData.coins < coinPart || playerData.gems < gemsToPay) return false;
    price = static_cast<int32_t>(coinPart);  // between the balance and the old price
    playerData.coins = Balance(int64_t{playerData.coins} - coinPart);
    playerData.gems = Balance(int64_t{playerData.gems} - gemsToPay);
    StateChanged();
    if (save) Save();
    // Runs after the balances are reduced; UnlockVehicle passes `save` as false and saves in this
    // callback, so that price and vehicle reach the file together.
    if (spent) spent(gemsToPay, price);
    return true;
}

void GameManagerImpl::AddItems(const std::vector<Item>& items) {
    // Styles and headgear go to the preferences, not the profile; an unknown type is passed over.
    for (auto& item : items) {
        if (item.type == "coins") AddCoins(item.amount, true);
        else if (item.type == "gems") AddGems(item.amount, true);
        else if (item.type == "style") SetDriverStyle(item.identifier);
        else if (item.type == "headgear") SetHeadgear(item.identifier);
    }
    Save();
}

int64_t GameManagerImpl::CoinDoublerValidTime() const {
    int64_t left = playerData.coinDoublerValidTimestamp - Now();
    return left > 0 ? left : 0;
}

int64_t GameManagerImpl::freeGiftWaitTime() const {
    // -1 is passed on as it is and cannot be mistaken for a real wait, which is 0 or more. A last
    // gift at 1000 with an interval of 3600 gives 2600 at time 2000.
    if (playerData.lastFreeGiftTimestamp == -1) return -1;
    int64_t left = playerData.lastFreeGiftTimestamp + ServerManager::RemoteConfiguration().freeGiftInterval - Now();
    return left > 0 ? left : 0;
}

void GameManagerImpl::ConsumeFreeGift(int32_t gems) {
    // Set first, so that the save inside AddGems holds both the gems and the new waiting time.
    playerData.lastFreeGiftTimestamp = Now();
    AddGems(gems, true);
}

// ---------------------------------------------------------------------------
// Levels

void GameManagerImpl::CheckLevels() {
    // Walks the levels in their settings order. The first one without a star becomes the next
    // level and is unlocked by an empty score if it has none; an unlocked level after it means
    // that the order changed. With A starred, B absent from the scores and C present, B is
    // unlocked and becomes next, and _levelsReordered turns true.
    _levelsReordered = false;
    _nextLevel = nullptr;
    auto& scores = playerData.bestScores;
    bool forestUnlocked = scores.count("forest01") != 0;
    bool halloweenUnlocked = scores.count("halloween01") != 0;
    for (auto& lvl : settings->levels) {
        if (!lvl) continue;
        const std::string& id = lvl->identifier;
        auto it = scores.find(id);
        PlayerState::Score* best = it == scores.end() ? nullptr : &it->second;
        if (best && best->Completed) best->Star1 = true;
        // An unlocked forest01 opens intro levels, and halloween01 opens beacheasy ones; such a
        // level is passed over as the next one even without a star.
        if ((StartsWith(id, "intro") && forestUnlocked) || (StartsWith(id, "beacheasy") && halloweenUnlocked)) {
            if (!best) scores[id] = PlayerState::Score();
            continue;
        }
        if (!_nextLevel) {
            if (!best) {
                scores[id] = PlayerState::Score();
                _nextLevel = lvl;
            } else if (!best->AnyStar()) {
                _nextLevel = lvl;
            }
        } else if (best) {
            _levelsReordered = true;
            break;
        }
    }
}

std::shared_ptr<Level> GameManagerImpl::nextLevel() {
    // When no level lacks a star the result stays null, and each call searches again.
    if (!_nextLevel) CheckLevels();
    return _nextLevel;
}

bool GameManagerImpl::LevelsReordered() {
    if (!_nextLevel) CheckLevels();
    return _levelsReordered;
}

std::shared_ptr<Level> GameManagerImpl::LastLevel() const {
    return settings->levels.empty() ? nullptr : settings->levels.back();
}

bool GameManagerImpl::FirstLevelCompleted() const {
    if (settings->levels.empty() || !settings->levels.front()) return false;
    auto it = playerData.bestScores.find(settings->levels.front()->identifier);
    return it != playerData.bestScores.end() && it->second.Completed;
}

// Counts over the scores, not over settings->levels, so a completed level that the settings do not
// list still counts.
int32_t GameManagerImpl::CompletedLevelCount() const {
    return static_cast<int32_t>(std::count_if(playerData.bestScores.begin(), playerData.bestScores.end(),
                                              [](auto& e) { return e.second.Completed; }));
}

bool GameManagerImpl::AnyStar() const {
    return std::any_of(playerData.bestScores.begin(), playerData.bestScores.end(),
                       [](auto& e) { return e.second.AnyStar(); });
}

void GameManagerImpl::SelectLevel(const std::shared_ptr<Level>& lvl) {
    level = lvl;
    if (!lvl) return;
    if (lvl->world) qe::PlayerPrefs::SetString(PlayerPrefsKeys::LastWorld, lvl->world->identifier);
    auto it = playerData.bestScores.find(lvl->identifier);
    replaying = it != playerData.bestScores.end() && it->second.Completed;
}

std::optional<PlayerState::Score> GameManagerImpl::GetBestScore(const std::optional<std::string>& key) const {
    std::string k = key ? *key : (level ? level->identifier : std::string());
    auto it = playerData.bestScores.find(k);
    if (it == playerData.bestScores.end()) return std::nullopt;
    return it->second;
}

int32_t GameManagerImpl::GetBestDistance(const std::optional<std::string>& key) const {
    std::string k = key ? *key : (level && level->world ? level->world->identifier : std::string());
    auto it = playerData.bestScores.find(k);
    return it == playerData.bestScores.end() ? 0 : it->second.Distance;
}

void GameManagerImpl::SetBestScores(const std::map<std::string, PlayerState::Score>& scores) {
    playerData.bestScores = scores;
    CheckLevels();
}

std::optional<Price> GameManagerImpl::GetLevelPrice(const Level& lvl) const {
    auto it = levelsPrices.find(lvl.identifier);
    if (it == levelsPrices.end()) return std::nullopt;
    return it->second;
}

void GameManagerImpl::SetLevelPrices(const std::map<std::string, Price>& prices) { levelsPrices = prices; }

bool GameManagerImpl::BuyLevel(const Level& lvl) {
    auto price = GetLevelPrice(lvl);
    if (!price) return false;
    // A price with gems is paid in gems alone, even if it also names coins.
    bool gems = price->Gems > 0;
    int32_t amount = gems ? price->Gems : price->Coins;
    int32_t& balance = gems ? playerData.gems : playerData.coins;
    if (balance < amount) return false;
    balance = Balance(int64_t{balance} - amount);
    // The empty score is what unlocks the level. The price list is dropped after a purchase, so
    // the next one needs SetLevelPrices first; `price` is a copy and stays valid for the server
    // call.
    playerData.bestScores[lvl.identifier] = PlayerState::Score();
    levelsPrices.clear();
    ServerManager::BuyLevel(lvl, *price);
    StateChanged();
    Save();
    return true;
}

// ---------------------------------------------------------------------------
// Runs

std::string GameManagerImpl::StartNewGame() {
    SelectCar(FindVehicle(settings->freeVehicle.get()));
    if (!settings->levels.empty()) SelectLevel(settings->levels.front());
    return StartGame();
}

std::string GameManagerImpl::StartGame() {
    const VehicleIdentity* car = vehicleIdentity();
    std::string id = car ? car->vehicleIdentifier() : std::string();
    // The run uses a copy of the equipped levels, so changing an upgrade in the profile during it
    // does not alter these values.
    for (int i = 0; i < 4; ++i) upgradeLevels[static_cast<size_t>(i)] = GetEquippedUpgradeLevel(id, i);
    playing = true;
    if (car) ReportProgress(100, car->vehicleGameServicesUnlockAchievement());
    if (level && level->world) ReportProgress(100, level->world->gameServicesUnlockAchievement);
    duel.reset();
    DoubleCoins = CoinDoublerValidTime() > 0;
    return level ? level->name() : std::string();
}

std::string GameManagerImpl::StartDuel(const Duel& d) {
    // Level and vehicle are both looked up before any field is set, so a failed start leaves the
    // current choice as it was; the empty result marks the failure. Neither SelectCar nor
    // SelectLevel is used, so the remembered vehicle and world keep their values.
    std::shared_ptr<Level> found;
    for (auto& lvl : settings->levels)
        if (lvl && lvl->identifier == d.level) { found = lvl; break; }
    auto descriptor = VehicleDescriptor::Load(d.vehicle);
    qe::Component* car = descriptor ? FindVehicle(descriptor->vehicleTemplate.get()) : nullptr;
    if (!found || !car) {
        qe::Log::Error("The duel on level \"" + d.level + "\" with vehicle \"" + d.vehicle + "\" cannot be started");
        return std::string();
    }
    duel = d;
    level = found;
    vehicle = car;
    // Profile upgrades do not count in a duel. Missing entries stay at 1 and the others are held
    // between 1 and 11: {5, 20} gives {5, 11, 1, 1}.
    upgradeLevels = {1, 1, 1, 1};
    if (d.upgrades)
        for (size_t i = 0; i < 4 && i < d.upgrades->size(); ++i) upgradeLevels[i] = std::clamp((*d.upgrades)[i], 1, kMaxUpgrade);
    playing = true;
    return level->name();
}

void GameManagerImpl::RestartGame() { DoubleCoins = CoinDoublerValidTime() > 0; }

PlayerState::Score::Improvement GameManagerImpl::SaveRide(const qe::Guid& uuid, const qe::Guid& duelId, const std::string& cause,
                                                          const PlayerState::Score& score, int32_t coins,
                                                          int32_t refueled, int32_t coasted,
                                                          std::function<void(bool)> callback) {
    auto result = PlayerState::Score::Improvement::None;
    // A duel changes nothing in the profile, and its result is None. In an ordinary ride
    // CheckLevels runs before Save, so that a level unlocked by this score is in the same file.
    if (duelId.IsEmpty()) {
        playerData.coins = Balance(int64_t{playerData.coins} + coins);
        if (level) result = playerData.bestScores[level->identifier].UpdateBestScore(score);
        CheckLevels();
        Save();
    }
    std::vector<int32_t> levels(upgradeLevels.begin(), upgradeLevels.end());
    ServerManager::SendRide(uuid, duelId, level && level->world ? level->world->identifier : std::string(),
                            level ? level->identifier : std::string(), vehicleIdentity() ? vehicleIdentity()->vehicleIdentifier() : std::string(),
                            levels, cause, score, coins, refueled, coasted, std::move(callback));
    return result;
}

void GameManagerImpl::SetUpgrade(int32_t upgrade, int32_t lvl) {
    if (upgrade >= 0 && upgrade < 4) upgradeLevels[static_cast<size_t>(upgrade)] = lvl;
}

// ---------------------------------------------------------------------------
// Driver look and performance

std::string GameManagerImpl::driverStyle() const {
    // A stored choice wins, then the nick, then an all-digit avatar of 50 or more, then the
    // server's setting. Avatar "52" gives antoinette; "5a" is not a number and falls through.
    std::string stored = qe::PlayerPrefs::GetString(PlayerPrefsKeys::DriverStyle);
    if (!stored.empty()) return stored;
    if (playerData.nick && *playerData.nick == "hazmat") return "hazmat";
    if (playerData.avatar && !playerData.avatar->empty()) {
        int number = 0;
        bool digits = true;
        for (char c : *playerData.avatar) {
            if (c < '0' || c > '9') { digits = false; break; }
            number = number * 10 + (c - '0');
        }
        if (digits && number >= 50) return "antoinette";
    }
    return ServerManager::RemoteConfiguration().style.value_or(std::string());
}

void GameManagerImpl::SetDriverStyle(const std::string& style) { qe::PlayerPrefs::SetString(PlayerPrefsKeys::DriverStyle, style); }

std::string GameManagerImpl::headgear() const {
    std::string stored = qe::PlayerPrefs::GetString(PlayerPrefsKeys::Headgear);
    if (!stored.empty()) return stored;
    return ServerManager::RemoteConfiguration().headgear.value_or(std::string());
}

void GameManagerImpl::SetHeadgear(const std::string& value) { qe::PlayerPrefs::SetString(PlayerPrefsKeys::Headgear, value); }

bool GameManagerImpl::SaveBattery() const { return PlayerPrefsHelper::GetBool(PlayerPrefsKeys::SaveBatteryEnabled); }

void GameManagerImpl::SetSaveBattery(bool value) {
    PlayerPrefsHelper::SetBool(PlayerPrefsKeys::SaveBatteryEnabled, value);
    qe::PlayerPrefs::Save();
    ApplyPerformanceSettings();
}

void GameManagerImpl::ApplyPerformanceSettings() {
    // Both branches set all three values, so switching the mode undoes the other one completely.
    if (SaveBattery()) {
        qe::QualitySettings::SetShadows(qe::ShadowQuality::Disable);
        qe::QualitySettings::SetVSyncCount(0);
        qe::QualitySettings::SetTargetFrameRate(30);
    } else {
        qe::QualitySettings::SetShadows(qe::ShadowQuality::HardOnly);
        qe::QualitySettings::SetVSyncCount(1);
        qe::QualitySettings::SetTargetFrameRate(60);
    }
}

void GameManagerImpl::ResetProgress(const qe::Guid& device) {
    // Keeps the GUID, nick and player id and takes the device GUID from the caller; the rest
    // returns to the defaults of PlayerState. The free vehicle and the first level are put back
    // before the save.
    PlayerState fresh;
    fresh.guid = playerData.guid;
    fresh.nick = playerData.nick;
    fresh.playerId = playerData.playerId;
    fresh.deviceUuid = device;
    playerData = fresh;
    CheckVehicles();
    CheckLevels();
    Save();
}

// ---------------------------------------------------------------------------
// Vehicles and upgrades

void GameManagerImpl::CheckVehicles() {
    qe::Component* free = FindVehicle(settings->freeVehicle.get());
    auto* car = dynamic_cast<const VehicleIdentity*>(free);
    if (!car) return;
    auto& list = playerData.unlockedVehicles;
    const std::string& id = car->vehicleIdentifier();
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

bool GameManagerImpl::IsVehicleUnlocked(const std::string& id) const {
    // On Android TV a vehicle counts as unlocked without being in the list, so UnlockVehicleCount
    // does not include it.
    if (AndroidHelper::isAndroidTV()) return true;
    auto& list = playerData.unlockedVehicles;
    return std::find(list.begin(), list.end(), id) != list.end();
}

int32_t GameManagerImpl::UnlockVehicleCount() const { return static_cast<int32_t>(playerData.unlockedVehicles.size()); }

bool GameManagerImpl::UnlockVehicle(const VehicleIdentity& car, bool convert, std::function<void()> before,
                                    std::function<void(bool)> after) {
    if (IsVehicleUnlocked(car.vehicleIdentifier())) {
        if (after) after(true);
        return true;
    }
    std::string id = car.vehicleIdentifier();
    // A coin price is paid at once and the server is told afterwards. A gem price waits: the gems
    // go and the vehicle comes only after the server agrees.
    if (car.vehiclePriceGems() <= 0) {
        return SpendCoins(car.vehiclePrice(), convert, false, [this, id, after](int32_t gems, int32_t coins) {
            ServerManager::BuyVehicle(id, gems, coins, nullptr);
            AddVehicle(id, true);
            StateChanged();
            if (after) after(true);
        });
    }
    if (playerData.gems < car.vehiclePriceGems()) return false;
    if (before) before();
    int32_t priceGems = car.vehiclePriceGems();
    // The id and price are copied because the answer may come when `car` no longer exists; `after`
    // is called even if the manager is gone by then.
    qe::Ref<GameManagerImpl> self(this);
    ServerManager::BuyVehicle(id, priceGems, 0, [self, id, priceGems, after](bool success) {
        if (success && self) {
            self->playerData.gems = Balance(int64_t{self->playerData.gems} - priceGems);
            self->AddVehicle(id, true);
            self->StateChanged();
        }
        if (after) after(success);
    });
    return true;
}

// Paid in gems alone, by the same route as a gem-priced vehicle: nothing is taken until the server
// confirms.
bool GameManagerImpl::UnlockEarlyAccessVehicle(const VehicleIdentity& car, std::function<void(bool)> callback) {
    if (playerData.gems < car.vehicleEarlyAccessPrice()) return false;
    std::string id = car.vehicleIdentifier();
    int32_t price = car.vehicleEarlyAccessPrice();
    qe::Ref<GameManagerImpl> self(this);
    ServerManager::BuyVehicle(id, price, 0, [self, id, price, callback](bool success) {
        if (success && self) {
            self->playerData.gems = Balance(int64_t{self->playerData.gems} - price);
            self->AddVehicle(id, true);
            self->StateChanged();
        }
        if (callback) callback(success);
    });
    return true;
}

void GameManagerImpl::AddVehicle(const std::string& id, bool save) {
    playerData.unlockedVehicles.push_back(id);
    if (save) Save();
}

void GameManagerImpl::SelectCar(qe::Component* car) {
    auto* identity = dynamic_cast<const VehicleIdentity*>(car);
    if (car && !identity) qe::Log::Error("SelectCar: the component is not a vehicle");
    // A component that is no vehicle clears the choice, as null does; the remembered one stays for
    // both.
    vehicle = identity ? car : nullptr;
    if (identity) qe::PlayerPrefs::SetString(PlayerPrefsKeys::LastVehicle, identity->vehicleIdentifier());
}

const VehicleIdentity* GameManagerImpl::vehicleIdentity() const {
    return dynamic_cast<const VehicleIdentity*>(vehicle.get());
}

qe::Component* GameManagerImpl::FindVehicle(qe::GameObject* vehicleTemplate) {
    if (!vehicleTemplate) return nullptr;
    return dynamic_cast<qe::Component*>(vehicleTemplate->GetComponentInChildren<VehicleIdentity>(true));
}

namespace {
int32_t LevelFrom(const std::map<std::string, std::vector<int32_t>>& map, const std::string& id, int32_t upgrade) {
    auto it = map.find(id);
    // An unknown vehicle, a bad index and a list that is too short all read as level 1, the
    // starting level.
    if (it == map.end() || upgrade < 0 || static_cast<size_t>(upgrade) >= it->second.size()) return 1;
    return std::min(it->second[static_cast<size_t>(upgrade)], kMaxUpgrade);
}
void SetIn(std::map<std::string, std::vector<int32_t>>& map, const std::string& id, int32_t upgrade, int32_t lvl) {
    if (upgrade < 0 || upgrade > 3) return;
    auto& entry = map[id];
    // New slots start at 1: setting upgrade 2 of a new vehicle to 4 stores {1, 1, 4, 1}. The upper
    // limit is applied when reading.
    if (entry.size() < 4) entry.resize(4, 1);
    entry[static_cast<size_t>(upgrade)] = lvl;
}
}  // namespace

int32_t GameManagerImpl::GetAvailableUpgradeLevel(const std::string& id, int32_t upgrade) const {
    return LevelFrom(playerData.availableUpgradeLevels, id, upgrade);
}

int32_t GameManagerImpl::GetEquippedUpgradeLevel(const std::string& id, int32_t upgrade) const {
    return LevelFrom(playerData.equippedUpgradeLevels, id, upgrade);
}

std::array<int32_t, 4> GameManagerImpl::GetAvailableUpgrades(const std::string& id) const {
    std::array<int32_t, 4> out{};
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = GetAvailableUpgradeLevel(id, i);
    return out;
}

int32_t GameManagerImpl::UpgradePriceBase(const VehicleIdentity& car) const {
    return settings->UpgradePriceBase(car.vehiclePrice());
}

int32_t GameManagerImpl::GetUpgradePrice(const VehicleIdentity& car, int32_t, int32_t lvl) const {
    return settings->LevelUpgradePrice(UpgradePriceBase(car), lvl);
}

bool GameManagerImpl::CanUpgrade(const VehicleIdentity& car, int32_t upgrade, int32_t) const {
    // Starts from the owned level, not the equipped one, and counts gems at their coin value: 300
    // coins and 2 gems at 100 each can pay 500.
    int32_t next = GetAvailableUpgradeLevel(car.vehicleIdentifier(), upgrade) + 1;
    if (next > kMaxUpgrade) return false;
    int64_t wealth = static_cast<int64_t>(playerData.coins) +
                     static_cast<int64_t>(playerData.gems) * ServerManager::RemoteConfiguration().coinsPerGem;
    return wealth >= GetUpgradePrice(car, upgrade, next);
}

bool GameManagerImpl::CanUpgradeAny(const VehicleIdentity& car) const {
    for (int i = 0; i < 4; ++i)
        if (CanUpgrade(car, i, 0)) return true;
    return false;
}

bool GameManagerImpl::IsUpgradeUnlocked(const std::string& id, int32_t upgrade) const {
    return GetEquippedUpgradeLevel(id, upgrade) < GetAvailableUpgradeLevel(id, upgrade);
}

bool GameManagerImpl::UpgradeUpgrade(const VehicleIdentity& car, int32_t upgrade, bool convert) {
    const std::string id = car.vehicleIdentifier();
    int32_t equipped = GetEquippedUpgradeLevel(id, upgrade);
    int32_t available = GetAvailableUpgradeLevel(id, upgrade);
    int32_t next = equipped + 1;
    // A level already owned is equipped free of charge and without a save.
    if (equipped < available) {
        SetUpgradeLevel(id, upgrade, next, false);
        return true;
    }
    if (equipped > 10) return false;
    // The payment is not saved by itself; SetUpgradeLevel saves last, so that the price and both
    // levels are written together.
    bool ok = SpendCoins(GetUpgradePrice(car, upgrade, equipped + 1), convert, false,
                         [id, upgrade, next](int32_t gems, int32_t coins) {
                             ServerManager::BuyUpgrade(id, upgrade, next, gems, coins, nullptr);
                         });
    if (!ok) return false;
    SetAvailableUpgradeLevel(id, upgrade, next);
    SetUpgradeLevel(id, upgrade, next, true);
    return true;
}

bool GameManagerImpl::DowngradeUpgrade(const std::string& id, int32_t upgrade) {
    int32_t equipped = GetEquippedUpgradeLevel(id, upgrade);
    // Level 1 is the lowest. The owned level stays, so going back up costs nothing.
    if (equipped < 2) return false;
    SetUpgradeLevel(id, upgrade, equipped - 1, false);
    return true;
}

void GameManagerImpl::SetUpgradeLevel(const std::string& id, int32_t upgrade, int32_t lvl, bool save) {
    SetIn(playerData.equippedUpgradeLevels, id, upgrade, lvl);
    if (save) Save();
}

void GameManagerImpl::SetAvailableUpgradeLevel(const std::string& id, int32_t upgrade, int32_t lvl) {
    SetIn(playerData.availableUpgradeLevels, id, upgrade, lvl);
}

// ---------------------------------------------------------------------------
// State-changed notification

int GameManagerImpl::AddStateChangedHandler(StateChangedHandler handler) {
    int id = nextHandlerId_++;
    onStateChanged.emplace_back(id, handler);
    // Calls the parameter, not the stored copy, since a handler that subscribes another may move
    // the vector's contents.
    if (handler) handler();  // a new subscriber is brought up to date at once
    return id;
}

void GameManagerImpl::RemoveStateChangedHandler(int id) {
    std::erase_if(onStateChanged, [id](auto& p) { return p.first == id; });
}

void GameManagerImpl::LateUpdate() {
    if (!stateChanged) return;
    // Turned on during a run as soon as a change is reported; turning it off is left to StartGame
    // and RestartGame.
    if (CoinDoublerValidTime() > 0) DoubleCoins = true;
    // Cleared before the handlers run, so a change made by one of them is reported in the next
    // frame instead of being lost.
    stateChanged = false;
    // A copy, so that handlers may add or remove others during the loop; one removed now is still
    // called this once.
    auto handlers = onStateChanged;
    for (auto& [id, h] : handlers)
        if (h) h();
}

}  // namespace qx
