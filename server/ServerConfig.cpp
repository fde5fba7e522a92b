/*
 * Builds the server's settings in layers: Load parses the file, starts from Defaults and lets
 * Apply lay the file's keys over them. Apply copies the values first, checks ranges afterwards and
 * finally brings the free-gift members into line with the merged "configuration" section. Problems
 * it detects surface as std::runtime_error with a readable reason.
 */
#include "server/ServerConfig.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qxs {

ServerConfig ServerConfig::Defaults() {
    ServerConfig c;
    // The gift values are read from the members, so the section sent to clients and the server's
    // own numbers start out equal.
    c.configuration = {{"freeGiftInterval", c.freeGiftInterval},
                       {"freeGift", c.freeGift},
                       {"ratingAsk", false},
                       {"ratingThreshold", 5},
                       {"tutorialLength", 3},
                       {"adFrequency", 0},
                       {"disableAds", false},
                       {"duelAds", false},
                       {"noRetryAds", false},
                       {"adCounter", false},
                       {"numberedWorlds", false},
                       {"coinsDivider", 0}};
    const int coins[7] = {100, 200, 300, 400, 500, 750, 1000};
    // Each day's coins appear both as card and as reward; the last day (index 6) pays 1000 coins
    // plus 5 gems, the gems in the reward only.
    for (int day = 0; day < 7; ++day) {
        nlohmann::json reward = nlohmann::json::array();
        reward.push_back({{"type", "coins"}, {"amount", coins[day]}});
        if (day == 6) reward.push_back({{"type", "gems"}, {"amount", 5}});
        c.dailyRewards.push_back({{"cards", nlohmann::json::array({{{"card", "coins"}, {"amount", coins[day]}}})},
                                  {"reward", reward}});
    }
    return c;
}

// Fields are overwritten as the checks proceed, so a throw leaves this object partly updated; Load
// then drops its local copy.
void ServerConfig::Apply(const nlohmann::json& d) {
    if (!d.is_object()) throw std::runtime_error("the configuration file must hold a JSON object");
    // An absent key keeps the current value, while a present one replaces it whole: a "duelLevels"
    // list does not extend the default one.
    auto get = [&](const char* key, auto& into) {
        if (!d.contains(key)) return;
        try {
            d.at(key).get_to(into);
        } catch (const nlohmann::json::exception&) {
            // Rethrown as std::runtime_error because the JSON library's own exception is a
            // different type and would not name the setting.
            throw std::runtime_error(std::string("configuration key \"") + key + "\" has the wrong type");
        }
    };
    if (d.contains("configuration")) {
        if (!d["configuration"].is_object()) throw std::runtime_error("\"configuration\" must be an object");
        // Merged key by key, unlike the other settings, so a file naming only "ratingAsk" keeps
        // the remaining defaults.
        for (auto& [k, v] : d["configuration"].items()) configuration[k] = v;
    }
    // Null passes as well as an object, and leaves the notice unset.
    for (const char* key : {"update", "message"})
        if (d.contains(key) && !d[key].is_object() && !d[key].is_null())
            throw std::runtime_error(std::string("\"") + key + "\" must be an object");
    if (d.contains("update")) update = d["update"];
    if (d.contains("message")) message = d["message"];
    get("levelPrices", levelPrices);
    // The map holds raw JSON values, so get accepts a bare number as a price; {"forest01": 5} is
    // caught only here.
    for (auto& [level, price] : levelPrices)
        if (!price.is_object()) throw std::runtime_error("the price of level \"" + level + "\" must be an object");
    get("dailyRewards", dailyRewards);
    get("dailyRewardInterval", dailyRewardInterval);
    get("duelLevels", duelLevels);
    if (duelLevels.empty()) throw std::runtime_error("\"duelLevels\" must name at least one level");
    get("duelVehicle", duelVehicle);
    get("duelReward", duelReward);
    get("inviteReward", inviteReward);
    get("levelLengths", levelLengths);
    get("leaderboardRows", leaderboardRows);
    get("ghostDeadlineSeconds", ghostDeadlineSeconds);
    get("jsonBodyLimit", jsonBodyLimit);
    get("ghostBodyLimit", ghostBodyLimit);
    get("maxRideCoins", maxRideCoins);
    get("maxStateCoins", maxStateCoins);
    get("maxStateGems", maxStateGems);
    get("leaderboardCacheSeconds", leaderboardCacheSeconds);
    get("publicUrl", publicUrl);
    get("rateLimitPerSecond", rateLimitPerSecond);
    get("rateLimitBurst", rateLimitBurst);
    get("workerThreads", workerThreads);
    get("keepAliveSeconds", keepAliveSeconds);
    get("keepAliveRequests", keepAliveRequests);
    get("listenBacklog", listenBacklog);
    get("databaseConnections", databaseConnections);
    if (rateLimitPerSecond < 0 || rateLimitBurst < 1) throw std::runtime_error("the rate limit must be >= 0 with a burst >= 1");
    // GameServer casts this to size_t for its thread pool, where a negative count would turn into
    // an enormous one.
    if (workerThreads < 1 || workerThreads > 4096) throw std::runtime_error("\"workerThreads\" must be 1 to 4096");
    if (keepAliveSeconds < 0 || keepAliveRequests < 1)
        throw std::runtime_error("\"keepAliveSeconds\" must be >= 0 and \"keepAliveRequests\" >= 1");
    if (databaseConnections < 1 || databaseConnections > 10000)
        throw std::runtime_error("\"databaseConnections\" must be 1 to 10000");
    if (listenBacklog < 1) throw std::runtime_error("\"listenBacklog\" must be >= 1");
    // Must follow the merge above: a file with "freeGift": 8 under "configuration" sets the member
    // to 8 too.
    if (configuration.contains("freeGift") && configuration["freeGift"].is_number_integer())
        freeGift = configuration["freeGift"].get<int64_t>();
    if (configuration.contains("freeGiftInterval") && configuration["freeGiftInterval"].is_number_integer())
        freeGiftInterval = configuration["freeGiftInterval"].get<int64_t>();
}

ServerConfig ServerConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the configuration file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value, which lets the message
    // name the file.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("the configuration file " + file.string() + " is not JSON");
    ServerConfig c = Defaults();
    c.Apply(doc);
    return c;
}

}  // namespace qxs
