#pragma once
#include <chrono>
#include <map>
#include <memory>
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

    // `viewer` comes with his score of the level (Repository::BindingWithScore).
    // The answer as JSON text (what nlohmann::json's compact dump would give).
    // `ghostBase` is put before "/ghosts/<ride>" in ghost URLs.
    std::string Answer(const std::string& level, const std::string& scope, const std::optional<ProfileBinding>& viewer,
                          const std::string& ghostBase);
    void Invalidate(const std::string& level);
    // Drops every cached board (a name or picture shown on them changed).
    void InvalidateAll();
    static std::optional<Repository::Scope> ParseScope(const std::string& scope);

private:
    // A board's rows with each row's JSON text (not highlighted), rendered
    // once for every reader while the board is in memory.
    struct Board {
        std::vector<BoardRow> rows;
        std::vector<std::string> text;
    };
    std::shared_ptr<const Board> Top(const std::string& level, Repository::Scope scope, const std::string& key);
    static std::string RowText(const BoardRow& row, bool highlighted);

    struct Entry {
        std::chrono::steady_clock::time_point expires;
        std::shared_ptr<const Board> board;
        bool refreshing = false;  // expired, and a reader is reading it again
    };
    Repository& repository_;
    int64_t rows_;
    std::chrono::duration<double> ttl_;
    std::mutex mutex_;
    std::map<std::string, Entry> cache_;
    uint64_t generation_ = 0;  // counts invalidations
};

}  // namespace qxs
