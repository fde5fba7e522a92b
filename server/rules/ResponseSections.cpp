/*
 * Turns stored player records into JSON sections. State and Levels each come in two forms: one
 * reads from the repository and hands the data to the other, so callers that already hold the data
 * save the queries. Friends looks up the open duel friend by friend. DailyReward asks DueDailyDay
 * which day is due and only describes that reward; it does not record it as collected.
 */
#include "server/rules/ResponseSections.h"

#include <set>

namespace qxs {

std::string ResponseSections::DisplayNick(const std::string& nick, int64_t id) {
    return nick.empty() ? "Player " + std::to_string(id) : nick;
}

// Sends the nick as stored, even when empty, unlike Friends, which puts DisplayNick's "Player 42"
// in its place.
nlohmann::json ResponseSections::Profile(const ProfileRecord& p) {
    nlohmann::json j = {{"uuid", p.uuid},       {"playerId", p.id},       {"invite", p.invite},
                        {"nick", p.nick},       {"avatar", p.avatar},     {"country", p.country},
                        {"coinDoublerValid", p.coinDoublerValid}, {"freeGift", p.freeGift}};
    if (!p.style.empty()) j["style"] = p.style;
    if (!p.headgear.empty()) j["headgear"] = p.headgear;
    return j;
}

nlohmann::json ResponseSections::State(Repository& repository, const ProfileRecord& p) {
    return State(p.gems, p.coins, p.vehicles, repository.Scores(p.id));
}

nlohmann::json ResponseSections::State(int64_t gems, int64_t coins, const std::string& vehicleText,
                                       const std::map<std::string, ScoreRecord>& scoreRecords) {
    // With exceptions off, malformed text parses to a discarded value; like any other non-object
    // it is then replaced by {}.
    auto vehicles = nlohmann::json::parse(vehicleText, nullptr, false);
    if (!vehicles.is_object()) vehicles = nlohmann::json::object();
    nlohmann::json scores = nlohmann::json::object();
    for (auto& [level, s] : scoreRecords)
        scores[level] = {{"progress", s.progress}, {"completed", s.completed}, {"distance", s.distance},
                         {"time", s.time},         {"star1", s.star1},         {"star2", s.star2},
                         {"star3", s.star3}};
    return {{"gems", gems}, {"coins", coins}, {"vehicles", vehicles}, {"scores", scores}};
}

nlohmann::json ResponseSections::Levels(Repository& repository, const ServerConfig& config, const ProfileRecord& p) {
    auto scores = repository.Scores(p.id);
    auto bought = repository.LedgerItems(p.id, "level");
    return Levels(config, scores, repository.Ranks(p.id), bought);
}

nlohmann::json ResponseSections::Levels(const ServerConfig& config, const std::map<std::string, ScoreRecord>& scores,
                                        const std::map<std::string, int64_t>& ranks,
                                        const std::vector<std::string>& bought) {
    nlohmann::json levels = nlohmann::json::object();
    std::set<std::string> owned(bought.begin(), bought.end());
    // A level needs no price once it was bought or has a score. One bought but not yet played gets
    // no entry at all.
    for (auto& [level, price] : config.levelPrices)
        if (!owned.count(level) && !scores.count(level)) levels[level] = {{"price", price}};
    for (auto& [level, s] : scores) {
        auto rank = ranks.find(level);
        if (levels.contains(level) || rank == ranks.end()) continue;
        // Flagged when the rank got worse since last seen: seen 3 and now 5 sets it, while a
        // seenRank of 0 never does.
        levels[level] = {{"rank", rank->second}, {"flag", s.seenRank > 0 && rank->second > s.seenRank}};
    }
    return levels;
}

nlohmann::json ResponseSections::Friends(Repository& repository, const ProfileRecord& p) {
    nlohmann::json list = nlohmann::json::array();
    // A waiting random duel has no friend to stand under, so it gets an entry of its own ahead of
    // the friends.
    if (auto random = repository.OpenRandomDuelOf(p.id); random && random->opponent == 0)
        list.push_back({{"invite", "random"}});
    for (auto& f : repository.Friends(p.id)) {
        std::string duel = "play";
        bool waitingForMe = false;
        if (auto d = repository.OpenDuelBetween(p.id, f.friendId)) {
            // Either side may have started the duel, so its done marks are first turned into mine
            // and theirs.
            bool mine = d->challenger == p.id;
            bool meDone = mine ? d->challengerDone : d->opponentDone;
            bool themDone = mine ? d->opponentDone : d->challengerDone;
            if (meDone && !themDone) {
                // Read from the friend's side, where pinged means that this player has already
                // reminded him: then "wait", else "ping".
                auto other = repository.Friend(f.friendId, p.id);
                duel = other && other->pinged ? "wait" : "ping";
            }
            waitingForMe = themDone && !meDone;
        }
        list.push_back({{"invite", f.invite},
                        {"nick", DisplayNick(f.nick, f.friendId)},
                        {"avatar", f.avatar},
                        {"wins", f.wins},
                        {"losses", f.losses},
                        {"badge", !f.deleted && (f.reward > 0 || f.pinged || waitingForMe)},
                        {"reward", f.reward},
                        {"duel", duel},
                        {"deleted", f.deleted}});
    }
    return list;
}

nlohmann::json ResponseSections::Accounts(Repository& repository, const ProfileRecord& p) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& [provider, id] : repository.Accounts(p.id)) list.push_back({{"provider", provider}, {"id", id}});
    return list;
}

int64_t ResponseSections::DueDailyDay(const ServerConfig& config, const ProfileRecord& p, int64_t now) {
    if (config.dailyRewards.empty()) return 0;
    // With an interval of 100 and a reward taken at 1000, nothing is due at 1099, the next day
    // from 1100 to 1199, and day 1 again from 1200. A dailyAt of 0 gives day 1 at once.
    if (p.dailyAt != 0 && now - p.dailyAt < config.dailyRewardInterval) return 0;
    // Coming back within two intervals keeps the streak; later starts it over.
    bool streak = p.dailyAt != 0 && now - p.dailyAt < 2 * config.dailyRewardInterval;
    int64_t days = static_cast<int64_t>(config.dailyRewards.size());
    // Wraps after the last reward: with 7 configured, day 3 leads to 4 and day 7 to 1.
    return streak ? p.dailyDay % days + 1 : 1;
}

std::optional<nlohmann::json> ResponseSections::DailyReward(const ServerConfig& config, const ProfileRecord& p,
                                                            int64_t now) {
    int64_t day = DueDailyDay(config, p, now);
    if (day == 0) return std::nullopt;
    // Days count from 1, the configured list from 0.
    nlohmann::json entry = config.dailyRewards[static_cast<size_t>(day - 1)];
    return nlohmann::json{{"day", day},
                          {"cards", entry.value("cards", nlohmann::json::array())},
                          {"reward", entry.value("reward", nlohmann::json::array())}};
}

}  // namespace qxs
