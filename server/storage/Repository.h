#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/BoardRow.h"
#include "server/storage/DuelRecord.h"
#include "server/storage/FriendRecord.h"
#include "server/storage/ProfileBinding.h"
#include "server/storage/ProfileRecord.h"
#include "server/storage/ProgressRecord.h"
#include "server/storage/RideRecord.h"
#include "server/storage/ScoreRecord.h"

namespace qxs {

// Everything the server keeps. Implementations are safe to call from many
// threads (and, on PostgreSQL, from many processes at once).
class Repository {
public:
    enum class Scope { Global, Country, Friends };

    virtual ~Repository() = default;

    // Profiles
    virtual std::optional<ProfileRecord> ProfileByUuid(const std::string& uuid) = 0;
    virtual std::optional<ProfileRecord> ProfileById(int64_t id) = 0;
    // The profile's binding; may come from memory, but never from before
    // a SaveProfile of it that has returned.
    virtual std::optional<ProfileBinding> BindingByUuid(const std::string& uuid) = 0;
    // The binding read fresh together with the player's score of `level`, in one query.
    virtual std::optional<ProfileBinding> BindingWithScore(const std::string& uuid, const std::string& level) = 0;
    virtual std::optional<ProfileRecord> ProfileByInvite(const std::string& invite) = 0;
    // Stores a new profile with its uuid, invite and balances; returns its id,
    // or none when the uuid or invite is taken.
    virtual std::optional<int64_t> CreateProfile(const ProfileRecord& profile) = 0;
    // Writes the profile's own fields: device, nick, avatar, country, style,
    // headgear, coin doubler, language, preferences, push registration.
    // Vehicles, balances and reward timestamps change only through the
    // conditional operations below, so concurrent requests cannot undo them.
    virtual void SaveProfile(const ProfileRecord& profile) = 0;
    // Replaces the vehicles JSON when it still is `expected` and pays `gems`
    // and `coins` at once; false when the vehicles changed meanwhile or a
    // balance would go below zero (nothing changes then).
    virtual bool ChangeVehicles(int64_t profile, const std::string& expected, const std::string& updated, int64_t gems,
                                int64_t coins, const std::string& kind, const std::string& item, int64_t detail) = 0;
    // Pays the daily reward of `day` if the last one was still collected at `lastAt`.
    virtual bool ClaimDailyReward(int64_t profile, int64_t lastAt, int64_t day, int64_t now, int64_t gems,
                                  int64_t coins) = 0;
    // Pays a free gift if the last one was still taken at `lastAt`.
    virtual bool ClaimFreeGift(int64_t profile, int64_t lastAt, int64_t now, int64_t gems) = 0;
    // Moves the pending gift into the gems; the gems moved (0: none pending).
    virtual int64_t TakeGift(int64_t profile) = 0;
    // Changes both balances at once and books it in the ledger; false (and no
    // change) when either would go below zero.
    virtual bool AdjustBalance(int64_t profile, int64_t gems, int64_t coins, const std::string& kind,
                               const std::string& item, int64_t detail) = 0;
    // A fresh start: balances, vehicles and best scores emptied (rides stay).
    virtual void ResetProgress(int64_t profile) = 0;
    virtual bool HasLedgerEntry(int64_t profile, const std::string& kind, const std::string& item) = 0;
    virtual std::vector<std::string> LedgerItems(int64_t profile, const std::string& kind) = 0;

    // Best scores of the progress
    // Every best score, or only the given level's.
    virtual std::map<std::string, ScoreRecord> Scores(int64_t profile, const std::string& level = {}) = 0;
    // Keeps the better of the stored and the given score; stars only add up.
    virtual void MergeScore(int64_t profile, const ScoreRecord& score) = 0;
    virtual void SetSeenRank(int64_t profile, const std::string& level, int64_t rank) = 0;

