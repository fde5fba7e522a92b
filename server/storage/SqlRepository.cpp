/*
 * Keeps profiles, balances, scores, rides, boards, friends and duels in SQL, with statements
 * shared between dialects except for the ride writes. Connections are leased from the pool for the
 * length of a call. Spending and claims go through conditional updates that return a row only when
 * they applied, with a ledger row in the same transaction. Ride reports go through the RideWriter
 * instead, which calls back into this class to write them. A generation counter keeps the binding
 * cache from holding rows read before a rebinding.
 */
#include "server/storage/SqlRepository.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "server/storage/RideWriter.h"

namespace qxs {
namespace {
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
SqlValue Bool(bool b) { return int64_t{b ? 1 : 0}; }
SqlValue OptText(const std::optional<std::string>& s) { return s ? SqlValue(*s) : SqlValue(std::monostate{}); }

// ReadProfile takes these by position: add or move a column here and the matching read there in
// one change.
constexpr const char* kProfileColumns =
    "id, uuid, device, invite, nick, avatar, country, style, headgear, coins, gems, vehicles, coin_doubler_valid, "
    "free_gift, gift_gems, gift_message, daily_day, daily_at, language, preferences, msg_service, msg_token, "
    "created_at, seen_at";

ProfileRecord ReadProfile(const SqlResult& r, size_t i) {
    ProfileRecord p;
    size_t c = 0;
    p.id = r.Int(i, c++);
    p.uuid = r.Text(i, c++);
    // device may be NULL; c is advanced after the check on both paths, so invite is read from the
    // right column either way.
    if (!r.IsNull(i, c)) p.device = r.Text(i, c);
    ++c;
    p.invite = r.Text(i, c++);
    p.nick = r.Text(i, c++);
    p.avatar = r.Text(i, c++);
    p.country = r.Text(i, c++);
    p.style = r.Text(i, c++);
    p.headgear = r.Text(i, c++);
    p.coins = r.Int(i, c++);
    p.gems = r.Int(i, c++);
    p.vehicles = r.Text(i, c++);
    p.coinDoublerValid = r.Int(i, c++);
    p.freeGift = r.Int(i, c++);
    p.giftGems = r.Int(i, c++);
    p.giftMessage = r.Text(i, c++);
    p.dailyDay = r.Int(i, c++);
    p.dailyAt = r.Int(i, c++);
    p.language = r.Text(i, c++);
    p.preferences = r.Text(i, c++);
    p.msgService = r.Text(i, c++);
    p.msgToken = r.Text(i, c++);
    p.createdAt = r.Int(i, c++);
    p.seenAt = r.Int(i, c++);
    return p;
}

constexpr const char* kRideColumns =
    "uuid, profile, world, level, vehicle, upgrades, cause, progress, completed, distance, time, coins, refueled, "
    "duel, status, created_at";

constexpr const char* kDuelColumns =
    "id, uuid, level, vehicle, upgrades, challenger, opponent, random, challenger_ride, opponent_ride, "
    "challenger_done, opponent_done, settled, created_at";

DuelRecord ReadDuel(const SqlResult& r, size_t i) {
    DuelRecord d;
    size_t c = 0;
    d.id = r.Int(i, c++);
    d.uuid = r.Text(i, c++);
    d.level = r.Text(i, c++);
    d.vehicle = r.Text(i, c++);
    d.upgrades = r.Text(i, c++);
    d.challenger = r.Int(i, c++);
    d.opponent = r.Int(i, c++);
    d.random = r.Int(i, c++) != 0;
    d.challengerRide = r.Text(i, c++);
    d.opponentRide = r.Text(i, c++);
    d.challengerDone = r.Int(i, c++) != 0;
    d.opponentDone = r.Int(i, c++) != 0;
    d.settled = r.Int(i, c++) != 0;
    d.createdAt = r.Int(i, c++);
    return d;
}

// A transaction that rolls back unless committed.
class Tx {
public:
    // Keeps only a reference, so the lease must outlive it. Callers declare the lease first:
    // locals are destroyed in reverse order, and the rollback still has its connection.
    explicit Tx(SqlConnection& c) : c_(c) { c_.Begin(); }
    // Covers early returns as well as exceptions: a method that finds its condition unmet just
    // returns and its writes are undone.
    ~Tx() {
        if (!done_) c_.Rollback();
    }
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    void Commit() {
        // done_ is set after Commit returns, so a Commit that throws still ends in a rollback.
        c_.Commit();
        done_ = true;
    }

private:
    SqlConnection& c_;
    bool done_ = false;
};

// Boards order by distance (more first), then time (less first); the scope
// decides which players' best rides take part.
std::string ScopeFilter(Repository::Scope scope) {
    // The text is appended to a WHERE clause over best_rides b. The placeholders are fixed, $2 for
    // the country and $3 for the player, so callers bind both whatever the scope.
    switch (scope) {
        case Repository::Scope::Country:
            return " AND b.profile IN (SELECT id FROM profiles WHERE country = $2)";
        case Repository::Scope::Friends:
            return " AND (b.profile = $3 OR b.profile IN (SELECT friend FROM friends WHERE profile = $3 AND deleted = 0))";
        default: return "";
    }
}
// A ride's status is decided as it is stored: it waits for its ghost when it
// belongs to a duel or beats the player's verified best of the level, else it
// is only kept. The answer is that status, or none when the uuid exists.
constexpr const char* kInsertRide =
    "INSERT INTO rides (uuid, profile, world, level, vehicle, upgrades, cause, progress, completed, distance, time, "
    "coins, refueled, duel, status, created_at) SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, "
    "CASE WHEN $14 IS NOT NULL OR NOT EXISTS (SELECT 1 FROM best_rides b WHERE b.level = $4 AND b.profile = $2 AND "
    "(b.distance > $10 OR (b.distance = $10 AND b.time <= $11))) THEN 1 ELSE 0 END, $15 WHERE 1 = 1 "
    "ON CONFLICT DO NOTHING RETURNING status";

// Turns a player's rides that still wait for a ghost (1) into suspect ones (3) once they are older
// than the cutoff.
constexpr const char* kExpireRides =
    "UPDATE rides SET status = 3 WHERE profile = $1 AND status = 1 AND created_at < $2";

// How a score row takes in a new ride (the farther ride's progress and time,
// a star or a completion once earned stays): the SET of every score upsert.
#define QX_SCORE_MERGE_SET \
    "progress = CASE WHEN excluded.distance > scores.distance THEN excluded.progress ELSE scores.progress END, " \
    "time = CASE WHEN excluded.distance > scores.distance OR (excluded.distance = scores.distance AND " \
    "excluded.time < scores.time) THEN excluded.time ELSE scores.time END, " \
    "distance = CASE WHEN excluded.distance > scores.distance THEN excluded.distance ELSE scores.distance END, " \
    "completed = CASE WHEN excluded.completed > scores.completed THEN excluded.completed ELSE scores.completed END, " \
    "star1 = CASE WHEN excluded.star1 > scores.star1 THEN excluded.star1 ELSE scores.star1 END, " \
    "star2 = CASE WHEN excluded.star2 > scores.star2 THEN excluded.star2 ELSE scores.star2 END, " \
    "star3 = CASE WHEN excluded.star3 > scores.star3 THEN excluded.star3 ELSE scores.star3 END"

// A first score is inserted as it is, a later one merged. With 500 in 40 s stored, a new 500 in 38
// s changes only the time; a new 450 in 20 s changes neither distance, time nor progress, though
// it can still add a star. The right-hand sides read the row as it was, so the order of
// assignments does not matter. seen_rank is not in the SET and survives each merge.
constexpr const char* kMergeScore =
    "INSERT INTO scores (profile, level, progress, completed, distance, time, star1, star2, star3) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (profile, level) DO UPDATE SET "
    QX_SCORE_MERGE_SET;

// The same ride write as one statement for PostgreSQL, where each statement
// is a round trip: every part after the insert runs only when the insert
// stored the ride.
constexpr const char* kRecordRidePostgres =
    "WITH ins AS (INSERT INTO rides (uuid, profile, world, level, vehicle, upgrades, cause, progress, completed, "
    "distance, time, coins, refueled, duel, status, created_at) SELECT $1::text, $2::bigint, $3::text, $4::text, "
    "$5::text, $6::text, $7::text, $8::double precision, $9::bigint, $10::bigint, $11::double precision, $12::bigint, "
    "$13::bigint, $14::text, CASE WHEN $14::text IS NOT NULL OR NOT EXISTS (SELECT 1 FROM best_rides b WHERE b.level = "
    "$4::text AND b.profile = $2::bigint AND (b.distance > $10::bigint OR (b.distance = $10::bigint AND b.time <= "
    "$11::double precision))) THEN 1 ELSE 0 END, $15::bigint ON CONFLICT DO NOTHING RETURNING status), "
    "expired AS (UPDATE rides SET status = 3 WHERE profile = $2::bigint AND status = 1 AND created_at < $16::bigint "
    "AND EXISTS (SELECT 1 FROM ins)), "
    "paid AS (UPDATE profiles SET coins = coins + $17::bigint WHERE id = $2::bigint AND $17::bigint > 0 AND "
    "EXISTS (SELECT 1 FROM ins)), "
    "booked AS (INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) SELECT $2::bigint, 'ride', "
    "$1::text, 0, 0, $17::bigint, $15::bigint FROM ins WHERE $17::bigint > 0), "
    "merged AS (INSERT INTO scores AS scores (profile, level, progress, completed, distance, time, star1, star2, star3) "
    "SELECT $2::bigint, $4::text, $18::double precision, $19::bigint, $10::bigint, $11::double precision, $20::bigint, "
    "$21::bigint, $22::bigint FROM ins ON CONFLICT (profile, level) DO UPDATE SET "
    QX_SCORE_MERGE_SET ") "
    "SELECT status FROM ins";

// A whole batch of ride writes as one PostgreSQL statement: the reports come
// as one JSON parameter. A report whose uuid exists (or appears earlier in the
// batch) changes nothing; the coins of a player's reports are paid in one
// update and the scores of one player and level merged in one row, with the
// outcome of merging them one after the other.
// Rows are locked in one order (rides by uuid, then players' scores by
// player and level), so batches of several processes that share reports or
// players wait for each other instead of deadlocking.
constexpr const char* kRecordRidesPostgres =
    "WITH input AS (SELECT * FROM json_to_recordset($1::json) AS x(n bigint, uuid text, profile bigint, world text, "
    "level text, vehicle text, upgrades text, cause text, progress double precision, completed bigint, distance "
    "bigint, seconds double precision, coins bigint, refueled bigint, duel text, created bigint, expire bigint, paid "
    "bigint, score_progress double precision, score_completed bigint, score_distance bigint, score_seconds double "
    "precision, star1 bigint, star2 bigint, star3 bigint)), "
    "ins AS (INSERT INTO rides (uuid, profile, world, level, vehicle, upgrades, cause, progress, completed, distance, "
    "time, coins, refueled, duel, status, created_at) SELECT i.uuid, i.profile, i.world, i.level, i.vehicle, "
    "i.upgrades, i.cause, i.progress, i.completed, i.distance, i.seconds, i.coins, i.refueled, i.duel, CASE WHEN "
    "i.duel IS NOT NULL OR NOT EXISTS (SELECT 1 FROM best_rides b WHERE b.level = i.level AND b.profile = i.profile "
    "AND (b.distance > i.distance OR (b.distance = i.distance AND b.time <= i.seconds))) THEN 1 ELSE 0 END, i.created "
    "FROM input i ORDER BY i.uuid, i.n ON CONFLICT DO NOTHING RETURNING uuid, profile, status), "
    "stored AS (SELECT DISTINCT ON (i.uuid) i.* FROM input i JOIN ins ON ins.uuid = i.uuid AND ins.profile = "
    "i.profile ORDER BY i.uuid, i.n), "
    "expired AS (UPDATE rides r SET status = 3 FROM (SELECT profile, max(expire) AS expire FROM stored GROUP BY "
    "profile) x WHERE r.profile = x.profile AND r.status = 1 AND r.created_at < x.expire), "
    "paid AS (UPDATE profiles p SET coins = p.coins + x.paid FROM (SELECT profile, sum(paid) AS paid FROM stored "
    "WHERE paid > 0 GROUP BY profile ORDER BY profile) x WHERE p.id = x.profile), "
    "booked AS (INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) SELECT profile, 'ride', "
    "uuid, 0, 0, paid, created FROM stored WHERE paid > 0 ORDER BY n), "
    "merged AS (INSERT INTO scores AS scores (profile, level, progress, completed, distance, time, star1, star2, star3) "
    "SELECT profile, level, (array_agg(score_progress ORDER BY score_distance DESC, n))[1], max(score_completed), "
    "max(score_distance), (array_agg(score_seconds ORDER BY score_distance DESC, score_seconds))[1], max(star1), "
    "max(star2), max(star3) FROM stored GROUP BY profile, level ORDER BY profile, level ON CONFLICT (profile, level) "
    "DO UPDATE SET "
    QX_SCORE_MERGE_SET ") "
    "SELECT uuid, profile, status FROM ins";

void MergeScoreOn(SqlConnection& c, int64_t profile, const ScoreRecord& s) {
    c.Run(kMergeScore, {profile, s.level, s.progress, Bool(s.completed), s.distance, s.time, Bool(s.star1), Bool(s.star2),
                        Bool(s.star3)});
}

// A score read from `row`, its columns from `first` on in the order
// level, progress, completed, distance, time, star1, star2, star3, seen_rank.
ScoreRecord ScoreAt(const SqlResult& r, size_t row, size_t first) {
    // Scores passes first = 0. Progress passes 3, as its rows start with gems, coins and vehicles:
    // its score takes columns 3 to 11 and the rank follows in 12.
    ScoreRecord s;
    s.level = r.Text(row, first);
    s.progress = r.Real(row, first + 1);
    s.completed = r.Int(row, first + 2) != 0;
    s.distance = r.Int(row, first + 3);
    s.time = r.Real(row, first + 4);
    s.star1 = r.Int(row, first + 5) != 0;
    s.star2 = r.Int(row, first + 6) != 0;
    s.star3 = r.Int(row, first + 7) != 0;
    s.seenRank = r.Int(row, first + 8);
    return s;
}

}  // namespace

// PostgreSQL gets a batch writer, other dialects an empty one, which makes the RideWriter go
// report by report. The first lambda keeps this, so the object must stay in place while the writer
// lives. Bindings are cached only when no other process writes the database, since a change made
// elsewhere would not clear this cache.
SqlRepository::SqlRepository(std::shared_ptr<SqlDatabase> database)
    : db_(std::move(database)),
      postgres_(db_->Dialect() == "postgres"),
      cacheBindings_(db_->SingleProcess()),
      rides_(std::make_unique<RideWriter>(
          db_, kRideBatch, [this](SqlConnection& c, RideWriter::Write& w) { WriteRide(c, w); },
          postgres_ ? RideWriter::Many([](SqlConnection& c, const std::vector<RideWriter::Write*>& w) {
              WriteRidesPostgres(c, w);
          })
                    : RideWriter::Many())) {}

SqlRepository::~SqlRepository() = default;

// Reads the binding and the level's seen rank in one query, past the cache. The left join still
// returns the profile when there is no score: seen_rank is then NULL and hasScore false. None
// means an unknown uuid.
std::optional<ProfileBinding> SqlRepository::BindingWithScore(const std::string& uuid, const std::string& level) {
    auto c = db_->Acquire();
    auto r = c->Run(
        "SELECT p.id, p.device, p.country, s.seen_rank FROM profiles p LEFT JOIN scores s ON s.profile = p.id AND "
        "s.level = $2 WHERE p.uuid = $1",
        {uuid, level});
    if (r.empty()) return std::nullopt;
    ProfileBinding b{r.Int(0, 0), uuid, std::nullopt, r.Text(0, 2)};
    if (!r.IsNull(0, 1)) b.device = r.Text(0, 1);
    b.hasScore = !r.IsNull(0, 3);
    if (b.hasScore) b.seenRank = r.Int(0, 3);
    return b;
}

// Tries the cache, then the table. The generation is read under the same lock as the failed lookup
// and compared again before storing. If it was 4 at the lookup and a SaveProfile raised it to 5
// during the read, the row may be the old one and is returned without being cached.
std::optional<ProfileBinding> SqlRepository::BindingByUuid(const std::string& uuid) {
    uint64_t generation = 0;
    if (cacheBindings_) {
        std::shared_lock lock(bindingMutex_);
        if (auto it = bindings_.find(uuid); it != bindings_.end()) return it->second;
        generation = bindingGeneration_;
    }
    std::optional<ProfileBinding> binding;
    {
        auto c = db_->Acquire();
        auto r = c->Run("SELECT id, device, country FROM profiles WHERE uuid = $1", {uuid});
        if (r.empty()) return std::nullopt;  // unknown profiles are not remembered: they may be created any time
        binding = ProfileBinding{r.Int(0, 0), uuid, std::nullopt, r.Text(0, 2)};
        if (!r.IsNull(0, 1)) binding->device = r.Text(0, 1);
    }
    if (cacheBindings_) {
        // A rebinding write that finished while the row was being read may
        // have been missed by it: then the answer is used once, not kept.
        std::unique_lock lock(bindingMutex_);
        if (generation == bindingGeneration_) {
            // Bounds the memory: at 200000 entries the whole map is emptied and fills again from
            // the table.
            if (bindings_.size() >= 200000) bindings_.clear();
            bindings_.emplace(uuid, *binding);
        }
    }
    return binding;
}

// Column names cannot be bound, so where is joined into the SQL text: pass a fixed name only, as
// the three callers below do. The value itself is bound as $1.
std::optional<ProfileRecord> SqlRepository::OneProfile(const char* where, const SqlValue& key) {
    auto c = db_->Acquire();
    auto r = c->Run(std::string("SELECT ") + kProfileColumns + " FROM profiles WHERE " + where + " = $1", {key});
    if (r.empty()) return std::nullopt;
    return ReadProfile(r, 0);
}

std::optional<ProfileRecord> SqlRepository::ProfileByUuid(const std::string& uuid) { return OneProfile("uuid", uuid); }
std::optional<ProfileRecord> SqlRepository::ProfileById(int64_t id) { return OneProfile("id", id); }
std::optional<ProfileRecord> SqlRepository::ProfileByInvite(const std::string& invite) {
    return OneProfile("invite", invite);
}

// Returns the new id, or none when the row conflicts with a unique value already stored; the
// database decides, so simultaneous creations need no check beforehand. Negative balances start at
// 0. The id and times in p are ignored: both times become now.
std::optional<int64_t> SqlRepository::CreateProfile(const ProfileRecord& p) {
    auto c = db_->Acquire();
    auto r = c->Run(
        "INSERT INTO profiles (uuid, device, invite, nick, avatar, country, style, headgear, coins, gems, vehicles, "
        "coin_doubler_valid, free_gift, gift_gems, gift_message, daily_day, daily_at, language, preferences, "
        "msg_service, msg_token, created_at, seen_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
        "$14, $15, $16, $17, $18, $19, $20, $21, $22, $23) ON CONFLICT DO NOTHING RETURNING id",
        {p.uuid, OptText(p.device), p.invite, p.nick, p.avatar, p.country, p.style, p.headgear, std::max<int64_t>(0, p.coins),
         std::max<int64_t>(0, p.gems), p.vehicles, p.coinDoublerValid, p.freeGift, p.giftGems, p.giftMessage, p.dailyDay,
         p.dailyAt, p.language, p.preferences, p.msgService, p.msgToken, Now(), Now()});
    if (r.empty()) return std::nullopt;
    return r.Int(0, 0);
}

// Leaves out coins, gems, vehicles and the gift and daily fields, which have writes of their own:
// a record read earlier would put old balances back. A missing id changes nothing and is not
// reported.
void SqlRepository::SaveProfile(const ProfileRecord& p) {
    auto c = db_->Acquire();
    c->Run(
        "UPDATE profiles SET device = $2, nick = $3, avatar = $4, country = $5, style = $6, headgear = $7, "
        "coin_doubler_valid = $8, language = $9, preferences = $10, msg_service = $11, msg_token = $12, seen_at = $13 "
        "WHERE id = $1",
        {p.id, OptText(p.device), p.nick, p.avatar, p.country, p.style, p.headgear, p.coinDoublerValid, p.language,
         p.preferences, p.msgService, p.msgToken, Now()});
    if (cacheBindings_) {
        // After the write: a binding read from before it is dropped, and one
        // being read meanwhile is not kept (the generation moved on).
        std::unique_lock lock(bindingMutex_);
        ++bindingGeneration_;
        // Without a uuid the entry to drop is unknown, so all are dropped.
        if (p.uuid.empty()) bindings_.clear();
        else bindings_.erase(p.uuid);
    }
}

// Works as a compare and swap: the row changes only if vehicles still equals the text the caller
// started from and both prices can be paid. Of two purchases based on the same text, the second
// finds other vehicles and gets false. gems and coins are prices: 30 gems are subtracted and
// booked in the ledger as -30.
bool SqlRepository::ChangeVehicles(int64_t profile, const std::string& expected, const std::string& updated,
                                   int64_t gems, int64_t coins, const std::string& kind, const std::string& item,
                                   int64_t detail) {
    auto c = db_->Acquire();
    Tx tx(*c);
    // Ownership and payment in one conditional statement.
    auto r = c->Run(
        "UPDATE profiles SET vehicles = $3, gems = gems - $4, coins = coins - $5 WHERE id = $1 AND vehicles = $2 AND "
        "gems >= $4 AND coins >= $5 RETURNING id",
        {profile, expected, updated, gems, coins});
    if (r.empty()) return false;
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
           {profile, kind, item, detail, -gems, -coins, Now()});
    tx.Commit();
    return true;
}

