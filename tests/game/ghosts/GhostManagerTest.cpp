/*
 * Exercises the on-disk ghost cache, which keeps two files per ride named by its guid: .ghost with
 * the recording and .meta with a JSON record. loadedMetadata is the in-memory layer above the
 * records, and clearing it makes the next lookup go to the file, as in a new process. An entry's
 * age is the modification time of its .meta file, measured against a clock the tests can move by
 * days. The download fixture replaces the network with a stored callback that a test answers when
 * it chooses.
 */
#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtil.h"
#include "game/ghosts/GhostManager.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qx::GhostFile;
using qx::GhostManager;
using qx::GhostManagerImpl;
using qx::GhostMetadata;

class GhostCache : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The lambda reads `now` on each call, so a test moves the clock just by changing the
        // member.
        qe::WallClock::Set([this] { return now; });
        // Fetched after the base setup, because the manager's directory lies under the fixture's
        // cacheDir().
        manager = GhostManager::instance();
    }
    void TearDown() override {
        // The clock function captures this fixture and must be gone before the fixture is
        // destroyed.
        qe::WallClock::Set(nullptr);
        EngineFixture::TearDown();
    }

    // The parsed guid is dereferenced unchecked, so `ride` must be a well-formed guid. Distance
    // and time are the same for each record until a test changes them.
    static GhostMetadata Meta(const char* ride, const char* level = "forest01") {
        GhostMetadata m;
        m.ride = *qe::Guid::Parse(ride);
        m.level = level;
        m.url = "https://results.example/ghosts/1";
        m.personalBest = true;
        m.nick = "Ann";
        m.avatar = "a1";
        m.distance = 812;
        m.time = 61.25f;
        m.progress = 0.75f;
        m.driverStyle = "red";
        return m;
    }
    // The smallest recording the cache accepts: it has a vehicle name, which AddGhost insists on.
    static GhostFile Ghost() {
        GhostFile f;
        f.Vehicle = "kart";
        f.OriginX = 150;
        f.Add(4, 4, 0, 0);
        return f;
    }
    static void SetModified(const fs::path& p, qe::WallClock::TimePoint t) {
        // File times count from the epoch of file_clock, so they are converted to and from system
        // time here and in Modified.
        fs::last_write_time(p, std::chrono::file_clock::from_sys(t));
    }
    static qe::WallClock::TimePoint Modified(const fs::path& p) {
        return std::chrono::file_clock::to_sys(fs::last_write_time(p));
    }
    static void WriteText(const fs::path& p, const std::string& text) {
        // The cache folder may not exist yet, since the manager does not create it before it has
        // something to store.
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // Whole seconds, so file systems with coarse times keep them exactly.
    qe::WallClock::TimePoint now{std::chrono::sys_seconds{1'900'000'000s}};
    // Not owned: the component lives on its game object, and this pointer dangles once a test
    // destroys that object.
    GhostManagerImpl* manager = nullptr;
    const char* rideA = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const char* rideB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
};

TEST_F(GhostCache, StoresAndFindsAGhostByRide) {
    EXPECT_EQ(manager->directory, cacheDir() / "ghosts");
    EXPECT_EQ(manager->gameObject()->name, "GhostManagerImpl");
    EXPECT_EQ(GhostManager::instance(), manager);

    GhostMetadata meta = Meta(rideA);
    GhostFile ghost = Ghost();
    ASSERT_TRUE(GhostManager::AddGhost(meta, ghost));
    EXPECT_EQ(qe::ReadFileBytes(cacheDir() / "ghosts" / (std::string(rideA) + ".ghost")), ghost.bytes());
    fs::path metaPath = cacheDir() / "ghosts" / (std::string(rideA) + ".meta");
    ASSERT_TRUE(fs::exists(metaPath));
    // The time comes from the test clock, so the manager must stamp the file itself instead of
    // leaving the file system's own time.
    EXPECT_EQ(Modified(metaPath), now);

    EXPECT_EQ(GhostManager::GetMetadata(meta.ride), meta);
    auto loaded = GhostManager::GetGhost(meta.ride);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->bytes(), ghost.bytes());

    // A new process reads the record back from its file.
    manager->loadedMetadata.clear();
    // With the memory layer emptied, equality here means that every compared field survived the
    // trip through JSON.
    EXPECT_EQ(GhostManager::GetMetadata(meta.ride), meta);
    EXPECT_FALSE(GhostManager::GetGhost(*qe::Guid::Parse(rideB)));
}

TEST_F(GhostCache, PersonalBestIsTheLongestThenQuickestOwnRideOfTheLevel) {
    const char* rideC = "3d2c1b0a-9f8e-4d7c-8b6a-5f4e3d2c1b0a";
    EXPECT_FALSE(GhostManager::FindPersonalBest("forest01").has_value());
    GhostMetadata slow = Meta(rideA), quick = Meta(rideB), other = Meta(rideC, "forest02");
    // Both rides on forest01 have the distance 812, so the time breaks the tie: 60 beats 70.
    slow.time = 70;
    quick.time = 60;
    ASSERT_TRUE(GhostManager::AddGhost(slow, Ghost()));
    ASSERT_TRUE(GhostManager::AddGhost(quick, Ghost()));
    ASSERT_TRUE(GhostManager::AddGhost(other, Ghost()));
    auto best = GhostManager::FindPersonalBest("forest01");
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->ride, quick.ride);
    // A ride without its ghost file cannot be raced.
    fs::remove(manager->GhostPath(quick.ride));
    // The quick ride's metadata is still loaded and on disk, so the lookup has to check for the
    // ghost file on each call instead of relying on the record.
    EXPECT_EQ(GhostManager::FindPersonalBest("forest01")->ride, slow.ride);
}