    // Rides and ghosts
    // One ride report: the ride is stored (its status decided as it is: it
    // waits for its ghost when it belongs to a duel or beats the player's
    // verified best of the level, else it is kept), older rides still
    // waiting for a ghost since before `expireBefore` become suspect, its
    // coins are booked and its score merged, all in one transaction, which
    // may be shared with reports arriving at the same time; returns after it
    // has committed. The stored status, or none (and nothing changed) when
    // the ride's uuid exists.
    virtual std::optional<RideStatus> RecordRide(const RideRecord& ride, const ScoreRecord& score, int64_t coins,
                                                 int64_t expireBefore) = 0;
    // Balances, vehicles, best scores and their ranks in one read; none for an unknown profile.
    virtual std::optional<ProgressRecord> Progress(int64_t profile) = 0;
    virtual std::optional<RideRecord> RideByUuid(const std::string& uuid) = 0;
    virtual void SetRideStatus(const std::string& uuid, RideStatus status) = 0;
    virtual void SaveGhost(const std::string& ride, const std::vector<uint8_t>& bytes) = 0;
    virtual std::optional<std::vector<uint8_t>> Ghost(const std::string& ride) = 0;

    // Leaderboards: verified best rides
    virtual std::optional<BoardRow> BestRide(const std::string& level, int64_t profile) = 0;
    // Makes `ride` the player's best of its level when it is better than the stored one.
    virtual void OfferBestRide(const RideRecord& ride) = 0;
    // The player's global rank on every level he has a verified ride of.
    virtual std::map<std::string, int64_t> Ranks(int64_t profile) = 0;
    // The first `limit` rows of a scope, best first, ranked within the scope.
    // `key` is the country (Country) or the player's id (Friends).
    virtual std::vector<BoardRow> Board(const std::string& level, Scope scope, const std::string& key,
                                        int64_t limit) = 0;
    // The rank of the player within a scope's board (0 without a verified ride).
    virtual int64_t ScopeRank(const std::string& level, Scope scope, const std::string& key, int64_t profile) = 0;

    // Friends
    virtual void AddFriendship(int64_t a, int64_t b) = 0;
    virtual bool SetFriendDeleted(int64_t profile, int64_t friendId, bool deleted) = 0;
    virtual std::vector<FriendRecord> Friends(int64_t profile) = 0;
    virtual std::optional<FriendRecord> Friend(int64_t profile, int64_t friendId) = 0;
    virtual void AddFriendReward(int64_t profile, int64_t friendId, int64_t gems) = 0;
    // Moves the waiting reward into the player's gems; returns the gems moved.
    virtual int64_t TakeFriendReward(int64_t profile, int64_t friendId) = 0;
    virtual void SetPinged(int64_t profile, int64_t friendId, bool pinged) = 0;
    virtual void AddDuelResult(int64_t profile, int64_t friendId, bool won) = 0;

    // Duels
    virtual bool CreateDuel(const DuelRecord& duel) = 0;
    virtual std::optional<DuelRecord> DuelByUuid(const std::string& uuid) = 0;
    virtual std::optional<DuelRecord> OpenDuelBetween(int64_t a, int64_t b) = 0;
    virtual std::optional<DuelRecord> OpenRandomDuelOf(int64_t profile) = 0;
    // Claims the oldest random duel waiting for an opponent, not one's own.
    virtual std::optional<DuelRecord> JoinRandomDuel(int64_t profile) = 0;
    virtual void SaveDuel(const DuelRecord& duel) = 0;

    // Accounts, events, links
    virtual std::vector<std::pair<std::string, std::string>> Accounts(int64_t profile) = 0;
    virtual void LinkAccount(int64_t profile, const std::string& provider, const std::string& account) = 0;
    virtual bool InsertEvent(const std::string& uuid, int64_t profile, const std::string& name, int64_t value,
                             const std::string& data) = 0;
    virtual void AddAppLink(int64_t profile, const std::string& url) = 0;
};

}  // namespace qxs
