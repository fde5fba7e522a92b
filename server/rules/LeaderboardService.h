#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/Repository.h"

namespace qxs {

// Leaderboard answers: the top rows of a scope (kept in memory for a moment,
// dropped when a new verified ride of the level arrives here), the viewer's
// own row highlighted and the ghost to race: the nearest better ride.
class LeaderboardService {
public:
    LeaderboardService(Repository& repository, int64_t rows, double cacheSeconds);

    // `ghostBase` is put before "/ghosts/<ride>" in ghost URLs.
    nlohmann::json Answer(const std::string& level, const std::string& scope, const std::optional<ProfileBinding>& viewer,
                          const std::string& ghostBase);
    void Invalidate(const std::string& level);
    // Drops every cached board (a name or picture shown on them changed).
    void InvalidateAll();
    static std::optional<Repository::Scope> ParseScope(const std::string& scope);

private:
    std::vector<BoardRow> Top(const std::string& level, Repository::Scope scope, const std::string& key);

    struct Entry {
        std::chrono::steady_clock::time_point expires;
        std::vector<BoardRow> rows;
    };
    Repository& repository_;
    int64_t rows_;
    std::chrono::duration<double> ttl_;
    std::mutex mutex_;
    std::map<std::string, Entry> cache_;
};

}  // namespace qxs