// daily_at serves as the version of the last claim. If two requests both read 1000 as lastAt, the
// first sets daily_at to now and the second finds no row with 1000 and gets false. now must
// therefore differ from lastAt. Whether enough time has passed is not checked here.
bool SqlRepository::ClaimDailyReward(int64_t profile, int64_t lastAt, int64_t day, int64_t now, int64_t gems,
                                     int64_t coins) {
    auto c = db_->Acquire();
    Tx tx(*c);
    auto r = c->Run(
        "UPDATE profiles SET daily_day = $3, daily_at = $4, gems = gems + $5, coins = coins + $6 WHERE id = $1 AND "
        "daily_at = $2 RETURNING id",
        {profile, lastAt, day, now, gems, coins});
    if (r.empty()) return false;
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, 'daily-reward', '', $2, "
           "$3, $4, $5)",
           {profile, day, gems, coins, now});
    tx.Commit();
    return true;
}

// The same kind of claim on free_gift: the stored time must still equal lastAt, and now takes its
// place.
bool SqlRepository::ClaimFreeGift(int64_t profile, int64_t lastAt, int64_t now, int64_t gems) {
    auto c = db_->Acquire();
    Tx tx(*c);
    auto r = c->Run("UPDATE profiles SET free_gift = $3, gems = gems + $4 WHERE id = $1 AND free_gift = $2 RETURNING id",
                    {profile, lastAt, now, gems});
    if (r.empty()) return false;
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, 'free-gift', '', 0, $2, "
           "0, $3)",
           {profile, gems, now});
    tx.Commit();
    return true;
}

