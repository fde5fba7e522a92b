/*
 * Feeds the old save format, a .NET binary object stream, through the three stages that turn it
 * into current player state: NrbfReader parses bytes into an object graph, PlayerData picks its
 * members out of that graph, and PlayerState converts the old record. Valid input comes from a
 * ready-made save; broken input is assembled record by record with the stream builder. Whatever
 * stage refuses a stream, the result must be empty and the error must say why. The file tests run
 * the same path through Utility, where a refusal becomes a logged warning.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "game/core/NrbfReader.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "support/EngineFixture.h"
#include "support/OldSaveStream.h"

namespace {

using B = qxtest::NrbfStreamBuilder;
using Bytes = std::vector<uint8_t>;

// Joins parsing and member extraction. Either stage may refuse, and both write to the same error
// string, so the tests below need not know which one did. The graph lives only for this call; the
// PlayerData is returned by value.
std::optional<qx::PlayerData> Convert(const Bytes& bytes, std::string* error = nullptr) {
    auto graph = qx::NrbfReader::Parse(bytes, error);
    if (!graph) return std::nullopt;
    return qx::PlayerData::FromNrbf(*graph, error);
}

TEST(NrbfReaderTest, ReadsAnOldSaveWithListsAndDictionaries) {
    std::string error;
    auto old = Convert(qxtest::OldSaveStream(), &error);
    // The checks below dereference the result, so a failed conversion has to stop the test here
    // and show its message.
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->guid.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(old->deviceUuid.ToString(), "a0a1a2a3-b0b1-c0c1-d0d1-d2d3d4d5d6d7");
    EXPECT_EQ(old->install, 1500000000);
    EXPECT_EQ(old->playerId, 4242);
    EXPECT_EQ(old->invite, "INV42");
    // A null string in the stream stays distinct from an empty one.
    EXPECT_EQ(old->nick, std::nullopt);
    EXPECT_EQ(old->avatar, "07");
    EXPECT_EQ(old->country, "DE");
    EXPECT_EQ(old->coins, 1200);
    EXPECT_EQ(old->jams, 35);
    EXPECT_EQ(old->unlockedWorlds, (std::vector<std::string>{"forest"}));
    EXPECT_EQ(old->unlockedVehicles, (std::vector<std::string>{"rusty", "hover"}));
    EXPECT_EQ(old->equippedUpgradeLevels, (std::map<std::string, std::vector<int32_t>>{{"rusty", {3, 1, 12, 2}}}));
    EXPECT_EQ(old->availableUpgradeLevels,
              (std::map<std::string, std::vector<int32_t>>{{"rusty", {5, 4, 14, 2}}, {"hover", {1, 1, 1, 1}}}));
    // These three dictionaries come out empty rather than making the conversion fail.
    EXPECT_TRUE(old->bestDistances.empty());
    EXPECT_TRUE(old->temperatures.empty());
    EXPECT_TRUE(old->totalDistances.empty());
    ASSERT_EQ(old->bestScores.size(), 2u);
    const auto& s = old->bestScores.at("forest01");
    EXPECT_EQ(s.Progress, 1.0f);
    EXPECT_TRUE(s.Completed);
    EXPECT_EQ(s.Distance, 1234);
    EXPECT_EQ(s.Time, 65.432f);
    EXPECT_EQ(s.Rank, 7);
    EXPECT_TRUE(s.Flag);
    EXPECT_EQ(old->bestScores.at("forest02").Distance, 300);
    EXPECT_EQ(old->coinDoublerValidTimestamp, 1700000000);
    EXPECT_EQ(old->lastFreeGiftTimestamp, 1600000000);
    EXPECT_EQ(old->lastDailyGiftTimestamp, 1650000000);
    EXPECT_TRUE(old->ratedGame);
    EXPECT_EQ(old->lastRatedVersion, "1.4.2");
}

TEST(NrbfReaderTest, ConvertsTheOldRecord) {
    auto old = Convert(qxtest::OldSaveStream());
    ASSERT_TRUE(old);
    qx::PlayerState s(*old);
    EXPECT_EQ(s.guid, old->guid);
    EXPECT_EQ(s.deviceUuid, old->deviceUuid);
    EXPECT_EQ(s.install, 1500000000);
    EXPECT_EQ(s.playerId, 4242);
    EXPECT_EQ(s.invite, "INV42");
    EXPECT_EQ(s.avatar, "07");
    EXPECT_EQ(s.country, "DE");
    EXPECT_EQ(s.coins, 1200);
    // The old jams balance becomes the new gems balance.
    EXPECT_EQ(s.gems, 35);
    EXPECT_EQ(s.unlockedVehicles, (std::vector<std::string>{"rusty", "hover"}));
    // Levels above the highest upgrade level are limited to it.
    EXPECT_EQ(s.equippedUpgradeLevels.at("rusty"), (std::vector<int32_t>{3, 1, 11, 2}));
    EXPECT_EQ(s.availableUpgradeLevels.at("rusty"), (std::vector<int32_t>{5, 4, 11, 2}));
    EXPECT_EQ(s.availableUpgradeLevels.at("hover"), (std::vector<int32_t>{1, 1, 1, 1}));
    // Scores keep progress, completion, distance and time; no stars, rank or flag.
    EXPECT_EQ(s.bestScores.at("forest01"), qx::PlayerState::Score(1.0f, true, 1234, 65.432f, false, false, false));
    EXPECT_EQ(s.bestScores.at("forest02"), qx::PlayerState::Score(0.5f, false, 300, 20.5f, false, false, false));
    EXPECT_EQ(s.coinDoublerValidTimestamp, 1700000000);
    // This timestamp is not carried over: the old record holds 1600000000, yet the new state
    // starts at -1.
    EXPECT_EQ(s.lastFreeGiftTimestamp, -1);
}

class OldSaveFileTest : public qxtest::EngineFixture {
protected:
    // Writes the bytes into the fixture's data folder, replacing a file of the same name. The
    // temporary stream is closed at the end of the statement, so the file is complete before its
    // path is returned.
    std::filesystem::path Put(const std::string& name, const Bytes& bytes) {
        auto path = dataDir() / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(OldSaveFileTest, ReadsThroughUtilityAndWarnsOnACutOffFile) {
    const Bytes full = qxtest::OldSaveStream();
    Put("data", full);
    // ReadData takes a bare name within the data folder, while ReadFile below takes the full path,
    // which the warning then quotes.
    auto old = qx::Utility::ReadData<qx::PlayerData>("data");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->coins, 1200);

    // Cut off anywhere after the first byte: none, with the documented warning.
    for (size_t n = 1; n < full.size(); n += 7) {
        // Cuts fall at 1, 8, 15 bytes and so on, which lands them inside records as well as
        // between them. Each pass overwrites the same file.
        auto path = Put("data", Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        // A new capture for each cut, so a warning from an earlier pass cannot satisfy the check.
        qe::LogCapture log;
        EXPECT_FALSE(qx::Utility::ReadFile<qx::PlayerData>(path)) << n;
        EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "Failed to deserialize PlayerData from " + path.string())) << n;
    }
    EXPECT_FALSE(qx::Utility::ReadData<qx::PlayerData>("absent"));
}

// A stream around one PlayerData root whose members are given by `members`
// and `values`, followed by `after` (top-level records).
Bytes Stream(const std::vector<B::Member>& members, const std::function<void(B&)>& values,
             const std::function<void(B&)>& after = {}) {
    // The root is object 1 and its class refers to library 2, so callers must choose other object
    // ids. Member values follow the class record with no names between them, so the values
    // callback has to write one for each member, in the declared order. Objects that those values
    // only refer to go in the after callback, which must run before the end record.
    B b;
    b.Header(1);
    b.Library(2, "Assembly-CSharp");
    b.ClassWithTypes(1, "PlayerData", members, 2);
    values(b);
    if (after) after(b);
    b.End();
    return b.bytes;
}

// Each case breaks one rule in an otherwise plausible stream and names a fragment of the error
// expected. Matching the fragment matters: a mistake in building the stream would also be refused,
// but with a different message.
TEST(NrbfReaderTest, RefusesHostileStreams) {
    const std::string list = "System.Collections.Generic.List`1[[System.String]]";
    const std::string map = "System.Collections.Generic.Dictionary`2[[System.String],[System.Int32]]";
    const std::string pair = "System.Collections.Generic.KeyValuePair`2[[System.String],[System.Int32]]";
    // Builds a dictionary as .NET stores it: object 10 refers to array 11, which holds one key and
    // value pair for each key. Pairs are numbered from 20 and key strings from 40, so up to 20
    // keys fit before the ids collide. Each value is 5, since only the keys matter.
    auto mapWithKeys = [&](std::vector<std::string> keys) {
        return Stream({B::Sys("bestDistances", map)}, [](B& b) { b.Reference(10); },
                      [&](B& b) {
                          b.ClassWithTypes(10, map, {B::Prim("Version", B::Int32), B::Sys("KeyValuePairs", pair + "[]")});
                          b.I32(1);
                          b.Reference(11);
                          b.ClassArray(11, static_cast<int32_t>(keys.size()), pair);
                          for (size_t i = 0; i < keys.size(); ++i) {
                              // The first pair spells out its class; later ones reuse that layout
                              // by naming object 20 and carry only their own id and values.
                              if (i == 0) b.ClassWithTypes(20, pair, {B::Str("key"), B::Prim("value", B::Int32)});
                              else b.ClassWithId(20 + static_cast<int32_t>(i), 20);
                              b.ObjectString(40 + static_cast<int32_t>(i), keys[i]);
                              b.I32(5);
                          }
                      });
    };
    // The same builder with distinct keys must convert. This shows that the refusal of "a", "a"
    // below is due to the repeated key and not to a badly built stream.
    ASSERT_TRUE(Convert(mapWithKeys({"a", "b"})));

    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"duplicate dictionary key", mapWithKeys({"a", "a"}), "holds the key \"a\" twice"});
    cases.push_back({"huge primitive array",
                     Stream({B::Sys("coins", "System.Int32[]")}, [](B& b) { b.Reference(10); },
                            [](B& b) {
                                // Written by hand to give the array a false length: object 10
                                // claims 2147483647 Int32 values, and only the end record follows.
                                b.U8(15);
                                b.I32(10);
                                b.I32(0x7fffffff);
                                b.U8(B::Int32);
                            }),
                     "too many values"});
    cases.push_back({"huge string length",
                     Stream({B::Str("nick")}, [](B& b) {
                         // A string object with id 5 whose length is in the 7-bit form: four 0xff
                         // bytes give 28 set bits and 0x07 adds three more, which makes
                         // 0x7fffffff. No characters follow.
                         b.U8(6);
                         b.I32(5);
                         b.U8(0xff);
                         b.U8(0xff);
                         b.U8(0xff);
                         b.U8(0xff);
                         b.U8(0x07);
                     }),
                     "beyond the end"});
    cases.push_back({"deep nesting", Stream({B::Sys("nick", "X")}, [](B& b) {
                         // Each object is written inline as the "next" member of the one before,
                         // which puts the last one 100 levels down. The ids 10 to 109 are all
                         // different, so depth is the only thing wrong.
                         for (int i = 0; i < 100; ++i) b.ClassWithTypes(10 + i, "X", {B::Sys("next", "X")});
                         b.Null();
                     }),
                     "nested too deeply"});
    // No record defines object 99, and the message has to name the missing id.
    cases.push_back({"reference to nothing", Stream({B::Str("nick")}, [](B& b) { b.Reference(99); }),
                     "undefined object 99"});
    // Both strings are complete records, but a later reference to 5 could mean either of them.
    cases.push_back({"id used twice", Stream({B::Str("nick"), B::Str("avatar")}, [](B& b) {
                         b.ObjectString(5, "a");
                         b.ObjectString(5, "b");
                     }),
                     "used twice"});
    // A run stands for several nulls in consecutive array elements; here it stands where a single
    // member value belongs.
    cases.push_back({"null run outside an array", Stream({B::Str("nick")}, [](B& b) { b.Nulls256(3); }),
                     "null run outside an array"});
    cases.push_back({"list larger than its items", Stream({B::Sys("unlockedVehicles", list)}, [](B& b) { b.Reference(10); },
                                                          [&](B& b) {
                                                              // The list claims five entries through _size, but
                                                              // its backing array 11 holds only one. Trusting
                                                              // _size would read beyond the array.
                                                              b.ClassWithTypes(10, list,
                                                                               {{"_items", B::StringArray, 0, {}, 0},
                                                                                B::Prim("_size", B::Int32)});
                                                              b.Reference(11);
                                                              b.I32(5);
                                                              b.StringArrayRecord(11, 1);
                                                              b.ObjectString(12, "rusty");
                                                          }),
                     "bad size"});
    cases.push_back({"a list that is itself", Stream({B::Sys("unlockedVehicles", list)}, [](B& b) { b.Reference(10); },
                                                     [&](B& b) {
                                                         // The _items member points back to list 10 itself.
                                                         // The reference resolves, so the refusal has to come
                                                         // from checking what kind of object it leads to.
                                                         b.ClassWithTypes(10, list, {B::Sys("_items", list), B::Prim("_size", B::Int32)});
                                                         b.Reference(10);
                                                         b.I32(1);
                                                     }),
                     "is not an array"});
    // The stream itself is well formed; only the type of the member's value does not suit coins.
    cases.push_back({"a text where a number belongs", Stream({B::Str("coins")}, [](B& b) { b.ObjectString(5, "many"); }),
                     "coins is not a whole number"});
    // Built without Stream, which fixes the root class to PlayerData. The lambda is called on the
    // spot to give the case its bytes.
    cases.push_back({"root of another type", [] {
                         B b;
                         b.Header(1);
                         b.ClassWithTypes(1, "System.Version", {B::Prim("_Major", B::Int32)});
                         b.I32(1);
                         b.End();
                         return b.bytes;
                     }(),
                     "not a PlayerData"});
    // The end record is a single byte, so dropping the last byte leaves the whole object intact.
    // The reader must still insist on the end instead of accepting a stream that merely ran out.
    cases.push_back({"no message end", [] {
                         Bytes b = Stream({B::Prim("coins", B::Int32)}, [](B& s) { s.I32(3); });
                         b.pop_back();
                         return b;
                     }(),
                     "beyond the end"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Convert(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(NrbfReaderTest, ResolvesSharedAndCyclicReferences) {
    // The root refers to itself and two members share one string.
    Bytes bytes = Stream({B::Str("nick"), B::Str("invite"), B::Sys("self", "PlayerData")}, [](B& b) {
        // The first member defines string 5 in place, the second refers back to it, and the third
        // refers to root object 1, which is still being read at that point.
        b.ObjectString(5, "shared");
        b.Reference(5);
        b.Reference(1);
    });
    auto graph = qx::NrbfReader::Parse(bytes);
    ASSERT_TRUE(graph);
    const auto& root = graph->rootNode();
    // Compares addresses: the reference must lead to the root node itself, not to a copy of it.
    EXPECT_EQ(graph->NodeOf(*graph->Member(root, "self")), &root);
    // Conversion has to finish although the graph contains a cycle.
    auto old = qx::PlayerData::FromNrbf(*graph);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->nick, "shared");
    EXPECT_EQ(old->invite, "shared");
    // Collections the record lacks are empty.
    EXPECT_TRUE(old->unlockedVehicles.empty());
    EXPECT_TRUE(old->bestScores.empty());
}

}  // namespace
