/*
 * Tests how ride reports are stored when many threads send them at once, on SQLite and on
 * PostgreSQL. The fixture opens a fresh database per test, applies the migrations and puts a
 * repository on top; helpers make profiles, rides and matching scores. One test sends each ride
 * twice and checks answers, coins and best scores; the other mixes in reports that must be
 * refused. Both join their threads before they read the stored result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Guid.h"
#include "server/storage/DatabaseFactory.h"
#include "server/storage/Migrations.h"
#include "server/storage/SqlRepository.h"
#include "server/storage/StorageError.h"
#include "tests/server/PostgresCluster.h"

namespace {

// The repository straight on a fresh database of either back end: ride
// reports written together share one transaction, so what each report gets
// back, and what is kept, must not depend on its neighbours.
class RideWrite : public ::testing::TestWithParam<std::string> {
protected:
    // PostgreSQL is reached by URL and leaves dir_ empty; SQLite gets a folder with a random name
    // and an empty URL. Without a PostgreSQL cluster the test is skipped, not failed.
    void SetUp() override {
        std::string url;
        if (GetParam() == "postgres") {
            auto& cluster = qxstest::PostgresCluster::Get();
            if (!cluster.ok()) GTEST_SKIP() << "PostgreSQL cluster unavailable: " << cluster.reason;
            url = cluster.NewDatabase();
            ASSERT_FALSE(url.empty()) << "cannot create a test database";
        } else {
            dir_ = std::filesystem::temp_directory_path() / ("qx-ridewrite-" + qe::Guid::NewGuid().ToString());
            std::filesystem::create_directories(dir_);
        }
        auto db = qxs::DatabaseFactory::Open(url, dir_);
        qxs::Migrations::Apply(*db);
        repo_ = std::make_unique<qxs::SqlRepository>(db);
    }
    // Also runs after a skipped set-up, when repo_ is still null. The repository goes first,
    // before the folder with its database is removed.
    void TearDown() override {
        repo_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    int64_t NewProfile() {
        qxs::ProfileRecord p;
        p.uuid = qe::Guid::NewGuid().ToString();
        p.invite = p.uuid.substr(0, 8);
        p.device = qe::Guid::NewGuid().ToString();
        return *repo_->CreateProfile(p);
    }
    static qxs::RideRecord Ride(int64_t profile, int64_t distance, double time) {
        qxs::RideRecord r;
        r.uuid = qe::Guid::NewGuid().ToString();
        r.profile = profile;
        r.level = "forest01";
        r.vehicle = "jeep";
        r.distance = distance;
        r.time = time;
        return r;
    }
    // Derives the score from the ride, so expected values can be worked out from the distance: 112
    // gives a progress of 0.112 and no star, 110 gives 0.11 and a star.
    static qxs::ScoreRecord Score(const qxs::RideRecord& r) {
        qxs::ScoreRecord s;
        s.level = r.level;
        s.distance = r.distance;
        s.time = r.time;
        s.progress = static_cast<double>(r.distance) / 1000.0;
        s.star1 = r.distance % 10 == 0;  // an earlier ride's star stays
        return s;
    }

    std::filesystem::path dir_;
    std::unique_ptr<qxs::SqlRepository> repo_;
};

TEST_P(RideWrite, ReportsAtOnceEachGetTheirOwnAnswerAndNothingIsCountedTwice) {
    constexpr int kPlayers = 8, kRides = 12;
    std::vector<int64_t> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(NewProfile());
    // One player's verified best: only reports beating it ask for a ghost.
    auto best = Ride(players[0], 100, 20.0);
    // Paid 0 coins, so the coin totals checked at the end come only from the threaded reports.
    ASSERT_TRUE(repo_->RecordRide(best, Score(best), 0, 0));
    repo_->SetRideStatus(best.uuid, qxs::RideStatus::Verified);
    repo_->OfferBestRide(best);

    // Every player reports the same rides twice from two threads at once
    // (a retried request): each ride is stored and paid once.
    std::vector<std::vector<qxs::RideRecord>> rides(kPlayers);
    // Distances run from 90 to 112 in steps of 2, on both sides of the verified 100.
    for (int p = 0; p < kPlayers; ++p)
        for (int k = 0; k < kRides; ++k) rides[p].push_back(Ride(players[p], 90 + 2 * k, 20.0));
    std::atomic<int> stored{0}, again{0}, failed{0};
    std::vector<std::thread> threads;
    for (int copy = 0; copy < 2; ++copy)
        for (int p = 0; p < kPlayers; ++p)
            threads.emplace_back([&, p] {
                for (auto& r : rides[p]) {
                    try {
                        // An empty result means the ride was already stored. Which of the two
                        // copies comes first is open, but exactly one must get a status.
                        auto status = repo_->RecordRide(r, Score(r), 3, 0);
                        if (!status) {
                            ++again;
                            continue;
                        }
                        ++stored;
                        // Player 0 has to beat 100, and at the same time of 20 a ride of exactly
                        // 100 does not. The other players have no verified best, so each of their
                        // rides asks for a ghost. No ride is verified meanwhile, so the order of
                        // arrival does not matter.
                        bool beats = p != 0 || r.distance > 100;
                        if ((*status == qxs::RideStatus::AwaitingGhost) != beats) ++failed;
                    } catch (const std::exception&) {
                        ++failed;
                    }
                }
            });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(stored, kPlayers * kRides);
    EXPECT_EQ(again, kPlayers * kRides);
    for (int p = 0; p < kPlayers; ++p) {
        auto progress = repo_->Progress(players[p]);
        ASSERT_TRUE(progress);
        // 12 rides at 3 coins make 36; paying the repeated reports too would make 72.
        EXPECT_EQ(progress->coins, 3 * kRides) << "player " << p;
        ASSERT_EQ(progress->scores.count("forest01"), 1u);
        const auto& score = progress->scores.at("forest01");
        EXPECT_EQ(score.distance, 90 + 2 * (kRides - 1));
        EXPECT_DOUBLE_EQ(score.progress, (90 + 2 * (kRides - 1)) / 1000.0);
        // The longest ride, 112, earns no star; it comes from 90, 100 or 110 and must survive
        // better scores.
        EXPECT_TRUE(score.star1);
        // Only player 0 had a best ride offered, so only that player has a rank.
        EXPECT_EQ(progress->ranks.count("forest01"), p == 0 ? 1u : 0u);
    }
}

TEST_P(RideWrite, AFailingReportFailsAloneAndTheOthersAreKept) {
    int64_t player = NewProfile();
    // Rides of a profile that does not exist break a constraint; they are
    // mixed among good ones so that they land in the same batches.
    std::vector<qxs::RideRecord> rides;
    // Every fourth ride is bad, which makes 16 of the 64.
    for (int k = 0; k < 64; ++k) rides.push_back(Ride(k % 4 == 3 ? 987654321 : player, 10 + k, 5.0));
    std::vector<int> outcome(rides.size(), -1);  // 1 stored, 0 refused
    std::vector<std::thread> threads;
    for (size_t i = 0; i < rides.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                // Each thread writes only its own element of a vector sized beforehand, so no lock
                // is needed. A 2 would mean the ride was taken for a repeat, which the check below
                // rejects as well.
                outcome[i] = repo_->RecordRide(rides[i], Score(rides[i]), 1, 0) ? 1 : 2;
            } catch (const qxs::StorageError&) {
                outcome[i] = 0;
            }
        });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < rides.size(); ++i) {
        bool bad = i % 4 == 3;
        EXPECT_EQ(outcome[i], bad ? 0 : 1) << "ride " << i;
        EXPECT_EQ(repo_->RideByUuid(rides[i].uuid).has_value(), !bad) << "ride " << i;
    }
    // One coin for each of the 48 good rides: a refused neighbour neither costs nor adds any.
    EXPECT_EQ(repo_->Progress(player)->coins, 48);
}

INSTANTIATE_TEST_SUITE_P(Backends, RideWrite, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