// Moves a waiting gift into the balance and returns its gems, or 0. The update repeats the amount
// read as a condition: of two collectors who both read 20, one adds 20 and the other matches no
// row.
int64_t SqlRepository::TakeGift(int64_t profile) {
    auto c = db_->Acquire();
    Tx tx(*c);
    auto r = c->Run("SELECT gift_gems FROM profiles WHERE id = $1", {profile});
    int64_t gems = r.empty() ? 0 : r.Int(0, 0);
    if (gems <= 0) return 0;
    if (c->Run("UPDATE profiles SET gift_gems = 0, gift_message = '', gems = gems + $2 WHERE id = $1 AND gift_gems = $2 "
               "RETURNING id",
               {profile, gems})
            .empty())
        return 0;
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, 'gift', '', 0, $2, 0, $3)",
           {profile, gems, Now()});
    tx.Commit();
    return gems;
}

// Adds signed amounts to both balances or to neither. With 50 gems and two requests for -40, the
// first leaves 10; the second would reach 10 - 40 = -30 and is refused. False can also mean that
// the profile does not exist.
bool SqlRepository::AdjustBalance(int64_t profile, int64_t gems, int64_t coins, const std::string& kind,
                                  const std::string& item, int64_t detail) {
    auto c = db_->Acquire();
    Tx tx(*c);
    // One conditional update: concurrent spenders cannot both pass the check.
    auto r = c->Run(
        "UPDATE profiles SET gems = gems + $2, coins = coins + $3 WHERE id = $1 AND gems + $2 >= 0 AND coins + $3 >= 0 "
        "RETURNING id",
        {profile, gems, coins});
    if (r.empty()) return false;
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
           {profile, kind, item, detail, gems, coins, Now()});
    tx.Commit();
    return true;
}

