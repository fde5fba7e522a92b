/*
 * Serves friendships and duels between two profiles, taking the caller from Identity::Require and
 * a friend from the invite code in the path. GetDuel resumes, joins or creates a duel, SendDuel
 * marks the caller's side as done, and once both sides are done Settle compares the rides and
 * books the result. State lives in the repository, so handlers read a profile again after a step
 * that may have changed it. DuelJson shows a duel from the caller's side, whichever role he has in
 * it.
 */
#include "server/http/SocialRoutes.h"

#include <httplib.h>

#include <random>

#include "engine/core/Guid.h"
#include "server/http/HttpError.h"
#include "server/http/Identity.h"
#include "server/http/JsonBody.h"
#include "server/http/RideRoutes.h"
#include "server/rules/InviteCode.h"
#include "server/rules/ResponseSections.h"

namespace qxs {

void SocialRoutes::Register(Router& r) {
    // Captures exclude the slash, so an invite pattern cannot swallow the longer /reward or /ping
    // paths. The first duel pattern has no capture group, which GetDuel must allow for. A duel is
    // sent by its 36-character uuid, but fetched and pinged by invite.
    r.Patch(R"(/friend/([^/]+))", [this](const httplib::Request& q) { return ChangeFriendship(q); });
    r.Delete(R"(/friend/([^/]+)/reward)", [this](const httplib::Request& q) { return CollectReward(q); });
    r.Get(R"(/duel/?)", [this](const httplib::Request& q) { return GetDuel(q); });
    r.Get(R"(/duel/([^/]+))", [this](const httplib::Request& q) { return GetDuel(q); });
    r.Post(R"(/duel/([^/]+)/ping)", [this](const httplib::Request& q) { return Ping(q); });
    r.Post(R"(/duel/([0-9a-fA-F-]{36}))", [this](const httplib::Request& q) { return SendDuel(q); });
}

// Has the same shape as a refusal from Router::Guard, but is returned rather than thrown, so it
// goes out with status 200.
nlohmann::json SocialRoutes::ErrorMessage(const std::string& title, const std::string& text) {
    return {{"error", {{"title", title}, {"messages", {text}}}}};
}

// An implausible code, an unknown one, the caller's own and a missing friendship all give the same
// 404, so the answer does not tell which case it was. With allowDeleted a removed friendship is
// found too, which ChangeFriendship needs to restore one.
ProfileRecord SocialRoutes::FriendByInvite(const ProfileRecord& me, const std::string& invite, bool allowDeleted) {
    if (!InviteCode::Plausible(invite)) throw HttpError(404, "no such friend");
    auto other = ctx_.repository.ProfileByInvite(invite);
    if (!other || other->id == me.id) throw HttpError(404, "no such friend");
    auto link = ctx_.repository.Friend(me.id, other->id);
    if (!link || (link->deleted && !allowDeleted)) throw HttpError(404, "no such friend");
    return *other;
}

nlohmann::json SocialRoutes::ChangeFriendship(const httplib::Request& q) {
    ProfileRecord me = Identity::Require(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    // A missing field is refused rather than read as false, which would restore the friendship.
    if (!body.Has("deleted")) throw HttpError(400, "\"deleted\" is missing");
    ProfileRecord other = FriendByInvite(me, q.matches[1], true);
    ctx_.repository.SetFriendDeleted(me.id, other.id, body.Bool("deleted"));
    return {{"friends", ResponseSections::Friends(ctx_.repository, me)}};
}

nlohmann::json SocialRoutes::CollectReward(const httplib::Request& q) {
    ProfileRecord me = Identity::Require(q, ctx_.repository);
    ProfileRecord other = FriendByInvite(me, q.matches[1], false);
    // With nothing to collect the amount is 0, and the answer has success false instead of an
    // error.
    int64_t gems = ctx_.repository.TakeFriendReward(me.id, other.id);
    me = *ctx_.repository.ProfileById(me.id);
    return {{"success", gems > 0}, {"friends", ResponseSections::Friends(ctx_.repository, me)}};
}

// An opponent of 0 means that nobody has joined yet. The returned record is read back from the
// repository, not the local one.
DuelRecord SocialRoutes::NewDuel(const ProfileRecord& me, int64_t opponent, bool random) {
    // One generator per thread, because std::mt19937 must not be shared between threads without a
    // lock.
    thread_local std::mt19937 rng{std::random_device{}()};
    DuelRecord d;
    // Both bounds are inclusive, hence the minus one; duelLevels must hold at least one entry.
    d.level = ctx_.config.duelLevels[std::uniform_int_distribution<size_t>(0, ctx_.config.duelLevels.size() - 1)(rng)];
    // Both sides drive the challenger's first vehicle as he has upgraded it.
    d.vehicle = ctx_.config.duelVehicle;
    d.upgrades = "[1,1,1,1]";
    // Text that does not parse gives a discarded value instead of an exception, and the defaults
    // above stay. The JSON object is sorted by key, so of "truck" and "bike" the first vehicle is
    // "bike".
    auto vehicles = nlohmann::json::parse(me.vehicles, nullptr, false);
    if (vehicles.is_object() && !vehicles.empty()) {
        d.vehicle = vehicles.begin().key();
        d.upgrades = vehicles.begin().value().dump();
    }
    d.challenger = me.id;
    d.opponent = opponent;
    d.random = random;
    // Each attempt takes a new uuid; after four refusals the client gets a 503.
    for (int attempt = 0; attempt < 4; ++attempt) {
        d.uuid = qe::Guid::NewGuid().ToString();
        if (ctx_.repository.CreateDuel(d)) return *ctx_.repository.DuelByUuid(d.uuid);
    }
    throw HttpError(503, "cannot create a duel now");
}

// Gives null for an empty or unknown uuid, which DuelJson uses to leave the ride out. The ghost
// address is added only for a verified ride.
nlohmann::json SocialRoutes::RideJson(const std::string& uuid, const std::string& base) {
    auto ride = uuid.empty() ? std::nullopt : ctx_.repository.RideByUuid(uuid);
    if (!ride) return nullptr;
    nlohmann::json j = {{"uuid", ride->uuid},     {"progress", ride->progress}, {"completed", ride->completed},
                        {"distance", ride->distance}, {"time", ride->time}};
    if (ride->status == RideStatus::Verified) j["ghost"] = base + "/ghosts/" + ride->uuid;
    return j;
}

nlohmann::json SocialRoutes::DuelJson(const DuelRecord& d, const ProfileRecord& me, const std::string& base) {
    bool mine = d.challenger == me.id;
    // Stays 0 while a random duel waits for its second player; the opponent's name and avatar are
    // then left out.
    int64_t otherId = mine ? d.opponent : d.challenger;
    auto other = otherId ? ctx_.repository.ProfileById(otherId) : std::nullopt;
    nlohmann::json j = {{"uuid", d.uuid}, {"level", d.level}, {"vehicle", d.vehicle},
                        {"upgrades", nlohmann::json::parse(d.upgrades, nullptr, false)}};
    if (other) {
        j["opponentName"] = ResponseSections::DisplayNick(other->nick, other->id);
        j["opponentAvatar"] = other->avatar;
        // Wins and losses are kept per friendship, so a random opponent without one has no such
        // fields.
        if (auto f = ctx_.repository.Friend(me.id, other->id)) {
            j["wins"] = f->wins;
            j["losses"] = f->losses;
        }
    }
    auto own = RideJson(mine ? d.challengerRide : d.opponentRide, base);
    if (!own.is_null()) j["ride"] = own;
    // The other side's ride is shown only once he is done and its ghost is verified; until then
    // the answer has no opponentRide.
    bool otherDone = mine ? d.opponentDone : d.challengerDone;
    auto theirs = otherDone ? RideJson(mine ? d.opponentRide : d.challengerRide, base) : nlohmann::json();
    if (!theirs.is_null() && theirs.contains("ghost")) {
        j["opponentRide"] = theirs;
        j["opponentDriverStyle"] = other ? other->style : std::string();
    }
    return j;
}

nlohmann::json SocialRoutes::GetDuel(const httplib::Request& q) {
    ProfileRecord me = Identity::Require(q, ctx_.repository);
    std::string base = RideRoutes::PublicBase(q, ctx_.config, ctx_.tls);
    // "random" is the invite of the placeholder entry of a waiting random duel.
    if (q.matches.size() < 2 || std::string(q.matches[1]).empty() || q.matches[1] == "random") {
        // A random opponent: our own unfinished duel first, then the oldest
        // waiting one, else a new duel that waits for somebody.
        if (auto own = ctx_.repository.OpenRandomDuelOf(me.id)) {
            // The caller may be on either side of a random duel, so his role decides which done
            // flag counts. If he is done but the duel is still open, he must wait and gets no
            // second one.
            bool mine = own->challenger == me.id;
            if (!(mine ? own->challengerDone : own->opponentDone)) return {{"duel", DuelJson(*own, me, base)}};
            return ErrorMessage("Duel", "Still looking for an opponent for your last duel.");
        }
        if (auto joined = ctx_.repository.JoinRandomDuel(me.id)) return {{"duel", DuelJson(*joined, me, base)}};
        return {{"duel", DuelJson(NewDuel(me, 0, true), me, base)}};
    }
    ProfileRecord other = FriendByInvite(me, q.matches[1], false);
    // At most one open duel is used per pair of friends: it is handed out again until the caller
    // has played it, and a new one is made only when none is open.
    if (auto open = ctx_.repository.OpenDuelBetween(me.id, other.id)) {
        bool mine = open->challenger == me.id;
        if (mine ? open->challengerDone : open->opponentDone)
            return ErrorMessage("Duel", "Your friend has not played this duel yet.");
        return {{"duel", DuelJson(*open, me, base)}};
    }
    return {{"duel", DuelJson(NewDuel(me, other.id, false), me, base)}};
}

void SocialRoutes::Settle(DuelRecord& d) {
    auto a = d.challengerRide.empty() ? std::nullopt : ctx_.repository.RideByUuid(d.challengerRide);
    auto b = d.opponentRide.empty() ? std::nullopt : ctx_.repository.RideByUuid(d.opponentRide);
    auto score = [](const std::optional<RideRecord>& r) {
        // A ride without a verified ghost does not count.
        bool counts = r && r->status == RideStatus::Verified;
        // Pairs compare by distance first, then by negated time, so the faster ride wins at equal
        // distance: (1200, -40) beats (1200, -42). An uncounted ride gets (-1, 0) and loses to any
        // verified ride with a distance of 0 or more.
        return std::pair<int64_t, double>{counts ? r->distance : -1, counts ? -r->time : 0};
    };
    auto sa = score(a), sb = score(b);
    // Saved before anything is paid, so a failure further down cannot leave an unsettled duel that
    // pays again. A tie, including two uncounted rides, pays nobody.
    d.settled = true;
    ctx_.repository.SaveDuel(d);
    if (sa == sb) return;
    bool challengerWon = sa > sb;
    int64_t winner = challengerWon ? d.challenger : d.opponent;
    int64_t loser = challengerWon ? d.opponent : d.challenger;
    // Between friends the reward is stored on the friendship, where CollectReward takes it.
    // Without a friendship there is no such place, so the winner's balance is credited directly.
    if (ctx_.repository.Friend(winner, loser)) {
        ctx_.repository.AddDuelResult(winner, loser, true);
        ctx_.repository.AddDuelResult(loser, winner, false);
        ctx_.repository.AddFriendReward(winner, loser, ctx_.config.duelReward);
    } else if (ctx_.config.duelReward > 0) {
        ctx_.repository.AdjustBalance(winner, ctx_.config.duelReward, 0, "duel", d.uuid, 0);
    }
}

nlohmann::json SocialRoutes::SendDuel(const httplib::Request& q) {
    ProfileRecord me = Identity::Require(q, ctx_.repository);
    auto d = ctx_.repository.DuelByUuid(Identity::NormalGuid(q.matches[1]));
    // Somebody else's duel gets the same answer as an unknown one.
    if (!d || (d->challenger != me.id && d->opponent != me.id)) throw HttpError(404, "no such duel");
    bool mine = d->challenger == me.id;
    // A reference into the record, so setting it below changes what SaveDuel stores and what the
    // both-done test sees.
    bool& done = mine ? d->challengerDone : d->opponentDone;
    // Sending again changes nothing and just returns the current state, so a client may repeat the
    // request.
    if (!done && !d->settled) {
        done = true;
        ctx_.repository.SaveDuel(*d);
        int64_t other = mine ? d->opponent : d->challenger;
        if (other) ctx_.repository.SetPinged(me.id, other, false);
        if (d->challengerDone && d->opponentDone) Settle(*d);
    }
    me = *ctx_.repository.ProfileById(me.id);
    return {{"duel", DuelJson(*d, me, RideRoutes::PublicBase(q, ctx_.config, ctx_.tls))},
            {"friends", ResponseSections::Friends(ctx_.repository, me)},
            {"state", ResponseSections::State(ctx_.repository, me)}};
}

nlohmann::json SocialRoutes::Ping(const httplib::Request& q) {
    ProfileRecord me = Identity::Require(q, ctx_.repository);
    if (q.matches[1] == "random") return {{"friends", ResponseSections::Friends(ctx_.repository, me)}};
    ProfileRecord other = FriendByInvite(me, q.matches[1], false);
    auto open = ctx_.repository.OpenDuelBetween(me.id, other.id);
    // The reminder is set on the friend's side, pointing at the caller. SendDuel clears it with
    // the same order of ids once the reminded player has sent his ride.
    if (open) ctx_.repository.SetPinged(other.id, me.id, true);
    return {{"friends", ResponseSections::Friends(ctx_.repository, me)}};
}

}  // namespace qxs