// Looking for the personal best reads every entry of the cache but refreshes
// none: a week of weekly play still prunes the rides nobody races.
TEST_F(GhostCache, PersonalBestLookupLeavesTheEntriesAge) {
    GhostMetadata old = Meta(rideA), other = Meta(rideB, "forest02");
    ASSERT_TRUE(GhostManager::AddGhost(old, Ghost()));
    ASSERT_TRUE(GhostManager::AddGhost(other, Ghost()));
    manager->loadedMetadata.clear();  // a later start of the game
    const auto written = now;
    // Eight days is past the seven-day limit. If a lookup had stamped either entry, CheckCache
    // would keep it and the last two checks would fail.
    now += 8 * 24h;
    EXPECT_EQ(GhostManager::FindPersonalBest("forest01")->ride, old.ride);
    // A level without a ride is the thorough case: no record matches, so none may be passed over,
    // and still none may be touched.
    EXPECT_FALSE(GhostManager::FindPersonalBest("forest03").has_value());
    EXPECT_EQ(Modified(manager->MetadataPath(old.ride)), written);
    EXPECT_EQ(Modified(manager->MetadataPath(other.ride)), written);
    GhostManager::CheckCache();
    EXPECT_FALSE(fs::exists(manager->MetadataPath(old.ride)));
    EXPECT_FALSE(fs::exists(manager->MetadataPath(other.ride)));
}

TEST_F(GhostCache, RefusesToStoreARecordingWithoutVehicle) {
    qe::LogCapture log;
    // A default GhostFile has no vehicle name. The refusal must come before either file is
    // written, so that no half of a pair stays behind.
    EXPECT_FALSE(GhostManager::AddGhost(Meta(rideA), GhostFile()));
    EXPECT_FALSE(fs::exists(manager->GhostPath(*qe::Guid::Parse(rideA))));
    EXPECT_FALSE(fs::exists(manager->MetadataPath(*qe::Guid::Parse(rideA))));
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 1u);
}