// The old balance is read before it is cleared because the ledger books the loss: 120 gems and 900
// coins go in as -120 and -900. free_gift is left alone, as are rides and best rides, so board
// ranks stay.
void SqlRepository::ResetProgress(int64_t profile) {
    auto c = db_->Acquire();
    Tx tx(*c);
    auto r = c->Run("SELECT gems, coins FROM profiles WHERE id = $1", {profile});
    if (r.empty()) return;
    c->Run("UPDATE profiles SET gems = 0, coins = 0, vehicles = '{}', daily_day = 0, daily_at = 0, gift_gems = 0, "
           "gift_message = '' WHERE id = $1",
           {profile});
    c->Run("DELETE FROM scores WHERE profile = $1", {profile});
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, 'reset', '', 0, $2, $3, $4)",
           {profile, -r.Int(0, 0), -r.Int(0, 1), Now()});
    tx.Commit();
}

// The ledger rows here are written in the same transaction as the change they record, so a row
// found means that the change was committed.
bool SqlRepository::HasLedgerEntry(int64_t profile, const std::string& kind, const std::string& item) {
    auto c = db_->Acquire();
    return !c->Run("SELECT 1 FROM ledger WHERE profile = $1 AND kind = $2 AND item = $3 LIMIT 1", {profile, kind, item})
                .empty();
}

std::vector<std::string> SqlRepository::LedgerItems(int64_t profile, const std::string& kind) {
    auto c = db_->Acquire();
    auto r = c->Run("SELECT DISTINCT item FROM ledger WHERE profile = $1 AND kind = $2", {profile, kind});
    std::vector<std::string> out;
    for (size_t i = 0; i < r.size(); ++i) out.push_back(r.Text(i, 0));
    return out;
}

std::map<std::string, ScoreRecord> SqlRepository::Scores(int64_t profile, const std::string& level) {
    auto c = db_->Acquire();
    auto r = level.empty()
                 ? c->Run("SELECT level, progress, completed, distance, time, star1, star2, star3, seen_rank FROM scores "
                          "WHERE profile = $1 ORDER BY level",
                          {profile})
                 : c->Run("SELECT level, progress, completed, distance, time, star1, star2, star3, seen_rank FROM scores "
                          "WHERE profile = $1 AND level = $2",
                          {profile, level});
    std::map<std::string, ScoreRecord> out;
    for (size_t i = 0; i < r.size(); ++i) {
        ScoreRecord s = ScoreAt(r, i, 0);
        out.emplace(s.level, s);
    }
    return out;
}

