/*
 * Checks how a PlayerState record is stored and restored, as a compact binary file and as JSON.
 * SmallRecord and FullRecord build the sample records; the tests pass them through Write and Read,
 * Serialize and Deserialize, or ToJson and FromJson, then compare values and often the raw bytes.
 * Damaged input, values outside the format's ranges and records over its limits are covered too,
 * as is merging a ride into a best Score. Tests that touch the disk use PlayerStateFileTest and
 * its data directory; the others stay in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "game/core/PlayerState.h"
#include "support/EngineFixture.h"

namespace {

using Score = qx::PlayerState::Score;
using Improvement = Score::Improvement;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, because the iterator is then at its end at
// once. Binary mode keeps the bytes unchanged on platforms that translate line ends.
Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Takes ints so that hex literals and characters such as 'a' can stand in one list without a
// narrowing error; the cast keeps the low 8 bits of each.
void Append(Bytes& b, std::initializer_list<int> values) {
    for (int v : values) b.push_back(static_cast<uint8_t>(v));
}
void AppendText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// Holds values whose stored bytes are easy to tell apart: install has eight different bytes, which
// shows their order, and playerId and gems are negative. Reading it back does not give an equal
// record, since 65.432 is rounded to hundredths, the missing avatar and country get defaults, and
// the gift timestamp is dropped.
qx::PlayerState SmallRecord() {
    qx::PlayerState s;
    s.guid = *qe::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    s.install = 0x0102030405060708;
    s.playerId = -2;
    s.invite = "ab";
    s.avatar = std::nullopt;
    s.country = std::nullopt;
    s.coins = 1000;
    s.gems = -1;
    s.unlockedVehicles = {"rusty"};
    s.bestScores["forest01"] = Score(1.0f, true, 1234, 65.432f, true, false, true);
    s.coinDoublerValidTimestamp = 5;
    s.lastFreeGiftTimestamp = 7;
    return s;
}

// The values here come back unchanged from a write and read, so tests can compare whole records
// with ==. That limits what may be put in: progress must be a multiple of 1/255, time a whole
// number of hundredths, upgrade levels 0 to 15 with four per unlocked vehicle, avatar and country
// two characters, and the gift timestamp -1.
qx::PlayerState FullRecord() {
    qx::PlayerState s;
    s.guid = *qe::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    s.deviceUuid = *qe::Guid::Parse("a0a1a2a3-b0b1-c0c1-d0d1-d2d3d4d5d6d7");
    s.install = 1500000000;
    s.playerId = 4242;
    s.invite = "INV42";
    // The letter æ takes two bytes in UTF-8, so this nick also tests a text whose byte count, 7,
    // differs from its letter count, 6.
    s.nick = "Drivær";
    s.avatar = "13";
    s.country = "DE";
    s.coins = 123456;
    s.gems = 78;
    s.unlockedVehicles = {"rusty", "hover", "monster"};
    s.availableUpgradeLevels = {{"rusty", {11, 2, 3, 4}}, {"hover", {5, 6, 7, 8}}, {"monster", {1, 1, 1, 1}}};
    s.equippedUpgradeLevels = {{"rusty", {10, 2, 1, 4}}, {"hover", {5, 6, 7, 8}}, {"monster", {1, 1, 1, 1}}};
    s.bestScores["intro01"] = Score(1.0f, true, 400, 30.25f, true, true, true);
    // 128/255 is what a stored byte of 128 reads back as. A rounder number such as 0.5 falls
    // between steps 127 and 128 and would come back changed.
    s.bestScores["forest01"] = Score(static_cast<float>(128 / 255.0), false, 250, 41.07f, false, true, false);
    s.bestScores["forest02"] = Score();  // unlocked, never driven
    s.coinDoublerValidTimestamp = 1700000000;
    s.lastFreeGiftTimestamp = -1;
    return s;
}

class PlayerStateFileTest : public qxtest::EngineFixture {
protected:
    std::filesystem::path file() const { return dataDir() / "player_data"; }
};

// Spells out the whole file by hand, so a change to the order, width or byte order of a field
// fails here even when reader and writer still agree with each other.
TEST_F(PlayerStateFileTest, WritesTheDocumentedByteLayout) {
    ASSERT_TRUE(SmallRecord().Write(file()));
    Bytes expected;
    AppendText(expected, "PLA");
    Append(expected, {1});
    // The first three groups of the GUID are stored with their bytes reversed, 00112233 as 33 22
    // 11 00, while the last eight bytes keep the order of the text.
    Append(expected, {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
    expected.insert(expected.end(), 16, 0);                       // empty device GUID
    Append(expected, {8, 7, 6, 5, 4, 3, 2, 1});                   // install
    Append(expected, {0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});  // playerId -2
    // An optional text is a presence byte, then a length and the bytes. An absent one is a single
    // 0, as for the nick below.
    Append(expected, {1, 2});                                     // invite present, 2 bytes
    AppendText(expected, "ab");
    Append(expected, {0});                                        // no nick
    AppendText(expected, "00XX");                                 // default avatar and country
    // 1000 is 0x3e8, stored low byte first as e8 03 00 00; -1 fills its four bytes with ff.
    Append(expected, {0xe8, 0x03, 0, 0, 0xff, 0xff, 0xff, 0xff});  // coins, gems
    Append(expected, {1, 5});
    AppendText(expected, "rusty");
    // Each level takes 4 bits, so the four available and four equipped levels fill four bytes, and
    // 0x11 is two levels of 1.
    Append(expected, {0x11, 0x11, 0x11, 0x11});                   // no upgrade entries: all level 1
    Append(expected, {1, 8});
    AppendText(expected, "forest01");
    // Progress 1.0 becomes 255, distance 1234 is d2 04 in two bytes, and time 65.432 becomes 6543
    // hundredths, 8f 19 00 00 in four. In the flag byte 0x0b, binary 1011, the clear bit of value
    // 4 belongs to star2, the one flag of the sample that is false.
    Append(expected, {0xff, 0xd2, 0x04, 0x8f, 0x19, 0, 0, 0x0b});  // 255, 1234, 6543, flags 11
    Append(expected, {5, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FileBytes(file()), expected);

    auto back = qx::PlayerState::Read(file());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->avatar, "00");
    EXPECT_EQ(back->country, "XX");
    // The file holds 7 here, yet the reader gives -1.
    EXPECT_EQ(back->lastFreeGiftTimestamp, -1);
    EXPECT_EQ(back->availableUpgradeLevels.at("rusty"), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(back->equippedUpgradeLevels.at("rusty"), (std::vector<int32_t>{1, 1, 1, 1}));
    const Score& s = back->bestScores.at("forest01");
    EXPECT_EQ(s, Score(1.0f, true, 1234, 65.43f, true, false, true));
}

TEST_F(PlayerStateFileTest, RoundTripsValuesAndBytes) {
    qx::PlayerState s = FullRecord();
    s.lastFreeGiftTimestamp = 1234;  // stored, but never applied on load
    ASSERT_TRUE(s.Write(file()));
    Bytes first = FileBytes(file());
    auto back = qx::PlayerState::Read(file());
    ASSERT_TRUE(back);
    // FullRecord has -1 as its gift timestamp, so equality shows that 1234 was dropped and the
    // rest kept.
    qx::PlayerState expected = FullRecord();
    EXPECT_EQ(*back, expected);
    ASSERT_TRUE(back->Write(file()));
    Bytes again = first;
    // The timestamp is the last field of the file, and -1 as a 64-bit number is eight bytes of ff.
    std::fill(again.end() - 8, again.end(), 0xff);  // lastFreeGiftTimestamp -1
    EXPECT_EQ(FileBytes(file()), again);
}

TEST(PlayerStateTest, EveryStoredScoreValueSurvivesRewriting) {
    // Values read back from the file are floats near a step (53 hundredths is
    // 0.52999997f); writing them again must give the same step, not one less.
    qx::PlayerState progress, times;
    for (int p = 1; p < 255; ++p) {  // 0 is exact anyway; 255 entries fit
        std::string level = "p" + std::to_string(p);
        // p - 128 runs from -127 to 126, so the two-byte distance is tested with both signs along
        // the way.
        progress.bestScores[level] = Score(static_cast<float>(p / 255.0), false, p - 128, 0.0f, false, false, false);
    }
    // Brings the map to 255 entries, the most that the one-byte count can state.
    progress.bestScores["p255"] = Score(1.0f, false, 0, 0.0f, false, false, false);
    // Mixes fractions that a float cannot hold exactly, large times and a negative one, since
    // rounding must work on both sides of zero: -0.53 has to give -53, not -52.
    for (int t : {1, 7, 29, 53, 57, 99, 6543, 99999, 1234567, -53}) {
        times.bestScores["t" + std::to_string(t)] = Score(0, false, 0, static_cast<float>(t / 100.0), false, false, false);
    }
    for (const qx::PlayerState* s : {&progress, &times}) {
        auto bytes = s->Serialize();
        ASSERT_TRUE(bytes);
        auto back = qx::PlayerState::Deserialize(*bytes, "test");
        ASSERT_TRUE(back);
        // Equal bytes show that no value moved by a step; the comparison below also shows that the
        // floats come back exactly as they were given.
        EXPECT_EQ(back->Serialize(), bytes);
        EXPECT_EQ(*back, *s);
    }
}

TEST(PlayerStateTest, CutOffOrMalformedFilesReadAsNone) {
    auto good = FullRecord().Serialize();
    ASSERT_TRUE(good);
    // Tries each shorter length, from the empty file to one byte short, so the data ends once at
    // every possible position.
    for (size_t n = 0; n < good->size(); ++n) {
        // A new capture for each length keeps the expected count at one error per failed read
        // instead of a running total.
        qe::LogCapture log;
        Bytes cut(good->begin(), good->begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(qx::PlayerState::Deserialize(cut, "cut")) << n;
        EXPECT_EQ(log.Count(qe::LogLevel::Error), 1u) << n;
    }

    // Hand-made files around one vehicle and one score.
    auto file = [](std::initializer_list<int> vehiclesAndScores, const std::string& nick = "") {
        // The fixed parts are filled in here and the caller's bytes go where the two lists belong,
        // so they must carry both counts; {0, 0} means no vehicles and no scores. A nick has to
        // stay below 128 bytes, since its length is written as a single byte.
        Bytes b;
        AppendText(b, "PLA");
        Append(b, {1});
        // Two empty GUIDs of 16 bytes, then zero for install and playerId, eight bytes each.
        b.insert(b.end(), 32 + 16, 0);
        Append(b, {0});
        if (nick.empty()) Append(b, {0});
        else {
            Append(b, {1, static_cast<int>(nick.size())});
            AppendText(b, nick);
        }
        AppendText(b, "00XX");
        b.insert(b.end(), 8, 0);
        Append(b, vehiclesAndScores);
        b.insert(b.end(), 16, 0);
        return b;
    };
    // One vehicle named a with all levels 1, then one level named l with eight zero bytes of
    // score. This file must read well first, or the failures below could come from a mistake in
    // the hand-made parts instead of the fault under test.
    const Bytes valid = file({1, 1, 'a', 0x11, 0x11, 0x11, 0x11, 1, 1, 'l', 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(qx::PlayerState::Deserialize(valid, "valid"));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes badMagic = valid;
    // Offset 0 is the first letter of the PLA mark, and offset 3, changed below, is the version
    // byte.
    badMagic[0] = 'X';
    Bytes badVersion = valid;
    badVersion[3] = 2;
    // Lengths are written in groups of seven bits, low group first, with the top bit set on each
    // byte but the last. 0x7f thus claims 127 bytes where one letter and the 16 bytes of
    // timestamps remain. In the last case c3 opens a two-byte UTF-8 character, but 28 cannot
    // continue one.
    const Case cases[] = {
        {"wrong magic", badMagic},
        {"wrong version", badVersion},
        {"vehicle listed twice",
         file({2, 1, 'a', 0x11, 0x11, 0x11, 0x11, 1, 'a', 0x11, 0x11, 0x11, 0x11, 0})},
        {"level listed twice", file({0, 2, 1, 'l', 0, 0, 0, 0, 0, 0, 0, 0, 1, 'l', 0, 0, 0, 0, 0, 0, 0, 0})},
        {"string longer than the file", file({1, 0x7f, 'a'})},
        {"length prefix of 2^32", file({1, 0xff, 0xff, 0xff, 0xff, 0x0f})},
        {"length prefix of six bytes", file({1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {"malformed UTF-8", file({0, 0}, "\xc3\x28")},
    };
    for (const Case& c : cases) {
        qe::LogCapture log;
        EXPECT_FALSE(qx::PlayerState::Deserialize(c.bytes, "bad")) << c.what;
        // The message carries the source name given to Deserialize, here "bad", which ties a log
        // line to its input.
        EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "Cannot read progress from bad")) << c.what;
    }
}

// A missing file is an ordinary result, unlike a damaged one: the read gives none and adds no log
// entry.
TEST_F(PlayerStateFileTest, MissingFileReadsAsNoneQuietly) {
    qe::LogCapture log;
    EXPECT_FALSE(qx::PlayerState::Read(file()));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(PlayerStateFileTest, ValuesTheFormatCannotHoldReadBackAsWritten) {
    struct Case {
        const char* what;
        // set changes a default record in one way, and check then sees what came back from the
        // file.
        std::function<void(qx::PlayerState&)> set;
        std::function<void(const qx::PlayerState&)> check;
    };
    // Numbers are clamped to what their fields hold: distance to a signed 16-bit number, progress
    // to 0 to 1, time to a signed 32-bit count of hundredths. 2147483647 hundredths are
    // 21474836.47, and the nearest float is 21474836, as floats of this size are 2 apart. A short
    // avatar is padded with 0 on the left and a long one cut, while a one-letter country becomes
    // XX. The cut counts characters, not bytes: ÅÖ takes four bytes in UTF-8.
    const Case cases[] = {
        {"long distance", [](auto& s) { s.bestScores["a"].Distance = 40000; },
         [](auto& s) { EXPECT_EQ(s.bestScores.at("a").Distance, 32767); }},
        {"negative distance", [](auto& s) { s.bestScores["a"].Distance = -40000; },
         [](auto& s) { EXPECT_EQ(s.bestScores.at("a").Distance, -32768); }},
        {"progress above 1", [](auto& s) { s.bestScores["a"].Progress = 1.5f; },
         [](auto& s) { EXPECT_EQ(s.bestScores.at("a").Progress, 1.0f); }},
        {"negative progress", [](auto& s) { s.bestScores["a"].Progress = -0.2f; },
         [](auto& s) { EXPECT_EQ(s.bestScores.at("a").Progress, 0.0f); }},
        {"huge time", [](auto& s) { s.bestScores["a"].Time = 1e30f; },
         [](auto& s) { EXPECT_EQ(s.bestScores.at("a").Time, 21474836.0f); }},
        {"huge negative time", [](auto& s) { s.bestScores["a"].Time = -1e30f; },
         [](auto& s) { EXPECT_EQ(s.bestScores.at("a").Time, -21474836.0f); }},
        {"one-digit avatar", [](auto& s) { s.avatar = "7"; }, [](auto& s) { EXPECT_EQ(s.avatar, "07"); }},
        {"empty avatar", [](auto& s) { s.avatar = ""; }, [](auto& s) { EXPECT_EQ(s.avatar, "00"); }},
        {"long avatar", [](auto& s) { s.avatar = "123"; }, [](auto& s) { EXPECT_EQ(s.avatar, "12"); }},
        {"one-letter country", [](auto& s) { s.country = "D"; }, [](auto& s) { EXPECT_EQ(s.country, "XX"); }},
        {"non-ASCII country", [](auto& s) { s.country = "ÅÖx"; }, [](auto& s) { EXPECT_EQ(s.country, "ÅÖ"); }},
        {"vehicle listed twice", [](auto& s) { s.unlockedVehicles = {"a", "b", "a"}; },
         [](auto& s) { EXPECT_EQ(s.unlockedVehicles, (std::vector<std::string>{"a", "b"})); }},
        {"short and odd upgrade levels", [](auto& s) {
             // Levels are stored in 4 bits, so 20 becomes 15 and -3 becomes 0. The two missing
             // levels are filled with 1, and the fifth entry of the other list is dropped.
             s.unlockedVehicles = {"a"};
             s.availableUpgradeLevels["a"] = {20, -3};
             s.equippedUpgradeLevels["a"] = {2, 3, 4, 5, 6};
         },
         [](auto& s) {
             EXPECT_EQ(s.availableUpgradeLevels.at("a"), (std::vector<int32_t>{15, 0, 1, 1}));
             EXPECT_EQ(s.equippedUpgradeLevels.at("a"), (std::vector<int32_t>{2, 3, 4, 5}));
         }},
    };
    for (const Case& c : cases) {
        qx::PlayerState s;
        c.set(s);
        ASSERT_TRUE(s.Write(file())) << c.what;
        auto back = qx::PlayerState::Read(file());
        ASSERT_TRUE(back) << c.what;
        // Names the case in failures raised inside check, whose expectations carry no message of
        // their own.
        SCOPED_TRACE(c.what);
        c.check(*back);
        // What was read back is stored again as it was read.
        auto again = back->Serialize();
        ASSERT_TRUE(again);
        // The first write already brought the value into range, so a second pass has nothing left
        // to change.
        EXPECT_EQ(*again, FileBytes(file()));
        EXPECT_EQ(qx::PlayerState::Deserialize(*again, "again"), back);
    }
}

TEST_F(PlayerStateFileTest, RecordsTooLargeForTheFormatKeepThePreviousSave) {
    ASSERT_TRUE(SmallRecord().Write(file()));
    const Bytes previous = FileBytes(file());
    qx::PlayerState vehicles, scores, badText, longNick, longNames;
    // 256 entries are one more than the one-byte count can state; the scores below break the same
    // limit.
    for (int i = 0; i < 256; ++i) vehicles.unlockedVehicles.push_back("v" + std::to_string(i));
    for (int i = 0; i < 256; ++i) scores.bestScores["l" + std::to_string(i)] = Score();
    // The bytes ff and fe do not occur in UTF-8 at all.
    badText.nick = std::string("\xff\xfe");
    // More bytes than the reader accepts: never written, so never refused on reading.
    longNick.nick = std::string(1'100'000, 'n');
    // The count of 255 is allowed here, but names of over 5000 bytes each add up to more than
    // 1,275,000 bytes, so the total size has to be checked as well.
    for (int i = 0; i < 255; ++i) longNames.bestScores[std::to_string(i) + std::string(5000, 'l')] = Score();
    for (const qx::PlayerState* s : {&vehicles, &scores, &badText, &longNick, &longNames}) {
        qe::LogCapture log;
        EXPECT_FALSE(s->Write(file()));
        EXPECT_EQ(log.Count(qe::LogLevel::Error), 1u);
        // Compared after each refusal, because a failed write must not touch the file even in
        // part.
        EXPECT_EQ(FileBytes(file()), previous);
    }
    // 255 of each still fit.
    vehicles.unlockedVehicles.pop_back();
    scores.bestScores.erase("l0");
    EXPECT_TRUE(vehicles.Write(file()));
    EXPECT_TRUE(scores.Write(file()));
    // Reads the scores record, the later of the two writes.
    ASSERT_EQ(qx::PlayerState::Read(file())->bestScores.size(), 255u);
    // The largest record that is written reads back.
    auto fixed = SmallRecord().Serialize();
    ASSERT_TRUE(fixed);
    qx::PlayerState largest = SmallRecord();
    // The record without a nick already has the presence byte, so adding one costs the length
    // prefix and the text. A length of 16384 to 2097151 needs three groups of seven bits, hence
    // the 3. A limit that moved the nick out of that range would need another number here.
    largest.nick = std::string(qx::PlayerState::MaxFileSize - fixed->size() - 3, 'n');  // 3 more length bytes
    ASSERT_TRUE(largest.Write(file()));
    EXPECT_EQ(FileBytes(file()).size(), qx::PlayerState::MaxFileSize);
    auto back = qx::PlayerState::Read(file());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nick, largest.nick);
    // A record of exactly the limit was accepted and one more byte is refused, which fixes the
    // edge from both sides.
    largest.nick->push_back('n');
    EXPECT_FALSE(largest.Serialize());
}

TEST_F(PlayerStateFileTest, WriteReplacesTheFileAndFailsCleanly) {
    ASSERT_TRUE(FullRecord().Write(file()));
    ASSERT_TRUE(SmallRecord().Write(file()));
    // 1000 is the coin count of SmallRecord; FullRecord has 123456, so the second write is the one
    // in place.
    EXPECT_EQ(qx::PlayerState::Read(file())->coins, 1000);
    // No temporary files left beside it.
    size_t files = 0;
    // The comparison adds 1 for each entry other than prefs.json, which is not counted because it
    // does not come from these writes.
    for (auto& e : std::filesystem::directory_iterator(dataDir())) files += e.path().filename() != "prefs.json";
    EXPECT_EQ(files, 1u);

    // A directory in the file's place is not overwritten.
    std::filesystem::create_directory(dataDir() / "dir");
    EXPECT_FALSE(SmallRecord().Write(dataDir() / "dir"));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir() / "dir"));
    // Reading a directory has to give none as well, without an exception escaping.
    EXPECT_FALSE(qx::PlayerState::Read(dataDir() / "dir"));
}

// Distance decides first, and time counts at equal distance, where less is better. A farther ride
// brings in its own progress, distance and time, so 120 in 30 replaces 100 in 20 although it took
// longer. Completion and stars are merged even when the result is None, so None does not mean that
// the best score is unchanged: the third case still turns completed on.
TEST(PlayerStateScoreTest, MergesARideIntoTheBestScore) {
    struct Case {
        Score best, ride;
        Improvement result;
        Score after;
    };
    // In the fourth case just the progress differs, 0.9 against 0.5, and it is not taken over
    // because neither distance nor time improved.
    const Case cases[] = {
        {Score(0.5f, false, 100, 20, false, false, false), Score(0.5f, false, 100, 19, false, false, false),
         Improvement::Time, Score(0.5f, false, 100, 19, false, false, false)},
        {Score(0.5f, false, 100, 20, false, false, false), Score(0.6f, false, 120, 30, false, false, false),
         Improvement::Distance, Score(0.6f, false, 120, 30, false, false, false)},
        {Score(0.5f, false, 100, 20, false, false, false), Score(0.4f, true, 90, 5, false, false, false),
         Improvement::None, Score(0.5f, true, 100, 20, false, false, false)},
        {Score(0.5f, false, 100, 20, false, false, false), Score(0.9f, false, 100, 20, false, false, false),
         Improvement::None, Score(0.5f, false, 100, 20, false, false, false)},
        // Stars and completion are added and never taken away.
        {Score(1, true, 100, 20, true, false, false), Score(0.1f, false, 10, 50, false, true, false),
         Improvement::None, Score(1, true, 100, 20, true, true, false)},
        {Score(1, true, 100, 20, false, false, true), Score(1, false, 100, 10, true, false, false),
         Improvement::Time, Score(1, true, 100, 10, true, false, true)},
    };
    for (const Case& c : cases) {
        // UpdateBestScore changes the score it is called on, so it works on a copy of the constant
        // case.
        Score best = c.best;
        EXPECT_EQ(best.UpdateBestScore(c.ride), c.result);
        EXPECT_EQ(best, c.after);
    }
}

TEST(PlayerStateScoreTest, DictionaryForm) {
    Score s(0.25f, true, 1234, 65.43f, true, false, true);
    // Rank and Flag are set to show that ToDictionary leaves them out: the expected object has
    // neither, and the score built from it has rank 0.
    s.Rank = 3;
    s.Flag = true;
    nlohmann::json d = s.ToDictionary();
    EXPECT_EQ(d, nlohmann::json::parse(R"({"progress":0.25,"completed":true,"distance":1234,"time":65.43,
                                           "star1":true,"star2":false,"star3":true})"));
    // Widened directly to a double, 65.43f would print as 65.43000030517578, so ToDictionary has
    // to yield the double nearest to the short decimal.
    EXPECT_EQ(d["time"].dump(), "65.43");
    Score back(d);
    EXPECT_EQ(back.Time, 65.43f);
    EXPECT_EQ(back.Rank, 0);

    struct Case {
        const char* json;
        Score expected;
        int32_t rank;
        bool flag;
    };
    // Building a Score from JSON is lenient. Fractions are cut toward zero, 250.9 to 250 and -3.7
    // to -3, and numbers that are too large stop at the limit of their type, so rank 4294967296
    // becomes 2147483647. A member of the wrong type, such as 1 for a boolean, leaves the default,
    // and a value that is not an object gives a default score.
    const Case cases[] = {
        {R"({})", Score(), 0, false},
        {R"({"progress":1,"completed":true,"distance":250.9,"time":12,"star2":true,"rank":17,"flag":true})",
         Score(1, true, 250, 12, false, true, false), 17, true},
        {R"({"distance":-3.7,"rank":4294967296})", Score(0, false, -3, 0, false, false, false), 2147483647, false},
        {R"({"progress":1e300,"time":-1e300})",
         Score(std::numeric_limits<float>::max(), false, 0, -std::numeric_limits<float>::max(), false, false, false), 0,
         false},
        {R"({"progress":"1","completed":1,"distance":"5","star1":"true","rank":null,"flag":0})", Score(), 0, false},
        {R"([1,2,3])", Score(), 0, false},
    };
    for (const Case& c : cases) {
        Score parsed(nlohmann::json::parse(c.json));
        Score expected = c.expected;
        expected.Rank = c.rank;
        expected.Flag = c.flag;
        EXPECT_EQ(parsed, expected) << c.json;
    }
    Score ranked;
    // Rank and flag are taken over, while the distance in the same object is ignored, so the ride
    // result stays as it was.
    ranked.UpdateRank(nlohmann::json{{"rank", 9}, {"flag", true}, {"distance", 100}});
    EXPECT_EQ(ranked.Rank, 9);
    EXPECT_TRUE(ranked.Flag);
    EXPECT_EQ(ranked.Distance, 0);
}

TEST(PlayerStateTest, JsonFormRoundTripsAndIsStrict) {
    qx::PlayerState s = FullRecord();
    // Covers the null form of an optional text, which FullRecord alone would not.
    s.nick = std::nullopt;
    // Going through text shows that the values survive printing and parsing, not just the JSON
    // object in memory.
    nlohmann::json j = nlohmann::json::parse(s.ToJson().dump());
    EXPECT_EQ(j["guid"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_TRUE(j["nick"].is_null());
    EXPECT_EQ(j["bestScores"]["intro01"]["time"], 30.25);
    EXPECT_FALSE(j["bestScores"]["intro01"].contains("rank"));
    auto back = qx::PlayerState::FromJson(j);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);

    struct Case {
        const char* pointer;
        nlohmann::json value;  // null removes the member
        const char* error;
    };
    // Unlike the lenient Score constructor, FromJson refuses a wrong or missing member and names
    // it in the error. 2147483648 is one above the largest signed 32-bit number, and 1.5 is
    // refused rather than cut to 1.
    const Case cases[] = {
        {"/guid", "not-a-guid", "\"guid\" should be a GUID text"},
        {"/coins", 2147483648LL, "\"coins\" should be a signed 32-bit whole number"},
        {"/coins", 1.5, "\"coins\" should be a signed 32-bit whole number"},
        {"/install", "1", "\"install\" should be a signed 64-bit whole number"},
        {"/nick", 5, "\"nick\" should be a text or null"},
        {"/unlockedVehicles", nlohmann::json::array({1}), "\"unlockedVehicles\" should be a list of texts"},
        {"/availableUpgradeLevels/rusty", "11", "should be an object of vehicle -> four upgrade levels"},
        {"/bestScores/intro01/time", "fast", "\"time\" should be a number"},
        {"/bestScores/intro01/star1", 1, "\"star1\" should be true or false"},
        {"/gems", nullptr, "missing \"gems\""},
        {"/bestScores/intro01/distance", nullptr, "missing \"distance\""},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one fault at a time is tested.
        nlohmann::json bad = j;
        nlohmann::json::json_pointer p(c.pointer);
        // erase works on the parent object, so the pointer is split into the parent's path and the
        // last key.
        if (c.value.is_null()) bad[p.parent_pointer()].erase(p.back());
        else bad[p] = c.value;
        std::string error;
        EXPECT_FALSE(qx::PlayerState::FromJson(bad, &error)) << c.pointer;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.pointer << ": " << error;
    }
    // The error argument may be left out, and a top-level value that is not an object is refused
    // too.
    EXPECT_FALSE(qx::PlayerState::FromJson(nlohmann::json::array()));
}

}  // namespace
