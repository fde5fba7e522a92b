/*
 * Implements the Repository interface over a SqlDatabase: lookups, balance changes, scores,
 * boards, friendships, duels and events are overrides that a caller reaches through the base
 * class. Ride reports take a path of their own, through a RideWriter whose thread calls back into
 * this class to run their statements, several to a commit. That thread and the request callers
 * therefore use the same object at once. A small in-memory map of profile bindings can stand in
 * front of the database, guarded by its own mutex and a generation counter.
 */
#pragma once
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "server/storage/Repository.h"
#include "server/storage/RideWriter.h"
#include "server/storage/SqlDatabase.h"

namespace qxs {

// The repository on any SQL back end: portable statements with $N parameters.
class SqlRepository final : public Repository {
public:
    explicit SqlRepository(std::shared_ptr<SqlDatabase> database);
    ~SqlRepository() override;

    std::optional<ProfileRecord> ProfileByUuid(const std::string& uuid) override;
    std::optional<ProfileRecord> ProfileById(int64_t id) override;
    std::optional<ProfileBinding> BindingByUuid(const std::string& uuid) override;
    std::optional<ProfileBinding> BindingWithScore(const std::string& uuid, const std::string& level) override;
    std::optional<ProfileRecord> ProfileByInvite(const std::string& invite) override;
    // Gives the new id on success; an empty optional means no profile was created, so test it
    // before using the id.
    std::optional<int64_t> CreateProfile(const ProfileRecord& profile) override;
    void SaveProfile(const ProfileRecord& profile) override;
    // The caller hands over both the text it expects to be stored and its replacement, with the
    // balance amounts and ledger details in the same call. Check the result, since false means the
    // change was not made.
    bool ChangeVehicles(int64_t profile, const std::string& expected, const std::string& updated, int64_t gems,
                        int64_t coins, const std::string& kind, const std::string& item, int64_t detail) override;
    bool ClaimDailyReward(int64_t profile, int64_t lastAt, int64_t day, int64_t now, int64_t gems, int64_t coins) override;
    bool ClaimFreeGift(int64_t profile, int64_t lastAt, int64_t now, int64_t gems) override;
    int64_t TakeGift(int64_t profile) override;
    bool AdjustBalance(int64_t profile, int64_t gems, int64_t coins, const std::string& kind, const std::string& item,
                       int64_t detail) override;
    void ResetProgress(int64_t profile) override;
    bool HasLedgerEntry(int64_t profile, const std::string& kind, const std::string& item) override;
    std::vector<std::string> LedgerItems(int64_t profile, const std::string& kind) override;

    // Default arguments follow the static type of the call, so a call through Repository uses the
    // default declared there, not this one. Keep the two equal.
    std::map<std::string, ScoreRecord> Scores(int64_t profile, const std::string& level = {}) override;
    void MergeScore(int64_t profile, const ScoreRecord& score) override;
    void SetSeenRank(int64_t profile, const std::string& level, int64_t rank) override;

    // An empty optional is a different outcome from any RideStatus value, so callers have to
    // handle it separately.
    std::optional<RideStatus> RecordRide(const RideRecord& ride, const ScoreRecord& score, int64_t coins,
                                         int64_t expireBefore) override;
    std::optional<ProgressRecord> Progress(int64_t profile) override;
    std::optional<RideRecord> RideByUuid(const std::string& uuid) override;
    void SetRideStatus(const std::string& uuid, RideStatus status) override;
    void SaveGhost(const std::string& ride, const std::vector<uint8_t>& bytes) override;
    std::optional<std::vector<uint8_t>> Ghost(const std::string& ride) override;

    std::optional<BoardRow> BestRide(const std::string& level, int64_t profile) override;
    void OfferBestRide(const RideRecord& ride) override;
    std::map<std::string, int64_t> Ranks(int64_t profile) override;
    std::vector<BoardRow> Board(const std::string& level, Scope scope, const std::string& key, int64_t limit) override;
    int64_t ScopeRank(const std::string& level, Scope scope, const std::string& key, int64_t profile) override;

    void AddFriendship(int64_t a, int64_t b) override;
    bool SetFriendDeleted(int64_t profile, int64_t friendId, bool deleted) override;
    std::vector<FriendRecord> Friends(int64_t profile) override;
    std::optional<FriendRecord> Friend(int64_t profile, int64_t friendId) override;
    void AddFriendReward(int64_t profile, int64_t friendId, int64_t gems) override;
    int64_t TakeFriendReward(int64_t profile, int64_t friendId) override;
    void SetPinged(int64_t profile, int64_t friendId, bool pinged) override;
    void AddDuelResult(int64_t profile, int64_t friendId, bool won) override;

    bool CreateDuel(const DuelRecord& duel) override;
    std::optional<DuelRecord> DuelByUuid(const std::string& uuid) override;
    std::optional<DuelRecord> OpenDuelBetween(int64_t a, int64_t b) override;
    std::optional<DuelRecord> OpenRandomDuelOf(int64_t profile) override;
    std::optional<DuelRecord> JoinRandomDuel(int64_t profile) override;
    void SaveDuel(const DuelRecord& duel) override;

    std::vector<std::pair<std::string, std::string>> Accounts(int64_t profile) override;
    void LinkAccount(int64_t profile, const std::string& provider, const std::string& account) override;
    bool InsertEvent(const std::string& uuid, int64_t profile, const std::string& name, int64_t value,
                     const std::string& data) override;
    void AddAppLink(int64_t profile, const std::string& url) override;

private:
    // The key is a SqlValue, so one helper can serve lookups by integer id as well as by text.
    std::optional<ProfileRecord> OneProfile(const char* where, const SqlValue& key);
    // One ride report's statements; the writer thread calls them.
    void WriteRide(SqlConnection& c, RideWriter::Write& w);
    // Being static, it can't reach the binding cache or db_ and works only with the connection and
    // the writes it is given. The pointers are borrowed, so the writes must outlive the call.
    static void WriteRidesPostgres(SqlConnection& c, const std::vector<RideWriter::Write*>& writes);
    // Runs on the caller's connection instead of getting another, so a lookup made inside a
    // transaction sees that transaction's own uncommitted changes.
    std::optional<DuelRecord> OneDuel(SqlConnection& c, const std::string& sql, const std::vector<SqlValue>& params);

    // Most ride reports committed together.
    static constexpr size_t kRideBatch = 64;

    // Shared ownership keeps the database alive for as long as the repository exists, even if its
    // creator lets go of it first.
    std::shared_ptr<SqlDatabase> db_;
    bool postgres_;  // the ride write is one statement there (each is a round trip)
    // Bindings read before, kept only where this process is the database's
    // only writer (another process could rebind a profile unseen).
    bool cacheBindings_;
    // Readers may hold this shared, but inserting or erasing needs it exclusively, because an
    // insert can rehash the map under a concurrent lookup.
    std::shared_mutex bindingMutex_;
    // Comparing the value from before a database read with the current one shows whether a
    // rebinding came in between, in which case the row just read may be stale. The map alone can't
    // show that.
    uint64_t bindingGeneration_ = 0;  // bumped by every rebinding write
    std::unordered_map<std::string, ProfileBinding> bindings_;
    // Declared last so that it is destroyed first: members go in reverse order, and the writer
    // thread's callbacks need the ones above to be still alive. Keep new members that those
    // callbacks use above this line.
    std::unique_ptr<RideWriter> rides_;  // group commit of ride reports
};

}  // namespace qxs