void SqlRepository::MergeScore(int64_t profile, const ScoreRecord& s) {
    auto c = db_->Acquire();
    MergeScoreOn(*c, profile, s);
}

void SqlRepository::SetSeenRank(int64_t profile, const std::string& level, int64_t rank) {
    auto c = db_->Acquire();
    c->Run("UPDATE scores SET seen_rank = $3 WHERE profile = $1 AND level = $2", {profile, level, rank});
}

// Blocks until the report is committed, so w can point at the caller's objects without copying
// them. None means that the uuid was already there and nothing was paid or merged again; a failed
// write throws out of Run.
std::optional<RideStatus> SqlRepository::RecordRide(const RideRecord& r, const ScoreRecord& score, int64_t coins,
                                                    int64_t expireBefore) {
    RideWriter::Write w;
    w.ride = &r;
    w.score = &score;
    w.coins = coins;
    w.expireBefore = expireBefore;
    rides_->Run(w);
    return w.status;
}

// Called by the RideWriter inside an open transaction, possibly again for the same report after a
// rollback. It therefore begins no transaction and first clears the status.
void SqlRepository::WriteRide(SqlConnection& c, RideWriter::Write& w) {
    const RideRecord& r = *w.ride;
    const ScoreRecord& score = *w.score;
    w.status.reset();
    int64_t now = Now();
    // The SQL decides the status with IS NOT NULL, so an empty duel has to become NULL: as an
    // empty string it would make the ride wait for a ghost.
    SqlValue duel = r.duel.empty() ? SqlValue(std::monostate{}) : SqlValue(r.duel);
    if (postgres_) {
        // A row back means that the ride was stored. The final SELECT reads only ins, but
        // PostgreSQL runs the other data-modifying parts to completion anyway; each depends on
        // ins, so a repeated report expires, pays and merges nothing.
        auto res = c.Run(kRecordRidePostgres,
                         {r.uuid, r.profile, r.world, r.level, r.vehicle, r.upgrades, r.cause, r.progress,
                          Bool(r.completed), r.distance, r.time, r.coins, r.refueled, duel, now, w.expireBefore, w.coins,
                          score.progress, Bool(score.completed), Bool(score.star1), Bool(score.star2),
                          Bool(score.star3)});
        if (!res.empty()) w.status = static_cast<RideStatus>(res.Int(0, 0));
        return;
    }
    // The insert works out the status itself. Against a best of 500 in 40 s, another 500 in 40 s
    // is only kept (0), while 500 in 39 s or 501 in 60 s waits for its ghost (1). WHERE 1 = 1
    // follows SQLite's advice for an upsert fed by a SELECT, where ON could be read as a join
    // condition.
    auto res = c.Run(kInsertRide, {r.uuid, r.profile, r.world, r.level, r.vehicle, r.upgrades, r.cause, r.progress,
                                   Bool(r.completed), r.distance, r.time, r.coins, r.refueled, duel, now});
    // The uuid existed. Leaving before the payment and the merge keeps a report sent twice from
    // paying twice.
    if (res.empty()) return;
    c.Run(kExpireRides, {r.profile, w.expireBefore});
    if (w.coins > 0) {
        c.Run("UPDATE profiles SET coins = coins + $2 WHERE id = $1", {r.profile, w.coins});
        c.Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, 'ride', $2, 0, 0, "
              "$3, $4)",
              {r.profile, r.uuid, w.coins, now});
    }
    MergeScoreOn(c, r.profile, score);
    // Set last, so a status is present only when all statements went through.
    w.status = static_cast<RideStatus>(res.Int(0, 0));
}

// Sends the batch as one JSON parameter, so the SQL text is the same for 2 reports or 50. The keys
// have to match the column list in kRecordRidesPostgres: json_to_recordset fills columns by name
// and leaves those without a key NULL.
void SqlRepository::WriteRidesPostgres(SqlConnection& c, const std::vector<RideWriter::Write*>& writes) {
    int64_t now = Now();
    nlohmann::json rows = nlohmann::json::array();
    for (size_t i = 0; i < writes.size(); ++i) {
        const RideWriter::Write& w = *writes[i];
        const RideRecord& r = *w.ride;
        const ScoreRecord& s = *w.score;
        // n is the place in the batch and decides which copy of a repeated uuid comes first. Flags
        // go as 1 or 0 because their columns are bigint, and JSON null arrives as SQL NULL.
        rows.push_back({{"n", i},
                        {"uuid", r.uuid},
                        {"profile", r.profile},
                        {"world", r.world},
                        {"level", r.level},
                        {"vehicle", r.vehicle},
                        {"upgrades", r.upgrades},
                        {"cause", r.cause},
                        {"progress", r.progress},
                        {"completed", r.completed ? 1 : 0},
                        {"distance", r.distance},
                        {"seconds", r.time},
                        {"coins", r.coins},
                        {"refueled", r.refueled},
                        {"duel", r.duel.empty() ? nlohmann::json() : nlohmann::json(r.duel)},
                        {"created", now},
                        {"expire", w.expireBefore},
                        {"paid", w.coins},
                        {"score_progress", s.progress},
                        {"score_completed", s.completed ? 1 : 0},
                        {"score_distance", s.distance},
                        {"score_seconds", s.time},
                        {"star1", s.star1 ? 1 : 0},
                        {"star2", s.star2 ? 1 : 0},
                        {"star3", s.star3 ? 1 : 0}});
    }
    // A PostgreSQL statement can update a row only once, so the parts group first. Payments of 30
    // and 20 to one player become one update of 50, with two ledger rows. Reports of 300 in 20 s,
    // 500 in 45 s and 500 in 40 s on one level merge to distance 500, time 40 and the progress of
    // the second report.
    auto res = c.Run(kRecordRidesPostgres, {rows.dump()});
    for (RideWriter::Write* w : writes) w->status.reset();
    // Each stored ride goes to the first report of it (a report sent twice
    // in one batch finds it stored by its first copy).
    for (size_t k = 0; k < res.size(); ++k) {
        std::string uuid = res.Text(k, 0);
        int64_t profile = res.Int(k, 1);
        // If reports 0 and 1 share uuid and profile, the one row returned gives report 0 its
        // status and the break leaves report 1 with none. The profile is compared too, as another
        // player's report may carry the same uuid.
        for (RideWriter::Write* w : writes)
            if (!w->status && w->ride->uuid == uuid && w->ride->profile == profile) {
                w->status = static_cast<RideStatus>(res.Int(k, 2));
                break;
            }
    }
}

