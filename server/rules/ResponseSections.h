#pragma once
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/ServerConfig.h"
#include "server/storage/Repository.h"

namespace qxs {

// The sections of an answer that the game merges into its state.
class ResponseSections {
public:
    static nlohmann::json Profile(const ProfileRecord& p);
    static nlohmann::json State(Repository& repository, const ProfileRecord& p);
    static nlohmann::json State(int64_t gems, int64_t coins, const std::string& vehicles,
                                const std::map<std::string, ScoreRecord>& scores);
    // Prices of the levels still to buy, and rank and flag of the played ones.
    static nlohmann::json Levels(Repository& repository, const ServerConfig& config, const ProfileRecord& p);
    // The same from data already read: `bought` (the levels bought) matters only with level prices.
    static nlohmann::json Levels(const ServerConfig& config, const std::map<std::string, ScoreRecord>& scores,
                                 const std::map<std::string, int64_t>& ranks, const std::vector<std::string>& bought);
    static nlohmann::json Friends(Repository& repository, const ProfileRecord& p);
    static nlohmann::json Accounts(Repository& repository, const ProfileRecord& p);
    // The daily reward due now, or none.
    static std::optional<nlohmann::json> DailyReward(const ServerConfig& config, const ProfileRecord& p, int64_t now);
    static int64_t DueDailyDay(const ServerConfig& config, const ProfileRecord& p, int64_t now);
    // The name shown for a player without a nickname.
    static std::string DisplayNick(const std::string& nick, int64_t id);
};

}  // namespace qxs
