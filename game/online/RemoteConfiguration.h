#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qx {

// Tuning values sent by the game server and kept on the device between
// launches. Fields without a server key keep their defaults.
class RemoteConfiguration {
public:
    std::optional<std::string> version;
    int32_t coinsPerGem = 750;
    int32_t freeGiftInterval = 14400;
    int32_t freeGift = 5;
    bool ratingAsk = false;
    int32_t ratingThreshold = 5;
    bool cheater = false;
    int32_t refuelGems = 5;
    int32_t tutorialLength = 3;
    bool sneakPeek = false;
    bool fuelDisabled = false;
    int32_t adFrequency = 0;
    bool disableAds = false;
    bool duelAds = false;
    bool adCounter = false;
    bool att = true;
    bool noRetryAds = false;
    bool numberedWorlds = false;
    int32_t coinsDivider = 0;
    std::optional<std::string> style;
    std::optional<std::string> headgear;
    std::optional<std::string> livery;
    std::optional<std::map<std::string, int32_t>> levelCoins;
    // Default values for stored preferences (a JSON object), or none.
    std::optional<nlohmann::json> defaults;

    int32_t GetLevelCoins(const std::string& level) const;
    // Gems needed for `coins`, rounded up.
    int32_t ConvertToGems(int32_t coins) const;
    int32_t ConvertToCoins(int32_t gems) const;

    // The stored form (the "remote_configuration" data file).
    nlohmann::json ToJson() const;
    // Reads the stored form; members that are missing or of the wrong type
    // keep their defaults.
    static RemoteConfiguration FromJson(const nlohmann::json& json);
};

// The stored form ("remote_configuration" data file) is the JSON form.
inline void to_json(nlohmann::json& j, const RemoteConfiguration& c) { j = c.ToJson(); }
inline void from_json(const nlohmann::json& j, RemoteConfiguration& c) { c = RemoteConfiguration::FromJson(j); }

}  // namespace qx
