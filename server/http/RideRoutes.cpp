/*
 * Takes a ride from report to ranking. Ride checks and records a report and tells the client
 * whether to upload a ghost; UploadGhost then checks that file against the recorded ride and makes
 * it verified or suspect. Only a verified ride is offered as a best ride, and only its ghost can
 * be downloaded. The ride's status in the repository links these separate requests. A changed best
 * ride drops the level's board from memory, so a later Leaderboard request shows it.
 */
#include "server/http/RideRoutes.h"

#include <httplib.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/ghosts/GhostFile.h"
#include "server/http/HttpError.h"
#include "server/http/Identity.h"
#include "server/http/JsonBody.h"
#include "server/rules/InputRules.h"
#include "server/rules/ResponseSections.h"
#include "server/rules/RidePlausibility.h"
#include "server/rules/ServerClock.h"

namespace qxs {

// The GUID patterns accept dashes in any place, so a match is not yet a GUID; the handlers still
// pass it through NormalGuid, which also lower-cases it. The raw handlers fill in the response
// themselves instead of returning JSON.
void RideRoutes::Register(Router& r) {
    r.Post("/ride", [this](const httplib::Request& q) { return Ride(q); });
    r.PostRaw(R"(/ride/([0-9a-fA-F-]{36})/ghost)",
              [this](const httplib::Request& q, httplib::Response& s) { UploadGhost(q, s); });
    r.GetRaw(R"(/ghosts/([0-9a-fA-F-]{36}))",
             [this](const httplib::Request& q, httplib::Response& s) { DownloadGhost(q, s); });
    r.GetRaw(R"(/leaderboards/([^/]+)/([^/]+))",
             [this](const httplib::Request& q, httplib::Response& s) { Leaderboard(q, s); });
    r.Delete(R"(/flags/([^/]+))", [this](const httplib::Request& q) { return DeleteFlag(q); });
}

// A configured public address wins over the request. Otherwise the Host header is used if it
// consists of permitted characters: "a/b" fails on the slash and the loopback address takes its
// place. `tls` decides the scheme only in that second case.
std::string RideRoutes::PublicBase(const httplib::Request& q, const ServerConfig& config, bool tls) {
    if (!config.publicUrl.empty()) return config.publicUrl;
    std::string host = q.get_header_value("Host");
    // Only a plain host[:port] is reflected into an address.
    bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (!plain) host = "127.0.0.1";
    return std::string(tls ? "https://" : "http://") + host;
}

// Validates the whole report before the first write, so a refused one leaves nothing behind. A
// repeated report gets the same kind of answer as the first, which lets a client resend after a
// lost reply.
nlohmann::json RideRoutes::Ride(const httplib::Request& q) {
    ProfileBinding me = Identity::RequireBinding(q, ctx_.repository);
    JsonBody body = JsonBody::Parse(q, ctx_.config.jsonBodyLimit);
    RideRecord ride;
    ride.uuid = Identity::NormalGuid(body.RequiredString("uuid"));
    if (ride.uuid.empty()) throw HttpError(400, "\"uuid\" must be a GUID");
    ride.profile = me.id;
    ride.level = body.RequiredString("level");
    InputRules::RequireIdentifier(ride.level, "the level");
    ride.world = body.String("world");
    if (!ride.world.empty()) InputRules::RequireIdentifier(ride.world, "the world");
    ride.vehicle = body.RequiredString("vehicle");
    InputRules::RequireIdentifier(ride.vehicle, "the vehicle");
    auto upgrades = body.IntArray("upgrades");
    if (upgrades.size() > 8) throw HttpError(400, "too many upgrades");
    ride.upgrades = nlohmann::json(upgrades).dump();
    ride.cause = body.String("cause");
    if (ride.cause.size() > 16) throw HttpError(400, "bad cause");
    // Progress is clamped, so 1.2 counts as 1.0, while distance and time out of range refuse the
    // report. Number has already refused values that are not finite.
    ride.progress = std::clamp(body.Number("progress"), 0.0, 1.0);
    ride.completed = body.Bool("completed");
    ride.distance = body.RequiredInt("distance");
    ride.time = body.Number("time");
    if (ride.distance < 0 || ride.distance > 1'000'000 || ride.time < 0 || ride.time > 1.0e6)
        throw HttpError(400, "distance or time out of range");
    ride.coins = body.Int("coins");
    if (ride.coins < 0) throw HttpError(400, "coins out of range");
    ride.refueled = std::clamp<int64_t>(body.Int("refueled"), 0, 1000);
    if (body.Has("duel")) {
        ride.duel = Identity::NormalGuid(body.String("duel"));
        if (ride.duel.empty()) throw HttpError(400, "\"duel\" must be a GUID");
    }
    // The results are dropped: these calls only refuse values of the wrong type. Nothing else is
    // read from "state".
    for (const char* k : {"star1", "star2", "star3"}) body.Bool(k);
    body.Object("state");

    std::optional<DuelRecord> duel;
    if (!ride.duel.empty()) {
        duel = ctx_.repository.DuelByUuid(ride.duel);
        // An unknown duel and a duel between other players get the same 403.
        bool side = duel && (duel->challenger == me.id || duel->opponent == me.id);
        if (!side) throw HttpError(403, "not a duel of this player");
        if (duel->level != ride.level) throw HttpError(400, "the ride is not on the duel's level");
    }

    ScoreRecord score;
    score.level = ride.level;
    score.progress = ride.progress;
    score.completed = ride.completed;
    score.distance = ride.distance;
    score.time = ride.time;
    score.star1 = body.Bool("star1");
    score.star2 = body.Bool("star2");
    score.star3 = body.Bool("star3");
    // Only the amount passed on separately is capped; the ride keeps the reported one. With a cap
    // of 500, a report of 800 stays 800 in the ride and 500 goes along as `coins`.
    int64_t coins = std::min(ride.coins, ctx_.config.maxRideCoins);
    // The ghost is asked for when the ride beats the player's verified best
    // (or belongs to a duel): decided by the write itself, so two reports at
    // once cannot both be judged against the same old best.
    bool upload = false;
    // The last argument is the current time less the ghost deadline: at 10000 with a deadline of
    // 600 it is 9400. UploadGhost applies the same deadline to the ride's creation time. No status
    // means the ride was not recorded anew.
    if (auto status = ctx_.repository.RecordRide(ride, score, coins, ServerClock::Now() - ctx_.config.ghostDeadlineSeconds)) {
        upload = *status == RideStatus::AwaitingGhost;
        if (duel) {
            // A duel ride is attached to the player's side of the duel.
            bool challenger = duel->challenger == me.id;
            // A reference into the duel record, so setting it changes what SaveDuel writes. Until
            // the side is done a later ride replaces the earlier one; after that the slot stays as
            // it is.
            std::string& slot = challenger ? duel->challengerRide : duel->opponentRide;
            if (!(challenger ? duel->challengerDone : duel->opponentDone)) {
                slot = ride.uuid;
                ctx_.repository.SaveDuel(*duel);
            }
        }
    } else {
        // The same report again: answered as before, nothing is counted twice.
        auto existing = ctx_.repository.RideByUuid(ride.uuid);
        // A resend must come from the same player; anyone else using this identifier gets a 409.
        if (!existing || existing->profile != me.id) throw HttpError(409, "the ride identifier is taken");
        upload = existing->status == RideStatus::AwaitingGhost;
    }
    // Read after the write, so the answer already includes this ride.
    auto progress = ctx_.repository.Progress(me.id);
    if (!progress) throw HttpError(401, "unknown profile");
    std::vector<std::string> bought;
    // Purchases are looked up only when levels have prices, which spares a query on each ride
    // otherwise.
    if (!ctx_.config.levelPrices.empty()) bought = ctx_.repository.LedgerItems(me.id, "level");
    return {{"upload", upload},
            {"state", ResponseSections::State(progress->gems, progress->coins, progress->vehicles, progress->scores)},
            {"levels", ResponseSections::Levels(ctx_.config, progress->scores, progress->ranks, bought)}};
}

// Accepts the ghost for a ride of the caller that still awaits one. The body is the raw file, so
// it has its own size limit and is not parsed as JSON.
void RideRoutes::UploadGhost(const httplib::Request& q, httplib::Response& s) {
    ProfileBinding p = Identity::RequireBinding(q, ctx_.repository);
    if (q.body.size() > ctx_.config.ghostBodyLimit) throw HttpError(413, "ghost too large");
    std::string uuid = Identity::NormalGuid(q.matches[1]);
    auto ride = ctx_.repository.RideByUuid(uuid);
    if (!ride) throw HttpError(404, "unknown ride");
    if (ride->profile != p.id) throw HttpError(403, "not a ride of this player");
    // Lateness is noticed only when an upload arrives. With a deadline of 600, second 600 is still
    // in time and 601 is late. The local status is changed too, so the next check refuses the
    // upload.
    if (ride->status == RideStatus::AwaitingGhost && ServerClock::Now() - ride->createdAt > ctx_.config.ghostDeadlineSeconds) {
        ctx_.repository.SetRideStatus(uuid, RideStatus::Suspect);
        ride->status = RideStatus::Suspect;
    }
    if (ride->status != RideStatus::AwaitingGhost) throw HttpError(409, "no ghost is expected for this ride");
    qx::GhostFile ghost;
    ghost.ReadBytes(reinterpret_cast<const uint8_t*>(q.body.data()), q.body.size());
    // An unreadable file leaves the status alone, so the client may try again until the deadline.
    if (!ghost.Valid()) throw HttpError(400, "not a ghost file: " + ghost.error);
    std::optional<double> length;
    // A level without a configured length is checked with no length given.
    if (auto it = ctx_.config.levelLengths.find(ride->level); it != ctx_.config.levelLengths.end()) length = it->second;
    if (auto why = RidePlausibility::Check(ghost, *ride, length)) {
        // Kept for a look by the operator, never ranked.
        qe::Log::Warning("ride " + uuid + " kept as suspect: " + *why);
        // The ride no longer awaits a ghost, so a second upload for it gets a 409.
        ctx_.repository.SetRideStatus(uuid, RideStatus::Suspect);
        Router::SendJson(s, {{"accepted", false}});
        return;
    }
    // The bytes are saved before the status changes; the other way round, a download in between
    // would find a verified ride without a ghost.
    ctx_.repository.SaveGhost(uuid, std::vector<uint8_t>(q.body.begin(), q.body.end()));
    ctx_.repository.SetRideStatus(uuid, RideStatus::Verified);
    auto before = ctx_.repository.BestRide(ride->level, p.id);
    ctx_.repository.OfferBestRide(*ride);
    auto after = ctx_.repository.BestRide(ride->level, p.id);
    // The offer may leave an older, better ride in place. Comparing the best ride before and after
    // shows whether this one took over; if not, the seen rank and the board stay.
    if (after && (!before || before->ride != after->ride)) {
        ctx_.repository.SetSeenRank(p.id, ride->level, after->rank);
        ctx_.leaderboards.Invalidate(ride->level);
    }
    Router::SendJson(s, {{"accepted", true}});
}

// Open to callers without identity. An unknown ride, an unverified one and one without stored
// bytes all give the same 404.
void RideRoutes::DownloadGhost(const httplib::Request& q, httplib::Response& s) {
    std::string uuid = Identity::NormalGuid(q.matches[1]);
    auto ride = ctx_.repository.RideByUuid(uuid);
    auto bytes = ride && ride->status == RideStatus::Verified ? ctx_.repository.Ghost(uuid) : std::nullopt;
    if (!bytes) throw HttpError(404, "no such ghost");
    s.status = 200;
    s.set_content(std::string(bytes->begin(), bytes->end()), "application/binary");
}

void RideRoutes::Leaderboard(const httplib::Request& q, httplib::Response& s) {
    std::string level = q.matches[1];
    std::string scope = q.matches[2];
    if (!InputRules::IsIdentifier(level) || !LeaderboardService::ParseScope(scope))
        throw HttpError(404, "no such leaderboard");
    // A viewer is optional, but a known profile with the wrong device is still refused with 403.
    // The friends scope cannot be answered without a viewer.
    auto viewer = Identity::OptionalBindingWithScore(q, ctx_.repository, level);
    if (scope == "friends" && !viewer) throw HttpError(401, "identity required");
    s.status = 200;
    s.set_content(ctx_.leaderboards.Answer(level, scope, viewer, PublicBase(q, ctx_.config, ctx_.tls)), "application/json");
}

// Stores the player's present rank on the level as the seen one. Without a best ride there is
// nothing to store, and the levels are returned all the same.
nlohmann::json RideRoutes::DeleteFlag(const httplib::Request& q) {
    ProfileRecord p = Identity::Require(q, ctx_.repository);
    std::string level = q.matches[1];
    InputRules::RequireIdentifier(level, "the level");
    if (auto best = ctx_.repository.BestRide(level, p.id)) ctx_.repository.SetSeenRank(p.id, level, best->rank);
    return {{"levels", ResponseSections::Levels(ctx_.repository, ctx_.config, p)}};
}

}  // namespace qxs