TEST_F(GhostCache, CheckCacheRemovesStaleAndOrphanedEntries) {
    GhostManager::CheckCache();  // no folder yet: nothing to do
    ASSERT_TRUE(GhostManager::AddGhost(Meta(rideA), Ghost()));
    ASSERT_TRUE(GhostManager::AddGhost(Meta(rideB), Ghost()));
    // A valid recording under a guid that has no .meta file, so it can only be removed for the
    // missing partner and not for its content.
    fs::path orphan = manager->directory / "d3b07384-d9a0-4c5e-8f2a-1b2c3d4e5f60.ghost";
    fs::copy_file(manager->GhostPath(Meta(rideA).ride), orphan);
    WriteText(manager->directory / "x.meta.tmp", "half a write");
    // The limit is inclusive: exactly seven days old is kept, one second more is removed. Only the
    // .meta times are set, since they decide for the pair.
    SetModified(manager->MetadataPath(Meta(rideA).ride), now - 7 * 24h);
    SetModified(manager->MetadataPath(Meta(rideB).ride), now - 7 * 24h - 1s);

    GhostManager::CheckCache();
    EXPECT_TRUE(fs::exists(manager->MetadataPath(Meta(rideA).ride)));
    EXPECT_TRUE(fs::exists(manager->GhostPath(Meta(rideA).ride)));
    EXPECT_FALSE(fs::exists(manager->MetadataPath(Meta(rideB).ride)));
    EXPECT_FALSE(fs::exists(manager->GhostPath(Meta(rideB).ride)));
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_FALSE(fs::exists(manager->directory / "x.meta.tmp"));
}

TEST_F(GhostCache, FirstLookupRefreshesTheEntryAndMissesAreRemembered) {
    ASSERT_TRUE(GhostManager::AddGhost(Meta(rideA), Ghost()));
    fs::path metaPath = manager->MetadataPath(Meta(rideA).ride);
    manager->loadedMetadata.clear();
    // Twelve days pass in all, but the lookup in the middle restarts the age, so CheckCache sees
    // an entry only six days old.
    now += 6 * 24h;
    ASSERT_TRUE(GhostManager::GetMetadata(Meta(rideA).ride));
    EXPECT_EQ(Modified(metaPath), now);
    now += 6 * 24h;
    GhostManager::CheckCache();
    EXPECT_TRUE(fs::exists(metaPath));

    // A miss stays a miss for the process, even once the file appears...
    auto rideB_ = Meta(rideB).ride;
    // This puts the miss into loadedMetadata, which later lookups consult before the disk.
    EXPECT_FALSE(GhostManager::GetMetadata(rideB_));
    // A static function that writes only the file, so the remembered miss stays in place.
    ASSERT_TRUE(GhostManagerImpl::WriteMetadataFile(manager->MetadataPath(rideB_), Meta(rideB)));
    EXPECT_FALSE(GhostManager::GetMetadata(rideB_));
    // ...until the cache itself stores a record for that ride.
    ASSERT_TRUE(GhostManager::AddGhost(Meta(rideB, "beacheasy1"), Ghost()));
    ASSERT_TRUE(GhostManager::GetMetadata(rideB_));
    // The file written directly said forest01, so beacheasy1 shows that the record given to
    // AddGhost replaced both the miss and the old file's content.
    EXPECT_EQ(GhostManager::GetMetadata(rideB_)->level, "beacheasy1");
}

TEST_F(GhostCache, MetadataFileIsATypedObjectGraphDocument) {
    fs::path p = cacheDir() / "good.meta";
    ASSERT_TRUE(GhostManagerImpl::WriteMetadataFile(p, Meta(rideA)));
    // Looking at the plain JSON checks the stored layout itself. The read-back below would still
    // pass if writer and reader changed together, while files already in a cache became
    // unreadable.
    auto doc = nlohmann::json::parse(*qe::ReadFileText(p));
    EXPECT_EQ(doc["type"], "GhostMetadata");
    EXPECT_EQ(doc["value"]["ride"], rideA);
    EXPECT_EQ(doc["value"]["distance"], 812);
    EXPECT_EQ(doc["value"]["personalBest"], true);
    EXPECT_EQ(GhostManagerImpl::ReadMetadataFile(p), Meta(rideA));
}