// The left joins give one row per score, each repeating the balance, and a single row with a NULL
// level for a player without scores. No row at all means that the profile is unknown.
std::optional<ProgressRecord> SqlRepository::Progress(int64_t profile) {
    auto c = db_->Acquire();
    // A rank is one more than the number of better rides. Without a best ride b is NULL and the
    // count would be 0, giving rank 1; the CASE returns NULL there instead.
    auto r = c->Run(
        "SELECT p.gems, p.coins, p.vehicles, s.level, s.progress, s.completed, s.distance, s.time, s.star1, s.star2, "
        "s.star3, s.seen_rank, CASE WHEN b.profile IS NULL THEN NULL ELSE (SELECT COUNT(*) FROM best_rides o WHERE "
        "o.level = b.level AND (o.distance > b.distance OR (o.distance = b.distance AND o.time < b.time))) + 1 END "
        "FROM profiles p LEFT JOIN scores s ON s.profile = p.id LEFT JOIN best_rides b ON b.level = s.level AND "
        "b.profile = p.id WHERE p.id = $1",
        {profile});
    if (r.empty()) return std::nullopt;
    ProgressRecord out;
    out.gems = r.Int(0, 0);
    out.coins = r.Int(0, 1);
    out.vehicles = r.Text(0, 2);
    for (size_t i = 0; i < r.size(); ++i) {
        if (r.IsNull(i, 3)) continue;  // no scores yet
        ScoreRecord s = ScoreAt(r, i, 3);
        // A score can exist without a best ride, since recording a ride merges the score but does
        // not touch best_rides; such a level gets no rank.
        if (!r.IsNull(i, 12)) out.ranks.emplace(s.level, r.Int(i, 12));
        out.scores.emplace(s.level, s);
    }
    return out;
}

std::optional<RideRecord> SqlRepository::RideByUuid(const std::string& uuid) {
    auto c = db_->Acquire();
    auto r = c->Run(std::string("SELECT ") + kRideColumns + " FROM rides WHERE uuid = $1", {uuid});
    if (r.empty()) return std::nullopt;
    RideRecord d;
    size_t k = 0;
    d.uuid = r.Text(0, k++);
    d.profile = r.Int(0, k++);
    d.world = r.Text(0, k++);
    d.level = r.Text(0, k++);
    d.vehicle = r.Text(0, k++);
    d.upgrades = r.Text(0, k++);
    d.cause = r.Text(0, k++);
    d.progress = r.Real(0, k++);
    d.completed = r.Int(0, k++) != 0;
    d.distance = r.Int(0, k++);
    d.time = r.Real(0, k++);
    d.coins = r.Int(0, k++);
    d.refueled = r.Int(0, k++);
    d.duel = r.Text(0, k++);
    d.status = static_cast<RideStatus>(r.Int(0, k++));
    d.createdAt = r.Int(0, k++);
    return d;
}

// Sets the status whatever it was before. best_rides is not touched: a ride that should count
// there goes through OfferBestRide.
void SqlRepository::SetRideStatus(const std::string& uuid, RideStatus status) {
    auto c = db_->Acquire();
    c->Run("UPDATE rides SET status = $2 WHERE uuid = $1", {uuid, static_cast<int64_t>(status)});
}

void SqlRepository::SaveGhost(const std::string& ride, const std::vector<uint8_t>& bytes) {
    auto c = db_->Acquire();
    c->Run("INSERT INTO ghosts (ride, data) VALUES ($1, $2) ON CONFLICT (ride) DO UPDATE SET data = excluded.data",
           {ride, SqlBlob{bytes}});
}

std::optional<std::vector<uint8_t>> SqlRepository::Ghost(const std::string& ride) {
    auto c = db_->Acquire();
    auto r = c->Run("SELECT data FROM ghosts WHERE ride = $1", {ride});
    if (r.empty()) return std::nullopt;
    return r.Bytes(0, 0);
}

// The rank counts only strictly better rides, so equal ones share it: with 700, 500 in 40 s twice
// and 300, the ranks are 1, 2, 2 and 4. RANK() in Board counts the same way, so the two agree for
// the global scope.
std::optional<BoardRow> SqlRepository::BestRide(const std::string& level, int64_t profile) {
    auto c = db_->Acquire();
    auto r = c->Run(
        "SELECT b.ride, b.vehicle, b.distance, b.time, b.progress, b.completed, p.nick, p.avatar, p.style, "
        "(SELECT COUNT(*) FROM best_rides o WHERE o.level = b.level AND (o.distance > b.distance OR "
        "(o.distance = b.distance AND o.time < b.time))) + 1 FROM best_rides b "
        "JOIN profiles p ON p.id = b.profile WHERE b.level = $1 AND b.profile = $2",
        {level, profile});
    if (r.empty()) return std::nullopt;
    BoardRow row;
    row.profile = profile;
    row.ride = r.Text(0, 0);
    row.vehicle = r.Text(0, 1);
    row.distance = r.Int(0, 2);
    row.time = r.Real(0, 3);
    row.progress = r.Real(0, 4);
    row.completed = r.Int(0, 5) != 0;
    row.nick = r.Text(0, 6);
    row.avatar = r.Text(0, 7);
    row.style = r.Text(0, 8);
    row.rank = r.Int(0, 9);
    return row;
}

// Replaces the player's row for the level only with a farther ride, or an equally far one that
// took less time; a full tie keeps the older ride. r.status is not looked at, so the caller
// decides which rides count. New rides are compared with this table to decide whether they need a
// ghost.
void SqlRepository::OfferBestRide(const RideRecord& r) {
    auto c = db_->Acquire();
    c->Run(
        "INSERT INTO best_rides (level, profile, ride, vehicle, distance, time, progress, completed) VALUES ($1, $2, $3, "
        "$4, $5, $6, $7, $8) ON CONFLICT (level, profile) DO UPDATE SET ride = excluded.ride, vehicle = excluded.vehicle, "
        "distance = excluded.distance, time = excluded.time, progress = excluded.progress, completed = excluded.completed "
        "WHERE excluded.distance > best_rides.distance OR (excluded.distance = best_rides.distance AND excluded.time < "
        "best_rides.time)",
        {r.level, r.profile, r.uuid, r.vehicle, r.distance, r.time, r.progress, Bool(r.completed)});
}

std::map<std::string, int64_t> SqlRepository::Ranks(int64_t profile) {
    auto c = db_->Acquire();
    auto r = c->Run(
        "SELECT b.level, (SELECT COUNT(*) FROM best_rides o WHERE o.level = b.level AND (o.distance > b.distance OR "
        "(o.distance = b.distance AND o.time < b.time))) + 1 FROM best_rides b WHERE b.profile = $1",
        {profile});
    std::map<std::string, int64_t> out;
    for (size_t i = 0; i < r.size(); ++i) out.emplace(r.Text(i, 0), r.Int(i, 1));
    return out;
}

