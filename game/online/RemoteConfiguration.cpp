/*
 * Converts between coins and gems at the configured rate and turns the tuning values into JSON and
 * back. ToJson writes null for optional fields that are unset, and FromJson starts from a default
 * object and overwrites what it finds in the expected type. Static initialisation also installs
 * the coin divider source, which reads the live configuration.
 */
#include "game/online/RemoteConfiguration.h"

#include <algorithm>
#include <climits>

#include "game/localization/Formatters.h"
#include "game/online/ServerManager.h"

namespace qx {

namespace {
// Coin amounts everywhere are shown divided by the live configuration's
// divider: the one stored on the device until the server sends another.
[[maybe_unused]] const bool kCoinsDividerInstalled = [] {
    // The lambda looks up the configuration at each call, so a divider from a later server answer
    // applies without installing the source again. Without a live ServerManager it gives the
    // default, 0.
    Formatters::SetCoinsDividerSource([] { return ServerManager::RemoteConfiguration().coinsDivider; });
    return true;
}();
}  // namespace

int32_t RemoteConfiguration::GetLevelCoins(const std::string& level) const {
    if (!levelCoins) return 0;
    auto it = levelCoins->find(level);
    return it == levelCoins->end() ? 0 : it->second;
}

int32_t RemoteConfiguration::ConvertToGems(int32_t coins) const {
    if (coinsPerGem <= 0) return 0;  // a broken configuration must not divide by zero
    int32_t q = coins / coinsPerGem;
    // With 750 coins per gem, 1500 coins leave no remainder and cost 2 gems, while 1501 leave 1
    // and cost 3.
    if (coins - q * coinsPerGem > 0) ++q;
    return q;
}

int32_t RemoteConfiguration::ConvertToCoins(int32_t gems) const {
    // Saturates: the server's rate times a large balance must not overflow.
    const int64_t coins = static_cast<int64_t>(gems) * coinsPerGem;
    // Clamping comes before the narrowing cast: 3,000,000 gems at 750 make 2,250,000,000, which
    // becomes 2,147,483,647 instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(coins, INT32_MIN, INT32_MAX));
}

namespace {
template <class T>
void Put(nlohmann::json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = *v;
    else j[key] = nullptr;
}
template <class T>
void Get(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // bool is tested first because it is an integral type too; in the next branch a stored true or
    // false would not count as a number and would be dropped.
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (it->is_number_integer()) out = static_cast<T>(it->get<int64_t>());
    } else {
        if (it->is_string()) out = it->get<std::string>();
    }
}
// Unlike Get, this clears `out` when the member is missing or not a string, so a null written by
// Put reads back as none.
void GetText(const nlohmann::json& j, const char* key, std::optional<std::string>& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
    else out.reset();
}
}  // namespace

nlohmann::json RemoteConfiguration::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    Put(j, "version", version);
    j["coinsPerGem"] = coinsPerGem;
    j["freeGiftInterval"] = freeGiftInterval;
    j["freeGift"] = freeGift;
    j["ratingAsk"] = ratingAsk;
    j["ratingThreshold"] = ratingThreshold;
    j["cheater"] = cheater;
    j["refuelGems"] = refuelGems;
    j["tutorialLength"] = tutorialLength;
    j["sneakPeek"] = sneakPeek;
    j["fuelDisabled"] = fuelDisabled;
    j["adFrequency"] = adFrequency;
    j["disableAds"] = disableAds;
    j["duelAds"] = duelAds;
    j["adCounter"] = adCounter;
    j["att"] = att;
    j["noRetryAds"] = noRetryAds;
    j["numberedWorlds"] = numberedWorlds;
    j["coinsDivider"] = coinsDivider;
    Put(j, "style", style);
    Put(j, "headgear", headgear);
    Put(j, "livery", livery);
    if (levelCoins) j["levelCoins"] = *levelCoins;
    else j["levelCoins"] = nullptr;
    if (defaults) j["defaults"] = *defaults;
    else j["defaults"] = nullptr;
    return j;
}

RemoteConfiguration RemoteConfiguration::FromJson(const nlohmann::json& j) {
    RemoteConfiguration c;
    if (!j.is_object()) return c;
    GetText(j, "version", c.version);
    Get(j, "coinsPerGem", c.coinsPerGem);
    Get(j, "freeGiftInterval", c.freeGiftInterval);
    Get(j, "freeGift", c.freeGift);
    Get(j, "ratingAsk", c.ratingAsk);
    Get(j, "ratingThreshold", c.ratingThreshold);
    Get(j, "cheater", c.cheater);
    Get(j, "refuelGems", c.refuelGems);
    Get(j, "tutorialLength", c.tutorialLength);
    Get(j, "sneakPeek", c.sneakPeek);
    Get(j, "fuelDisabled", c.fuelDisabled);
    Get(j, "adFrequency", c.adFrequency);
    Get(j, "disableAds", c.disableAds);
    Get(j, "duelAds", c.duelAds);
    Get(j, "adCounter", c.adCounter);
    Get(j, "att", c.att);
    Get(j, "noRetryAds", c.noRetryAds);
    Get(j, "numberedWorlds", c.numberedWorlds);
    Get(j, "coinsDivider", c.coinsDivider);
    GetText(j, "style", c.style);
    GetText(j, "headgear", c.headgear);
    GetText(j, "livery", c.livery);
    if (auto it = j.find("levelCoins"); it != j.end() && it->is_object()) {
        std::map<std::string, int32_t> m;
        // An entry that is not an integer is dropped alone and the others are kept.
        for (auto& [k, v] : it->items())
            if (v.is_number_integer()) m[k] = static_cast<int32_t>(v.get<int64_t>());
        c.levelCoins = std::move(m);
    }
    if (auto it = j.find("defaults"); it != j.end() && it->is_object()) c.defaults = *it;
    return c;
}

}  // namespace qx