TEST_F(GhostCache, UnreadableMetadataReadsAsNoneWithAWarning) {
    std::string good;
    {
        fs::path p = cacheDir() / "good.meta";
        ASSERT_TRUE(GhostManagerImpl::WriteMetadataFile(p, Meta(rideA)));
        good = *qe::ReadFileText(p);
    }
    // Wraps a value in the right type name, so that a case using it fails because of the value
    // alone.
    auto doc = [](const std::string& value) { return R"({"type": "GhostMetadata", "value": )" + value + "}"; };
    // A valid ride member. Cases that include it get past the ride check and fail on the one other
    // field they add.
    const std::string ride_ = std::string(R"("ride": ")") + rideA + R"(")";
    // Wrong types are refused and not converted: 1 is not a boolean, and null does not count as a
    // missing field. 3000000000 is above the 32-bit maximum of 2147483647 and must be refused, not
    // wrapped or clamped.
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),
        "[1, 2, 3]",
        "\x01\x02\xff\xfe garbage",
        R"({"value": {}})",
        doc("[1]"),
        doc(R"({"ride": "not-a-guid", "level": "forest01"})"),
        doc(R"({"level": "forest01"})"),
        doc("{" + ride_ + R"(, "distance": "far"})"),
        doc("{" + ride_ + R"(, "distance": 1e20})"),
        doc("{" + ride_ + R"(, "distance": 3000000000})"),
        doc("{" + ride_ + R"(, "personalBest": 1})"),
        doc("{" + ride_ + R"(, "nick": null})"),
        doc("{" + ride_ + R"(, "time": "soon"})"),
    };
    auto ride = Meta(rideA).ride;
    for (const auto& text : cases) {
        // A new capture for each case, so a warning logged for an earlier text cannot satisfy the
        // check.
        qe::LogCapture log;
        WriteText(manager->MetadataPath(ride), text);
        // The previous case left a remembered miss for the same ride. Without this, the file would
        // not be read again and no warning would appear.
        manager->loadedMetadata.clear();
        EXPECT_FALSE(GhostManager::GetMetadata(ride)) << text;
        EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "Failed to deserialize GhostMetadata from " +
                                                            manager->MetadataPath(ride).string()))
            << text;
    }
    // A document of another record type is not metadata either.
    WriteText(manager->MetadataPath(ride), R"({"type": "PlayerState", "value": {)" + ride_ + "}}");
    manager->loadedMetadata.clear();
    EXPECT_FALSE(GhostManager::GetMetadata(ride));

    // Fields that are missing take their defaults.
    WriteText(manager->MetadataPath(ride), doc("{" + ride_ + "}"));
    manager->loadedMetadata.clear();
    // A ride alone is enough for a record, whereas the case above with a level but no ride is
    // refused.
    auto partial = GhostManager::GetMetadata(ride);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->ride, ride);
    EXPECT_EQ(partial->distance, 0);
    EXPECT_FALSE(partial->personalBest);
}

TEST_F(GhostCache, BrokenGhostFilesAreNotGhosts) {
    ASSERT_TRUE(GhostManager::AddGhost(Meta(rideA), Ghost()));
    auto ride = Meta(rideA).ride;
    auto bytes = Ghost().bytes();
    // Ten bytes hold the magic, version and name but only the first of twelve origin bytes.
    bytes.resize(10);  // cut inside the header
    ASSERT_TRUE(qe::WriteFileAtomic(manager->GhostPath(ride), bytes));
    qe::LogCapture log;
    // The metadata is intact, so the failure comes from parsing the recording, and it is reported
    // as a warning and an empty result.
    EXPECT_FALSE(GhostManager::GetGhost(ride));
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "Cannot read ghost"));
}