// key is the country, or the player's id as text for friends. The rank is computed over the
// filtered rides before LIMIT cuts them, so it is a rank within the scope. Rides equal in distance
// and time share a rank, and the profile id gives them a steady order.
std::vector<BoardRow> SqlRepository::Board(const std::string& level, Scope scope, const std::string& key,
                                           int64_t limit) {
    auto c = db_->Acquire();
    std::string sql =
        "SELECT RANK() OVER (ORDER BY b.distance DESC, b.time ASC), b.profile, p.nick, p.avatar, b.vehicle, b.ride, "
        "b.distance, b.time, b.progress, b.completed, p.style FROM best_rides b JOIN profiles p ON p.id = b.profile "
        "WHERE b.level = $1" +
        ScopeFilter(scope) + " ORDER BY b.distance DESC, b.time ASC, b.profile LIMIT $4";
    int64_t id = scope == Scope::Friends ? std::strtoll(key.c_str(), nullptr, 10) : 0;
    // Every statement takes the same four parameters so each scope prepares once.
    std::vector<SqlValue> params{level, scope == Scope::Country ? key : std::string(), id, limit};
    // PostgreSQL cannot work out the type of a numbered parameter that the text does not mention.
    // The outer query names the ones this scope leaves unused, in comparisons of a bound value
    // with itself, which are true and filter nothing.
    if (scope == Scope::Global) sql = "SELECT * FROM (" + sql + ") t WHERE $2 = $2 AND $3 = $3";
    if (scope == Scope::Country) sql = "SELECT * FROM (" + sql + ") t WHERE $3 = $3";
    if (scope == Scope::Friends) sql = "SELECT * FROM (" + sql + ") t WHERE $2 = $2";
    auto r = c->Run(sql, params);
    std::vector<BoardRow> out;
    out.reserve(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        BoardRow row;
        row.rank = r.Int(i, 0);
        row.profile = r.Int(i, 1);
        row.nick = r.Text(i, 2);
        row.avatar = r.Text(i, 3);
        row.vehicle = r.Text(i, 4);
        row.ride = r.Text(i, 5);
        row.distance = r.Int(i, 6);
        row.time = r.Real(i, 7);
        row.progress = r.Real(i, 8);
        row.completed = r.Int(i, 9) != 0;
        row.style = r.Text(i, 10);
        out.push_back(std::move(row));
    }
    return out;
}

// Returns 0 without a best ride. With 700 and 600 ahead of an own 500, two rides are counted and
// the rank is 3; the own ride is not ahead of itself and needs no exclusion. For friends the id
// comes from profile and key is ignored, unlike in Board.
int64_t SqlRepository::ScopeRank(const std::string& level, Scope scope, const std::string& key, int64_t profile) {
    // BestRide gives its lease back before the next one is taken, so a call holds one connection
    // at a time.
    auto own = BestRide(level, profile);
    if (!own) return 0;
    if (scope == Scope::Global) return own->rank;
    auto c = db_->Acquire();
    int64_t id = scope == Scope::Friends ? profile : 0;
    std::string sql = "SELECT COUNT(*) FROM best_rides b WHERE b.level = $1" + ScopeFilter(scope) +
                      " AND (b.distance > $4 OR (b.distance = $4 AND b.time < $5))";
    if (scope == Scope::Country) sql += " AND $3 = $3";
    if (scope == Scope::Friends) sql += " AND $2 = $2";
    auto r = c->Run(sql, {level, scope == Scope::Country ? key : std::string(), id, own->distance, own->time});
    return r.Int(0, 0) + 1;
}

// A friendship is two rows, as each side has its own reward, ping, results and deleted mark; both
// are inserted or neither. Existing rows are left as they are, so adding a friend again does not
// lift a deleted mark.
void SqlRepository::AddFriendship(int64_t a, int64_t b) {
    if (a == b) return;
    auto c = db_->Acquire();
    Tx tx(*c);
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}})
        c->Run("INSERT INTO friends (profile, friend) VALUES ($1, $2) ON CONFLICT (profile, friend) DO NOTHING", {x, y});
    tx.Commit();
}

// Marks only the player's own side. The row stays, so results and reward are still there when the
// mark is lifted. False means that there is no such row.
bool SqlRepository::SetFriendDeleted(int64_t profile, int64_t friendId, bool deleted) {
    auto c = db_->Acquire();
    return !c->Run("UPDATE friends SET deleted = $3 WHERE profile = $1 AND friend = $2 RETURNING friend",
                   {profile, friendId, Bool(deleted)})
                .empty();
}

// Deleted friends are listed too, with the flag set, so a caller that wants only current ones has
// to filter.
std::vector<FriendRecord> SqlRepository::Friends(int64_t profile) {
    auto c = db_->Acquire();
    auto r = c->Run(
        "SELECT f.friend, p.invite, p.nick, p.avatar, f.deleted, f.reward, f.pinged, f.wins, f.losses FROM friends f "
        "JOIN profiles p ON p.id = f.friend WHERE f.profile = $1 ORDER BY p.nick, f.friend",
        {profile});
    std::vector<FriendRecord> out;
    for (size_t i = 0; i < r.size(); ++i) {
        FriendRecord f;
        f.friendId = r.Int(i, 0);
        f.invite = r.Text(i, 1);
        f.nick = r.Text(i, 2);
        f.avatar = r.Text(i, 3);
        f.deleted = r.Int(i, 4) != 0;
        f.reward = r.Int(i, 5);
        f.pinged = r.Int(i, 6) != 0;
        f.wins = r.Int(i, 7);
        f.losses = r.Int(i, 8);
        out.push_back(std::move(f));
    }
    return out;
}

std::optional<FriendRecord> SqlRepository::Friend(int64_t profile, int64_t friendId) {
    for (auto& f : Friends(profile))
        if (f.friendId == friendId) return f;
    return std::nullopt;
}

void SqlRepository::AddFriendReward(int64_t profile, int64_t friendId, int64_t gems) {
    auto c = db_->Acquire();
    c->Run("UPDATE friends SET reward = reward + $3 WHERE profile = $1 AND friend = $2", {profile, friendId, gems});
}

// The amount read is subtracted instead of setting 0: if 5 was read and 2 more arrive before the
// update, 5 is paid and 2 stay for the next time. Payment and ledger share the transaction, so a
// failure there puts the reward back.
int64_t SqlRepository::TakeFriendReward(int64_t profile, int64_t friendId) {
    auto c = db_->Acquire();
    Tx tx(*c);
    auto r = c->Run("SELECT reward FROM friends WHERE profile = $1 AND friend = $2", {profile, friendId});
    if (r.empty() || r.Int(0, 0) <= 0) return 0;
    // Taken only if still there: a second collector finds nothing to take.
    auto taken = c->Run("UPDATE friends SET reward = reward - $3 WHERE profile = $1 AND friend = $2 AND reward >= $3 "
                        "RETURNING friend",
                        {profile, friendId, r.Int(0, 0)});
    if (taken.empty()) return 0;
    int64_t gems = r.Int(0, 0);
    c->Run("UPDATE profiles SET gems = gems + $2 WHERE id = $1", {profile, gems});
    c->Run("INSERT INTO ledger (profile, kind, item, detail, gems, coins, created_at) VALUES ($1, 'friend-reward', $2, 0, "
           "$3, 0, $4)",
           {profile, std::to_string(friendId), gems, Now()});
    tx.Commit();
    return gems;
}

