#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qxs {

// Operator settings, read from the --config JSON file; every key is optional
// and documented with its default in server/README.md.
struct ServerConfig {
    // Sent as the "configuration" section of every start answer.
    nlohmann::json configuration;
    // Sent with every start answer when set: an update notice
    // ({"changelog": [...], "bonus": n}) and a message ({"title", "messages", "url"}).
    nlohmann::json update, message;
    // Level identifier -> {"gems": n, "coins": n}: levels that must be bought.
    std::map<std::string, nlohmann::json> levelPrices;
    // One entry per day of the daily-reward cycle: {"cards": [...], "reward": [...]}.
    std::vector<nlohmann::json> dailyRewards;
    // Seconds between two daily rewards.
    int64_t dailyRewardInterval = 20 * 3600;
    // Gems of one free gift and seconds between two (kept equal to the configuration's).
    int64_t freeGift = 5;
    int64_t freeGiftInterval = 14400;
    // Levels duels are drawn from, and the vehicle used when the challenger has none.
    std::vector<std::string> duelLevels{"forest01"};
    std::string duelVehicle = "jeep";
    // Gems waiting for the winner of a duel and for both sides of a new friendship.
    int64_t duelReward = 3;
    int64_t inviteReward = 5;
    // Level identifier -> length in metres; rides longer than the level are refused.
    std::map<std::string, double> levelLengths;
    // Seconds a ride waits for its ghost; later it is kept as suspect.
    int64_t ghostDeadlineSeconds = 600;
    // Rows of a leaderboard answer.
    int64_t leaderboardRows = 50;
    // Largest JSON body and largest ghost upload, in bytes.
    size_t jsonBodyLimit = 64 * 1024;
    size_t ghostBodyLimit = 256 * 1024;
    // Most coins one ride may earn, most coins or gems one currency report may add.
    int64_t maxRideCoins = 20000;
    int64_t maxStateCoins = 50000;
    int64_t maxStateGems = 50;
    // Seconds a leaderboard answer may be served from memory.
    double leaderboardCacheSeconds = 1.0;
    // Requests per second and burst allowed to one client address (429 with
    // Retry-After beyond them); a rate of 0 turns the limit off.
    double rateLimitPerSecond = 50;
    double rateLimitBurst = 200;
    // Worker threads; an open keep-alive connection holds one while it waits.
    int64_t workerThreads = 256;
    // Seconds an idle keep-alive connection stays open, and requests it may carry.
    int64_t keepAliveSeconds = 5;
    int64_t keepAliveRequests = 10000;
    // Most PostgreSQL connections one server process opens (each request
    // holds one only while its statements run).
    int64_t databaseConnections = 64;
    // New connections the kernel holds while the server has not accepted them yet.
    int listenBacklog = 1024;
    // Base address put in front of ghost file paths ("" = the request's Host).
    std::string publicUrl;

    static ServerConfig Defaults();
    // Defaults overridden by the file's keys; throws std::runtime_error with
    // the reason when the file cannot be read or a key has the wrong type.
    static ServerConfig Load(const std::filesystem::path& file);
    void Apply(const nlohmann::json& document);
};

}  // namespace qxs