// Adds a fake downloader that notes the url and keeps the completion callback, so a test can look
// at the state between request and answer.
class GhostDownloads : public GhostCache {
protected:
    void SetUp() override {
        GhostCache::SetUp();
        // Installed after the base setup, which is where `manager` gets its value. There is room
        // for one callback: a second request before Answer replaces the first.
        manager->downloadFile = [this](const std::string& url, GhostManagerImpl::DownloadCallback done) {
            requested.push_back(url);
            pending = std::move(done);
        };
    }
    // Answers the pending download with a temporary file holding `body`, or with a failure.
    void Answer(std::optional<std::vector<uint8_t>> body) {
        ASSERT_TRUE(pending);
        // Moved out and cleared before it is called, so a callback that starts another download
        // can store its own without it being wiped afterwards. A moved-from std::function has no
        // specified state, hence the explicit null.
        auto done = std::move(pending);
        pending = nullptr;
        if (!body) return done(std::nullopt);
        // The request count gives each download its own file name.
        fs::path tmp = dataDir() / ("download-" + std::to_string(requested.size()));
        ASSERT_TRUE(qe::WriteFileAtomic(tmp, *body));
        // Noted before the callback runs, because the callback moves or deletes the file.
        lastDownload = tmp;
        done(tmp);
    }
    std::vector<std::string> requested;
    GhostManagerImpl::DownloadCallback pending;
    fs::path lastDownload;
    int calls = 0;
};

TEST_F(GhostDownloads, DownloadsAnUncachedGhostAndStoresIt) {
    GhostMetadata meta = Meta(rideA);
    GhostManager::AddMetadata(meta, [this] { ++calls; });
    ASSERT_EQ(requested, std::vector<std::string>{meta.url});
    // The caller is told only when the download has been dealt with, not when it is requested.
    EXPECT_EQ(calls, 0);
    Answer(Ghost().bytes());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fs::exists(lastDownload));  // moved into the cache
    ASSERT_TRUE(GhostManager::GetGhost(meta.ride));
    EXPECT_EQ(GhostManager::GetMetadata(meta.ride), meta);

    // Already cached: the callback runs at once and nothing is written.
    fs::path metaPath = manager->MetadataPath(meta.ride);
    // Moved back an hour so that any rewrite or refresh of the file would show as a newer time.
    SetModified(metaPath, now - 1h);
    // The same ride with another level: the cached record wins, so the level stays forest01.
    GhostMetadata changed = Meta(rideA, "other");
    GhostManager::AddMetadata(changed, [this] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(requested.size(), 1u);
    EXPECT_EQ(Modified(metaPath), now - 1h);
    EXPECT_EQ(GhostManager::GetMetadata(meta.ride)->level, "forest01");

    // Metadata present but the ghost file gone: downloaded again, metadata rewritten.
    fs::remove(manager->GhostPath(meta.ride));
    // A null callback is allowed. The test needs both files of the pair to count as cached, so the
    // missing ghost alone triggers a new request.
    GhostManager::AddMetadata(changed, nullptr);
    ASSERT_EQ(requested.size(), 2u);
    Answer(Ghost().bytes());
    EXPECT_TRUE(fs::exists(manager->GhostPath(meta.ride)));
    // Checked twice: here from memory, and after the clear from the rewritten file.
    EXPECT_EQ(GhostManager::GetMetadata(meta.ride)->level, "other");
    manager->loadedMetadata.clear();
    EXPECT_EQ(GhostManager::GetMetadata(meta.ride)->level, "other");
}

TEST_F(GhostDownloads, FailedOrMissingDownloadStillCallsBack) {
    GhostMetadata meta = Meta(rideA);
    GhostManager::AddMetadata(meta, [this] { ++calls; });
    Answer(std::nullopt);
    EXPECT_EQ(calls, 1);
    // A failed download must not even create the cache folder.
    EXPECT_FALSE(fs::exists(manager->directory));

    // No server download available: the callback comes at once.
    manager->downloadFile = nullptr;
    GhostManager::AddMetadata(meta, [this] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(fs::exists(manager->directory));
}

TEST_F(GhostDownloads, DownloadAnsweredAfterTheManagerIsGoneIsCleanedUp) {
    GhostManager::AddMetadata(Meta(rideA), [this] { ++calls; });
    // The pending callback now outlives the manager. It must not use the destroyed object, yet it
    // still has to notify the caller and delete the temporary file, which nobody else would
    // remove.
    qe::DestroyImmediate(manager->gameObject());
    Answer(Ghost().bytes());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fs::exists(lastDownload));
}

}  // namespace
