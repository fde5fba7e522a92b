/*
 * Builds the JSON answer for one level's leaderboard. Answer chooses the board key, gets the board
 * from Top, finds the viewer's row and rank, and writes the members as text. Top keeps global and
 * country boards in a map guarded by one mutex and queries with that mutex released. Invalidate
 * and InvalidateAll drop entries and advance a counter, by which Top notices an overlapping read.
 * A board in use survives its removal from the map through its shared pointer.
 */
#include "server/rules/LeaderboardService.h"

#include "server/rules/ResponseSections.h"

namespace qxs {

LeaderboardService::LeaderboardService(Repository& repository, int64_t rows, double cacheSeconds)
    : repository_(repository), rows_(rows), ttl_(cacheSeconds) {}

std::optional<Repository::Scope> LeaderboardService::ParseScope(const std::string& scope) {
    if (scope == "global") return Repository::Scope::Global;
    if (scope == "country") return Repository::Scope::Country;
    if (scope == "friends") return Repository::Scope::Friends;
    return std::nullopt;
}

void LeaderboardService::Invalidate(const std::string& level) {
    std::lock_guard lock(mutex_);
    ++generation_;
    // The newline ends the level name, so dropping level "1" leaves the entries of "10" alone.
    std::string prefix = level + "\n";
    for (auto it = cache_.lower_bound(prefix); it != cache_.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = cache_.erase(it);
}

void LeaderboardService::InvalidateAll() {
    std::lock_guard lock(mutex_);
    ++generation_;
    cache_.clear();
}

namespace {
// Replaces invalid UTF-8 instead of letting dump throw, so one bad nickname cannot fail the whole
// answer.
std::string Text(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
}  // namespace

std::string LeaderboardService::RowText(const BoardRow& r, bool highlighted) {
    nlohmann::json j = {{"rank", r.rank},         {"nick", ResponseSections::DisplayNick(r.nick, r.profile)},
                        {"distance", r.distance}, {"time", r.time},
                        {"finished", r.completed}, {"highlighted", highlighted}};
    if (!r.avatar.empty()) j["avatar"] = r.avatar;
    if (!r.vehicle.empty()) j["vehicle"] = r.vehicle;
    return Text(j);
}

std::shared_ptr<const LeaderboardService::Board> LeaderboardService::Top(const std::string& level,
                                                                          Repository::Scope scope,
                                                                          const std::string& key) {
    auto read = [&] {
        auto board = std::make_shared<Board>();
        board->rows = repository_.Board(level, scope, key, rows_);
        board->text.reserve(board->rows.size());
        for (const BoardRow& r : board->rows) board->text.push_back(RowText(r, false));
        return std::shared_ptr<const Board>(std::move(board));
    };
    // Friends boards differ per viewer and are read fresh.
    if (scope == Repository::Scope::Friends || ttl_.count() <= 0) return read();
    // The level comes first so that Invalidate can find all its scopes and keys by prefix in the
    // ordered map.
    std::string cacheKey = level + "\n" + std::to_string(static_cast<int>(scope)) + "\n" + key;
    auto now = std::chrono::steady_clock::now();
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        auto it = cache_.find(cacheKey);
        if (it != cache_.end()) {
            if (it->second.expires > now) return it->second.board;
            // Expired: one reader rebuilds it, the others keep serving the
            // last copy meanwhile instead of all reading the same board at once.
            if (it->second.refreshing) return it->second.board;
            it->second.refreshing = true;
        }
        // Taken under the lock before the read, so that a later invalidation shows as a changed
        // counter.
        generation = generation_;
    }
    std::shared_ptr<const Board> board;
    try {
        board = read();
    } catch (...) {
        std::lock_guard lock(mutex_);
        // Clears the mark after a failed read, so that a later reader can try again instead of
        // being given the expired copy.
        if (auto it = cache_.find(cacheKey); it != cache_.end()) it->second.refreshing = false;
        throw;
    }
    std::lock_guard lock(mutex_);
    // A board read across an invalidation may miss the ride that caused it: it
    // answers this request but is not kept.
    if (generation == generation_)
        cache_[cacheKey] = Entry{now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(ttl_), board};
    return board;
}

std::string LeaderboardService::Answer(const std::string& level, const std::string& scopeName,
                                       const std::optional<ProfileBinding>& viewer, const std::string& ghostBase) {
    // The name must be one that ParseScope knows: the result is dereferenced without a check.
    auto scope = *ParseScope(scopeName);
    std::string key;
    if (scope == Repository::Scope::Country) key = viewer ? viewer->country : std::string();
    if (scope == Repository::Scope::Friends) key = viewer ? std::to_string(viewer->id) : std::string("0");
    static const auto none = std::make_shared<const Board>();
    // Without a country there is nothing to rank within, so the board is empty and no query is
    // made.
    auto board = scope == Repository::Scope::Country && key.empty() ? none : Top(level, scope, key);
    const std::vector<BoardRow>& rows = board->rows;

    // The viewer's own row and global rank: taken from the boards read for
    // this answer when he is on them (the same ranking, one snapshot), else
    // asked of the database.
    auto listed = [&](const std::vector<BoardRow>& list) -> std::optional<BoardRow> {
        for (const BoardRow& r : list)
            if (r.profile == viewer->id) return r;
        return std::nullopt;
    };
    std::optional<BoardRow> own;
    int64_t globalRank = 0;
    if (viewer) {
        own = listed(rows);
        if (own && scope == Repository::Scope::Global) {
            globalRank = own->rank;
        } else if (own) {
            // Here own->rank counts within the country or friends, so the global rank is looked up
            // separately: first on the global board, by a query of its own only if he is not
            // listed there.
            auto global = listed(Top(level, Repository::Scope::Global, {})->rows);
            auto best = global ? global : repository_.BestRide(level, viewer->id);
            globalRank = best ? best->rank : 0;
        } else {
            own = repository_.BestRide(level, viewer->id);
            // BestRide's rank is used as the global one and must be saved before own->rank is
            // overwritten with the scope's.
            if (own) globalRank = own->rank;
            if (own && scope != Repository::Scope::Global) own->rank = repository_.ScopeRank(level, scope, key, viewer->id);
        }
    }
    std::string list = "[";
    bool ownListed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool mine = viewer && rows[i].profile == viewer->id;
        ownListed = ownListed || mine;
        if (i) list += ',';
        // The board's text is shared between readers and not highlighted, so only the viewer's row
        // is rendered anew.
        list += mine ? RowText(own ? *own : rows[i], true) : board->text[i];
    }
    // A viewer below the listed rows is appended with his true rank: with three rows shown and
    // rank 7, he becomes the fourth element.
    if (own && !ownListed && !(scope == Repository::Scope::Country && key.empty())) {
        if (!rows.empty()) list += ',';
        list += RowText(*own, true);
    }
    list += ']';

    std::optional<nlohmann::json> rank;
    // The flag tells that he has dropped since he last looked: seen 4 and now 6 sets it, seen 6
    // and now 4 does not, and a seenRank of 0 never does.
    if (viewer && viewer->hasScore && own)
        rank = {{"rank", globalRank}, {"flag", viewer->seenRank > 0 && globalRank > viewer->seenRank}};

    // The ghost to race: the ride just ahead of the viewer's own; for a
    // viewer without a ride the last row shown; for the leader his own best.
    std::optional<BoardRow> ghost;
    bool personal = false;
    if (own) {
        // Rows come best first, so the last one that beats him is the nearest: with a distance of
        // 500 against 900, 700 and 400, the 700 row stays.
        for (const BoardRow& r : rows)
            if (r.profile != own->profile &&
                (r.distance > own->distance || (r.distance == own->distance && r.time < own->time)))
                ghost = r;
        // Also reached by a viewer who has a ride but no country, since his country board is
        // empty.
        if (!ghost) {
            ghost = own;
            personal = true;
        }
    } else if (!rows.empty()) {
        ghost = rows.back();
    }

    // The object's members in the order a JSON dump sorts them.
    std::string out = "{";
    auto member = [&](const char* name, const std::string& value) {
        out += '"';
        out += name;
        out += "\":";
        out += value;
    };
    // Optional members bring their own trailing comma, which works because level and scope always
    // follow. A new member has to go in at its alphabetical place.
    if (scope == Repository::Scope::Country && !key.empty()) {
        member("country", Text(key));
        out += ',';
    }
    if (ghost) {
        nlohmann::json g = {{"level", level},
                            {"ride", ghost->ride},
                            {"url", ghostBase + "/ghosts/" + ghost->ride},
                            {"distance", ghost->distance},
                            {"time", ghost->time},
                            {"progress", ghost->progress},
                            {"nick", ResponseSections::DisplayNick(ghost->nick, ghost->profile)},
                            {"personalBest", personal}};
        if (!ghost->avatar.empty()) g["avatar"] = ghost->avatar;
        if (!ghost->style.empty()) g["driverStyle"] = ghost->style;
        member("ghost", Text(g));
        out += ',';
    }
    member("level", Text(level));
    out += ',';
    if (rank) {
        member("rank", Text(*rank));
        out += ',';
    }
    member("rows", list);
    out += ',';
    member("scope", Text(scopeName));
    out += '}';
    return out;
}

}  // namespace qxs