void SqlRepository::SetPinged(int64_t profile, int64_t friendId, bool pinged) {
    auto c = db_->Acquire();
    c->Run("UPDATE friends SET pinged = $3 WHERE profile = $1 AND friend = $2", {profile, friendId, Bool(pinged)});
}

// Counts for one side only: the other player needs a call with the ids swapped and the opposite
// result.
void SqlRepository::AddDuelResult(int64_t profile, int64_t friendId, bool won) {
    auto c = db_->Acquire();
    c->Run(won ? "UPDATE friends SET wins = wins + 1 WHERE profile = $1 AND friend = $2"
               : "UPDATE friends SET losses = losses + 1 WHERE profile = $1 AND friend = $2",
           {profile, friendId});
}

// An opponent of 0 is stored as NULL, the open seat that JoinRandomDuel searches for. False means
// that the row conflicted with an existing one and nothing was created.
bool SqlRepository::CreateDuel(const DuelRecord& d) {
    auto c = db_->Acquire();
    return !c->Run("INSERT INTO duels (uuid, level, vehicle, upgrades, challenger, opponent, random, created_at) VALUES "
                   "($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT DO NOTHING RETURNING id",
                   {d.uuid, d.level, d.vehicle, d.upgrades, d.challenger,
                    d.opponent ? SqlValue(d.opponent) : SqlValue(std::monostate{}), Bool(d.random), Now()})
                .empty();
}

// sql must return exactly kDuelColumns. The connection is passed in so that JoinRandomDuel can
// pick and claim on one lease.
std::optional<DuelRecord> SqlRepository::OneDuel(SqlConnection& c, const std::string& sql,
                                                 const std::vector<SqlValue>& params) {
    auto r = c.Run(sql, params);
    if (r.empty()) return std::nullopt;
    return ReadDuel(r, 0);
}

std::optional<DuelRecord> SqlRepository::DuelByUuid(const std::string& uuid) {
    auto c = db_->Acquire();
    return OneDuel(*c, std::string("SELECT ") + kDuelColumns + " FROM duels WHERE uuid = $1", {uuid});
}

// Either player may have been the challenger, so both orders are matched; of several open duels
// the newest counts.
std::optional<DuelRecord> SqlRepository::OpenDuelBetween(int64_t a, int64_t b) {
    auto c = db_->Acquire();
    return OneDuel(*c,
                   std::string("SELECT ") + kDuelColumns +
                       " FROM duels WHERE settled = 0 AND random = 0 AND ((challenger = $1 AND opponent = $2) OR "
                       "(challenger = $2 AND opponent = $1)) ORDER BY id DESC LIMIT 1",
                   {a, b});
}

std::optional<DuelRecord> SqlRepository::OpenRandomDuelOf(int64_t profile) {
    auto c = db_->Acquire();
    return OneDuel(*c,
                   std::string("SELECT ") + kDuelColumns +
                       " FROM duels WHERE settled = 0 AND random = 1 AND (challenger = $1 OR opponent = $1) "
                       "ORDER BY id DESC LIMIT 1",
                   {profile});
}

// Picks the oldest open random duel whose challenger is done and is not the player. If another
// player takes the seat between pick and claim, the update matches no row and the loop picks
// again. None means that nothing was open or that 3 claims in a row were lost.
std::optional<DuelRecord> SqlRepository::JoinRandomDuel(int64_t profile) {
    auto c = db_->Acquire();
    // The claim is one conditional update, so two joiners never share a duel.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto pick = c->Run(
            "SELECT id FROM duels WHERE random = 1 AND settled = 0 AND opponent IS NULL AND challenger <> $1 AND "
            "challenger_done = 1 ORDER BY id LIMIT 1",
            {profile});
        if (pick.empty()) return std::nullopt;
        auto d = OneDuel(*c,
                         std::string("UPDATE duels SET opponent = $1 WHERE id = $2 AND opponent IS NULL RETURNING ") +
                             kDuelColumns,
                         {profile, pick.Int(0, 0)});
        if (d) return d;
    }
    return std::nullopt;
}

// Writes all six columns, also those that did not change, so d has to hold current values in each.
// An opponent of 0 and empty rides become NULL, which keeps the seat open for JoinRandomDuel.
void SqlRepository::SaveDuel(const DuelRecord& d) {
    auto c = db_->Acquire();
    c->Run("UPDATE duels SET opponent = $2, challenger_ride = $3, opponent_ride = $4, challenger_done = $5, "
           "opponent_done = $6, settled = $7 WHERE id = $1",
           {d.id, d.opponent ? SqlValue(d.opponent) : SqlValue(std::monostate{}),
            d.challengerRide.empty() ? SqlValue(std::monostate{}) : SqlValue(d.challengerRide),
            d.opponentRide.empty() ? SqlValue(std::monostate{}) : SqlValue(d.opponentRide), Bool(d.challengerDone),
            Bool(d.opponentDone), Bool(d.settled)});
}

std::vector<std::pair<std::string, std::string>> SqlRepository::Accounts(int64_t profile) {
    auto c = db_->Acquire();
    auto r = c->Run("SELECT provider, account FROM accounts WHERE profile = $1 ORDER BY provider", {profile});
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < r.size(); ++i) out.emplace_back(r.Text(i, 0), r.Text(i, 1));
    return out;
}

// An account belongs to one profile at a time: linking it again moves it to the new profile.
void SqlRepository::LinkAccount(int64_t profile, const std::string& provider, const std::string& account) {
    auto c = db_->Acquire();
    c->Run("INSERT INTO accounts (provider, account, profile) VALUES ($1, $2, $3) ON CONFLICT (provider, account) DO "
           "UPDATE SET profile = excluded.profile",
           {provider, account, profile});
}

// False means that the row conflicted with one already stored, so a repeated event is dropped
// instead of counted twice.
bool SqlRepository::InsertEvent(const std::string& uuid, int64_t profile, const std::string& name, int64_t value,
                                const std::string& data) {
    auto c = db_->Acquire();
    return !c->Run("INSERT INTO events (uuid, profile, name, value, data, created_at) VALUES ($1, $2, $3, $4, $5, $6) "
                   "ON CONFLICT DO NOTHING RETURNING uuid",
                   {uuid, profile, name, value, data, Now()})
                .empty();
}

void SqlRepository::AddAppLink(int64_t profile, const std::string& url) {
    auto c = db_->Acquire();
    c->Run("INSERT INTO app_links (profile, url, created_at) VALUES ($1, $2, $3)", {profile, url, Now()});
}

}  // namespace qxs
