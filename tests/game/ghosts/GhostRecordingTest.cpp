/*
 * Feeds poses to the recorder and records to the player, and checks that both arrive at the same
 * positions on the same steps. A record is a step count and x, y and rotation deltas, each a
 * signed byte. The recorder measures deltas from savedPosition, its own reconstruction, so what
 * one record cannot hold is left for the next. The player adds the deltas up from the file's
 * origin. BeginRecording or BeginPlayback must come first, and step numbers then rise. The last
 * test sends generated drives through both.
 */
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"

namespace {
using qx::GhostFile;
using qx::GhostPosition;
using qx::GhostVehiclePlayer;
using qx::GhostVehicleRecorder;
using Record = std::array<int8_t, 4>;
using Records = std::vector<Record>;

// Takes a copy, so reading the records does not move the read position of the recorder's own file.
Records AllRecords(GhostFile f) {
    Records out;
    while (auto r = f.Get()) out.push_back(*r);
    return out;
}

// Records `poses` (the first is the start pose) and returns the records.
Records RecordPoses(const std::vector<GhostPosition>& poses) {
    GhostVehicleRecorder rec;
    rec.vehicleIdentifier = "kart";
    rec.BeginRecording(poses.at(0));
    for (size_t i = 1; i < poses.size(); ++i) {
        // The caller advances the step count, so the first pose after the start is step 1.
        rec.frame += 1;
        rec.Record(rec.frame, poses[i]);
    }
    return AllRecords(*rec.file);
}

// Changes the global fixed step for one scope and puts the old value back even when an assertion
// leaves the test early. Without that, later tests would freeze for a different number of steps.
class FixedStep {
public:
    explicit FixedStep(float step) : saved_(qe::Time::fixedDeltaTime()) { qe::Time::SetFixedDeltaTime(step); }
    ~FixedStep() { qe::Time::SetFixedDeltaTime(saved_); }

private:
    float saved_;
};

TEST(GhostRecorder, StartsFromTheOriginAndNamesTheVehicle) {
    GhostVehicleRecorder rec;
    rec.vehicleIdentifier = "kart";
    rec.BeginRecording({-1234, 5678, 359});
    EXPECT_EQ(rec.file->Vehicle, "kart");
    EXPECT_EQ(rec.file->OriginX, -1234);
    EXPECT_EQ(rec.file->OriginY, 5678);
    EXPECT_EQ(rec.file->OriginR, 359);
    EXPECT_EQ(rec.savedFrame, 0);
}

TEST(GhostRecorder, SamplesLikeTheFormatPromises) {
    struct Case {
        const char* what;
        std::vector<GhostPosition> poses;
        Records expected;
    };
    // One start pose and 254 steps, which fill exactly two records of the maximum 127 steps.
    auto still = std::vector<GhostPosition>(255, GhostPosition{50, 60, 10});
    std::vector<GhostPosition> crawl, slowCrawl, jump, turn;
    // The change is already 2 at step 2, yet the record comes at step 4: small movements wait for
    // at least four steps.
    for (int i = 0; i <= 12; ++i) crawl.push_back({i, 0, 0});
    // Integer division: x gains 1 every four steps. At step 4 the change of 1 is too little to
    // write; at step 8 it is 2 and gives {8, 2, 0, 0}.
    for (int i = 0; i <= 16; ++i) slowCrawl.push_back({i / 4, 0, 0});
    // Four steps of 1 hundredth (one record), then a jump of 300 and standing still.
    for (int i = 0; i <= 4; ++i) jump.push_back({i, 0, 0});
    for (int i = 0; i < 8; ++i) jump.push_back({304, 0, 0});
    // A 200 degree turn in one step is taken as -160.
    turn = {{0, 0, 0}, {0, 0, 200}, {0, 0, 200}, {0, 0, 200}, {0, 0, 200}, {0, 0, 200}};
    // A delta beyond a byte is written at once, clamped to 127, without waiting for four steps.
    // The jump of 300 goes out as 127 + 127 + 46, where the rest of 46 is small enough to wait
    // again. The turn of -160 is split into -127 and -33 in the same way.
    const Case cases[] = {
        {"standing still", still, {{127, 0, 0, 0}, {127, 0, 0, 0}}},
        {"1 hundredth per step", crawl, {{4, 4, 0, 0}, {4, 4, 0, 0}, {4, 4, 0, 0}}},
        {"a quarter hundredth per step", slowCrawl, {{8, 2, 0, 0}, {8, 2, 0, 0}}},
        {"jump", jump, {{4, 4, 0, 0}, {1, 127, 0, 0}, {1, 127, 0, 0}, {4, 46, 0, 0}}},
        {"half turn", turn, {{1, 0, 0, -127}, {4, 0, 0, -33}}},
        {"too little to write", {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {0, 0, 0}}, {}},
        {"fast in y", {{0, 0, 0}, {0, -200, 0}, {0, -400, 0}}, {{1, 0, -127, 0}, {1, 0, -127, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordPoses(c.poses), c.expected) << c.what;
}

TEST(GhostRecorder, FreezeInsertsStandingStillSteps) {
    {
        FixedStep step(0.02f);
        GhostVehicleRecorder rec;
        rec.BeginRecording({});
        // 2 s / 0.02 s = 100 steps, which fit one record.
        rec.Freeze(2.0f);
        EXPECT_EQ(AllRecords(*rec.file), (Records{{100, 0, 0, 0}}));
    }
    {
        FixedStep step(0.01f);
        GhostVehicleRecorder rec;
        rec.BeginRecording({});
        // 2 s / 0.01 s = 200 steps, more than a signed byte holds, so they are split into 127 and
        // 73. The zero, negative and NaN calls that follow add nothing.
        rec.Freeze(2.0f);
        rec.Freeze(0.0f);
        rec.Freeze(-1.0f);
        rec.Freeze(NAN);
        EXPECT_EQ(AllRecords(*rec.file), (Records{{127, 0, 0, 0}, {73, 0, 0, 0}}));
    }
    {
        // The step after a freeze still spans every real step since the last record.
        GhostVehicleRecorder rec;
        rec.BeginRecording({});
        for (int i = 1; i <= 4; ++i) rec.Record(i, {i, 0, 0});
        // Step 5 is still unwritten when the freeze comes. The record at step 8 therefore counts 8
        // - 4 = 4 steps, and savedFrame leaves the frozen ones out.
        rec.Record(5, {5, 0, 0});
        rec.Freeze(2.0f);
        for (int i = 6; i <= 8; ++i) rec.Record(i, {i, 0, 0});
        EXPECT_EQ(AllRecords(*rec.file), (Records{{4, 4, 0, 0}, {100, 0, 0, 0}, {4, 4, 0, 0}}));
        EXPECT_EQ(rec.savedFrame, 8);
        // A huge freeze fills the buffer and stops.
        rec.Freeze(1e30f);
        // The number of steps for 1e30 seconds fits no integer type, so the free space in the
        // buffer has to bound the loop.
        EXPECT_EQ(rec.file->recordBytes(), static_cast<size_t>(GhostFile::capacity));
    }
}

TEST(GhostRecorder, BackwardFlipsTurnTheShortWay) {
    // Turning backwards 10 degrees per step for five full turns: every record
    // turns backwards too, and the reconstruction follows the body.
    std::vector<GhostPosition> poses;
    // FromPose brings the angles into 0..359, so the series runs 0, 350, 340 and so on. The step
    // from 0 to 350 must count as -10.
    for (int i = 0; i <= 180; ++i) poses.push_back(GhostPosition::FromPose(i * 0.05, 0.0, -10.0 * i));
    Records records = RecordPoses(poses);
    ASSERT_FALSE(records.empty());
    int64_t turned = 0;
    for (const Record& r : records) {
        EXPECT_LE(r[3], 0);
        turned += r[3];
    }
    // 180 steps of -10 degrees. 180 is a multiple of four, so the last steps are written too and
    // nothing is missing from the sum.
    EXPECT_EQ(turned, -1800);
}

GhostVehiclePlayer MakePlayer(const GhostFile& ghost) {
    GhostVehiclePlayer player;
    // The player gets its own copy, so its reading does not disturb the file passed in.
    player.file = std::make_shared<GhostFile>(ghost);
    EXPECT_TRUE(player.BeginPlayback());
    return player;
}

// What a downloaded or cached copy of the recording parses to.
GhostFile Reparsed(const GhostFile& recording) {
    GhostFile copy;
    const auto& bytes = recording.bytes();
    EXPECT_TRUE(copy.ReadBytes(bytes.data(), bytes.size()));
    return copy;
}

// Builds a file of a given version. Because bytes() writes version 3 in every case, the version
// byte at index 3 is changed afterwards and the result is parsed again.
GhostFile FileWith(int version, const Records& records, int32_t ox = 0, int32_t oy = 0, int32_t orr = 0) {
    GhostFile f;
    f.Vehicle = "kart";
    f.OriginX = ox;
    f.OriginY = oy;
    f.OriginR = orr;
    for (auto& r : records) f.Add(r[0], r[1], r[2], r[3]);
    std::vector<uint8_t> b = f.bytes();
    b[3] = static_cast<uint8_t>(version);
    GhostFile g;
    EXPECT_TRUE(g.ReadBytes(b.data(), b.size()));
    return g;
}

TEST(GhostPlayer, ShowsEachRecordAheadAndFreezesAtTheEnd) {
    GhostVehiclePlayer p = MakePlayer(FileWith(3, {{4, 40, -20, 8}}, 100, 200, 350));
    EXPECT_EQ(p.restoredPosition, glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(p.restoredRotation, 350.0f);
    // Playback goes on from the end pose of the record it has just read, at that record's speed.
    // The end is at 100 + 40 = 140 hundredths and the speed is 40 / 4 = 10 per step, so step 1
    // shows 1.4 + 0.1 = 1.5.
    const float xs[] = {1.5f, 1.6f, 1.7f, 1.8f, 1.9f};
    for (int step = 1; step <= 5; ++step) {
        bool more = p.Play(step);
        // The record covers steps 1 to 4. Step 5 finds no other, still moves once and returns
        // false.
        EXPECT_EQ(more, step < 5) << step;
        EXPECT_NEAR(p.restoredPosition.x, xs[step - 1], 1e-5f) << step;
        EXPECT_NEAR(p.restoredPosition.y, 2.0f - 0.2f - 0.05f * static_cast<float>(step), 1e-5f) << step;
        // The shown angle is not wrapped: it reaches 368 at step 5, while savedPosition stays at
        // 358.
        EXPECT_NEAR(p.restoredRotation, 358.0f + 2.0f * static_cast<float>(step), 1e-4f) << step;
    }
    EXPECT_EQ(p.savedPosition, (GhostPosition{140, 180, 358}));
    // Frozen: further steps move nothing.
    glm::vec3 at = p.restoredPosition;
    EXPECT_FALSE(p.Play(6));
    EXPECT_EQ(p.restoredPosition, at);
}

TEST(GhostPlayer, Version2FlipsTheSignOfMisreadXDeltas) {
    for (int version : {2, 3}) {
        GhostVehiclePlayer p = MakePlayer(FileWith(version, {{4, 100, 0, 0}, {4, -100, 0, 0}, {4, 20, 0, 0}}));
        EXPECT_EQ(p.version2, version == 2);
        // Records are read at steps 1, 5 and 9, and each is added to savedPosition in full when
        // read, so nine steps are enough for all three.
        for (int step = 1; step <= 9; ++step) p.Play(step);
        // Version 2: the second record plays as +100; the third is close to
        // the corrected previous one and plays as recorded.
        EXPECT_EQ(p.savedPosition.x, version == 2 ? 220 : 20) << version;
    }
}

TEST(GhostPlayer, RecordsWithoutFramesEndTheGhost) {
    GhostVehiclePlayer p = MakePlayer(FileWith(3, {{4, 8, 0, 0}, {0, 50, 0, 0}, {4, 8, 0, 0}}));
    EXPECT_TRUE(p.Play(1));
    for (int step = 2; step <= 4; ++step) EXPECT_TRUE(p.Play(step));
    // A count of zero would mean dividing the delta of 50 by no steps. Such a record ends playback
    // instead: its delta is not applied, and the record after it is not reached, so x stays at 8.
    EXPECT_FALSE(p.Play(5));
    EXPECT_EQ(p.savedPosition.x, 8);
    EXPECT_TRUE(std::isfinite(p.restoredPosition.x));

    // A player without a file refuses to start, and Play then returns false as well.
    GhostVehiclePlayer none;
    EXPECT_FALSE(none.BeginPlayback());
    EXPECT_FALSE(none.Play(1));
}

// A synthetic drive: rolling hills, speed changes, jumps, flips both ways,
// spins, standstills and refuel freezes.
struct Drive {
    std::vector<GhostPosition> poses;        // poses[0] is the start pose
    std::vector<std::pair<size_t, float>> freezes;  // after pose index, seconds
    std::vector<size_t> restEnds;            // pose indices ending a long standstill
};

// The seed fixes the sequence, so a failing seed can be run again. Segments are finished once
// begun, and the result may hold more than `steps` + 1 poses.
Drive MakeDrive(unsigned seed, int steps) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Drive d;
    double x = -30.0 + 60.0 * u(rng), y = 5.0 * u(rng), angle = 360.0 * u(rng), speed = 5.0;
    d.poses.push_back(GhostPosition::FromPose(x, y, angle));
    const double dt = 0.02;
    while (static_cast<int>(d.poses.size()) <= steps) {
        double pick = u(rng);
        int length = 20 + static_cast<int>(u(rng) * 300);
        if (pick < 0.45) {  // drive over hills
            // Targets run from -5 to 35, so the vehicle sometimes drives backwards. Speed closes 2
            // percent of the gap per step.
            double target = 40.0 * u(rng) - 5.0;
            for (int i = 0; i < length; ++i) {
                speed += (target - speed) * 0.02;
                double slope = std::sin(x * 0.07) * 25.0;
                x += speed * dt * std::cos(slope * M_PI / 180.0);
                y += speed * dt * std::sin(slope * M_PI / 180.0);
                // Set from the slope and not added up, so after a flip the angle can leap in a
                // single step.
                angle = slope + 3.0 * std::sin(i * 0.3);
                d.poses.push_back(GhostPosition::FromPose(x, y, angle));
            }
        } else if (pick < 0.6) {  // jump: teleports of up to several units
            // x shifts by -2.4 to 5.6 units. 560 hundredths exceed the 127 of one record, so
            // catching up takes several.
            x += (u(rng) - 0.3) * 8.0;
            y += (u(rng) - 0.5) * 6.0;
            d.poses.push_back(GhostPosition::FromPose(x, y, angle));
        } else if (pick < 0.8) {  // flip forwards or backwards, airborne
            // 200 to 1100 degrees per second, or 4 to 22 per step, in either direction.
            double rate = (u(rng) < 0.5 ? -1.0 : 1.0) * (200.0 + 900.0 * u(rng));
            double vy = 4.0 + 6.0 * u(rng);
            for (int i = 0; i < length; ++i) {
                angle += rate * dt;
                vy -= 9.81 * dt;
                x += speed * dt;
                y += vy * dt;
                d.poses.push_back(GhostPosition::FromPose(x, y, angle));
            }
        } else if (pick < 0.85) {  // violent spin: big angle steps
            for (int i = 0; i < 10; ++i) {
                // Steps of 150 to 250 degrees lie on both sides of a half turn, so the short way
                // round keeps changing direction.
                angle += 150.0 + 100.0 * u(rng);
                d.poses.push_back(GhostPosition::FromPose(x, y, angle));
            }
        } else {  // standstill, sometimes with a refuel
            // At least 130 steps, more than the 127 a record can span, so even an error too small
            // to be written early is recorded before the rest ends.
            int rest = 130 + static_cast<int>(u(rng) * 400);
            if (u(rng) < 0.3) d.freezes.push_back({d.poses.size() - 1, 2.0f});
            for (int i = 0; i < rest; ++i) d.poses.push_back(GhostPosition::FromPose(x, y, angle));
            d.restEnds.push_back(d.poses.size() - 1);
            speed = 0.0;
        }
    }
    return d;
}

// The % operator keeps the sign of its left operand, so -10 needs the extra turn to become 350.
// Reconstructed angles may be negative, while FromPose yields 0..359.
int64_t Mod360(int64_t r) { return ((r % 360) + 360) % 360; }

TEST(GhostRoundTrip, PlayerRebuildsExactlyWhatTheRecorderReconstructed) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Drive drive = MakeDrive(seed, 20000);
        GhostVehicleRecorder rec;
        rec.vehicleIdentifier = "kart";
        rec.BeginRecording(drive.poses[0]);

        // After every record: the recorder's reconstruction and the step the
        // player will have reached (recorded steps plus frozen ones).
        std::vector<std::pair<GhostPosition, int64_t>> expected;
        int64_t frozenSteps = 0;
        size_t nextFreeze = 0, nextRest = 0;
        for (size_t i = 1; i < drive.poses.size(); ++i) {
            rec.frame += 1;
            size_t before = rec.file->recordBytes();
            rec.Record(rec.frame, drive.poses[i]);
            // Growth of the buffer shows that a record was written. frozenSteps is added because
            // savedFrame counts only real steps, while the player counts frozen ones as well.
            if (rec.file->recordBytes() != before) expected.push_back({rec.savedPosition, rec.savedFrame + frozenSteps});
            if (nextRest < drive.restEnds.size() && drive.restEnds[nextRest] == i) {
                // A long standstill lets the reconstruction catch up exactly.
                EXPECT_EQ(rec.savedPosition.x, drive.poses[i].x) << seed << " at " << i;
                EXPECT_EQ(rec.savedPosition.y, drive.poses[i].y) << seed << " at " << i;
                EXPECT_EQ(Mod360(rec.savedPosition.r), drive.poses[i].r) << seed << " at " << i;
                ++nextRest;
            }
            // Runs after Record for the same pose, so the freeze stands in the file behind any
            // record written at that step.
            while (nextFreeze < drive.freezes.size() && drive.freezes[nextFreeze].first == i) {
                size_t b = rec.file->recordBytes();
                rec.Freeze(drive.freezes[nextFreeze].second);
                ASSERT_EQ(rec.file->recordBytes(), b + 4);  // 2 s at 0.02 s per step: one record of 100
                frozenSteps += 100;
                expected.push_back({rec.savedPosition, rec.savedFrame + frozenSteps});
                ++nextFreeze;
            }
        }
        // A full buffer would drop records and make the comparison below meaningless.
        ASSERT_LT(rec.file->recordBytes(), static_cast<size_t>(GhostFile::capacity));
        // Steps since the last record stay unwritten, but never more than one record could span.
        EXPECT_LE(rec.frame - rec.savedFrame, 127);

        // Going through bytes and back brings the file format into the comparison, not just the
        // objects in memory.
        GhostVehiclePlayer player = MakePlayer(Reparsed(*rec.file));
        std::vector<std::pair<GhostPosition, int64_t>> played;
        int64_t lastFrame = 0;
        // The bound only stops a player that would never report the end.
        for (int64_t step = 1; step < 10'000'000; ++step) {
            bool more = player.Play(step);
            // savedFrame changes when the player takes in a record, so each one is noted once,
            // with its end pose and end step, in the same form as `expected`.
            if (player.savedFrame != lastFrame) {
                played.push_back({player.savedPosition, player.savedFrame});
                lastFrame = player.savedFrame;
            }
            ASSERT_TRUE(std::isfinite(player.restoredPosition.x) && std::isfinite(player.restoredRotation));
            if (!more) break;
        }
        // Checked first, since the loop below indexes both lists by the same position.
        ASSERT_EQ(played.size(), expected.size()) << seed;
        for (size_t i = 0; i < played.size(); ++i) {
            ASSERT_EQ(played[i].first, expected[i].first) << "seed " << seed << " record " << i;
            ASSERT_EQ(played[i].second, expected[i].second) << "seed " << seed << " record " << i;
        }
        // The frozen ghost ends where the recorder's reconstruction ended.
        EXPECT_EQ(player.savedPosition, rec.savedPosition);
    }
}

}  // namespace
