/*
 * Pins down the binary form of a ghost: three magic bytes, a version byte, a length-prefixed
 * vehicle name, three little-endian 32-bit origin values, then records of four signed bytes. The
 * tests build byte vectors by hand or fill a GhostFile through its fields and Add, then compare
 * bytes() with them or feed them to ReadBytes. Get walks through the records and moves a read
 * position, so count() and the record lists depend on the order of calls. The disk fixture repeats
 * the round trip through Save and Read.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ghosts/GhostFile.h"

namespace {
using Bytes = std::vector<uint8_t>;
using qx::GhostFile;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A well-formed version 3 header for vehicle "kart" at origin (0, 0, 0).
Bytes Header(uint8_t version = 3) {
    // Nine bytes up to the end of the name plus twelve zero origin bytes give the 21 used as
    // header size in the tests.
    return {'G', 'H', 'O', version, 4, 'k', 'a', 'r', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Drains the caller's file: afterwards its read position is at the end and Get returns nothing
// more.
std::vector<std::array<int8_t, 4>> AllRecords(GhostFile& f) {
    std::vector<std::array<int8_t, 4>> out;
    while (auto r = f.Get()) out.push_back(*r);
    return out;
}

TEST(GhostFile, SerialisesHeaderByteForByte) {
    GhostFile f;
    f.Vehicle = "kart";
    EXPECT_EQ(f.bytes(), Header());
    EXPECT_EQ(f.bytes().size(), 21u);

    // bytes() has already been called once, so these changes also check that it does not hand out
    // the earlier result again.
    f.OriginX = -1;
    f.OriginY = 0x01020304;
    // 270 is 0x010E, stored low byte first as 0E 01 00 00.
    f.OriginR = 270;
    f.Add(4, -1, 127, -127);
    EXPECT_EQ(f.bytes(), Concat({{'G', 'H', 'O', 3, 4, 'k', 'a', 'r', 't'},
                                 {0xFF, 0xFF, 0xFF, 0xFF},
                                 {0x04, 0x03, 0x02, 0x01},
                                 {0x0E, 0x01, 0x00, 0x00},
                                 {0x04, 0xFF, 0x7F, 0x81}}));
}

TEST(GhostFile, LongIdentifierTakesTwoLengthBytesAndRoundTrips) {
    GhostFile f;
    // The length is written seven bits at a time, low bits first, with 0x80 marking that more
    // follow: 200 = 72 + 1 * 128 gives 0x48 | 0x80 = 0xC8, then 0x01.
    f.Vehicle = std::string(200, 'v');
    f.OriginX = 123456;
    f.OriginR = -90;
    f.Add(8, 2, 0, 0);
    const Bytes& b = f.bytes();
    ASSERT_GT(b.size(), 6u);
    EXPECT_EQ(b[4], 0xC8);
    EXPECT_EQ(b[5], 0x01);

    GhostFile g;
    ASSERT_TRUE(g.ReadBytes(b.data(), b.size())) << g.error;
    EXPECT_EQ(g.Vehicle, f.Vehicle);
    EXPECT_EQ(g.Version, 3);
    EXPECT_EQ(g.OriginX, 123456);
    EXPECT_EQ(g.OriginR, -90);
    EXPECT_EQ(g.bytes(), b);
    EXPECT_EQ(AllRecords(g), (std::vector<std::array<int8_t, 4>>{{8, 2, 0, 0}}));
}

TEST(GhostFile, BytesFollowEveryAdd) {
    GhostFile f;
    f.Vehicle = "kart";
    size_t before = f.bytes().size();
    f.Add(1, 2, 3, 4);
    EXPECT_EQ(f.bytes().size(), before + 4);
    f.Add(5, 6, 7, 8);
    EXPECT_EQ(f.bytes().size(), before + 8);
    EXPECT_EQ(f.bytes().back(), 8);
}

TEST(GhostFile, RecordingKeepsTheFirst30000Records) {
    GhostFile f;
    f.Vehicle = "kart";
    // 1 + i % 127 stays within 1..127, so the cast never yields zero or a negative step count. The
    // last five records exceed the capacity and must leave the size unchanged.
    for (int i = 0; i < 30005; ++i) f.Add(static_cast<int8_t>(1 + i % 127), 1, 0, 0);
    EXPECT_EQ(f.recordBytes(), static_cast<size_t>(GhostFile::capacity));
    EXPECT_EQ(f.bytes().size(), 21u + GhostFile::capacity);
    EXPECT_EQ(AllRecords(f).size(), 30000u);
}

TEST(GhostFile, ReadsVersionsTwoAndThree) {
    Bytes records = {4, 100, 0, 0, 127, 0, 0, 0};
    for (uint8_t version : {2, 3}) {
        Bytes data = Concat({Header(version), records});
        GhostFile f;
        ASSERT_TRUE(f.ReadBytes(data.data(), data.size())) << f.error;
        EXPECT_TRUE(f.Valid());
        EXPECT_TRUE(static_cast<bool>(f));
        EXPECT_EQ(f.Version, version);
        EXPECT_EQ(f.Vehicle, "kart");
        // count() is the number of record bytes consumed so far: 0 after parsing, 8 once both
        // records have been fetched.
        EXPECT_EQ(f.count(), 0);
        // Serialising always writes version 3: identical only for version 3 input.
        Bytes again = f.bytes();
        data[3] = 3;
        EXPECT_EQ(again, data);
        EXPECT_EQ(AllRecords(f), (std::vector<std::array<int8_t, 4>>{{4, 100, 0, 0}, {127, 0, 0, 0}}));
        EXPECT_EQ(f.count(), 8);
    }
}

TEST(GhostFile, IncompleteTrailingRecordEndsTheGhost) {
    // Seven record bytes make one whole record and three left over, which are dropped without
    // making the read fail.
    Bytes data = Concat({Header(), {4, 1, 2, 3, 9, 9, 9}});
    GhostFile f;
    ASSERT_TRUE(f.ReadBytes(data.data(), data.size()));
    EXPECT_EQ(AllRecords(f), (std::vector<std::array<int8_t, 4>>{{4, 1, 2, 3}}));
    EXPECT_FALSE(f.Get());
}

TEST(GhostFile, RejectsBadHeaders) {
    struct Case {
        const char* what;
        Bytes data;
    };
    Bytes h = Header();
    // Each entry breaks one part of the header. The prefix 0x90 0x01 means 16 + 128 = 144 name
    // bytes where 13 follow. FF FF FF FF 07 decodes to 2^31 - 1, where adding an offset in 32 bits
    // would overflow, and the endless prefix runs past the five bytes that a 32-bit length can
    // need.
    const Case cases[] = {
        {"empty", {}},
        {"only the magic", {'G', 'H', 'O'}},
        {"magic and version only", {'G', 'H', 'O', 3}},
        {"first magic byte", Concat({{'X', 'H', 'O'}, Bytes(h.begin() + 3, h.end())})},
        {"second magic byte", Concat({{'G', 'X', 'O'}, Bytes(h.begin() + 3, h.end())})},
        {"third magic byte", Concat({{'G', 'H', 'o'}, Bytes(h.begin() + 3, h.end())})},
        {"version 1", Header(1)},
        {"version 4", Header(4)},
        {"version 0", Header(0)},
        {"cut inside the identifier", Bytes(h.begin(), h.begin() + 7)},
        {"cut inside the origin", Bytes(h.begin(), h.end() - 1)},
        {"length larger than the file", {'G', 'H', 'O', 3, 0x90, 0x01, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'}},
        {"length near 2^31", {'G', 'H', 'O', 3, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"length beyond 32 bits", {'G', 'H', 'O', 3, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"endless length prefix", {'G', 'H', 'O', 3, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"prefix cut off", {'G', 'H', 'O', 3, 0x80}},
    };
    for (const auto& c : cases) {
        // A new object per case, so a result cannot come from the case before.
        GhostFile f;
        EXPECT_FALSE(f.ReadBytes(c.data.data(), c.data.size())) << c.what;
        EXPECT_FALSE(f.Valid()) << c.what;
        EXPECT_FALSE(f.error.empty()) << c.what;
        EXPECT_FALSE(f.Get()) << c.what;
    }
}

class GhostFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("qx-ghostfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    // GoogleTest runs this after a failed assertion too, so no files stay behind for the next
    // test, which uses the same folder name.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(GhostFileOnDisk, SaveAndReadBack) {
    GhostFile f;
    f.Vehicle = "kart";
    f.OriginY = -500;
    f.Add(4, 4, 0, 0);
    ASSERT_TRUE(f.Save(dir / "a.ghost"));
    GhostFile g(dir / "a.ghost");
    ASSERT_TRUE(g.Valid()) << g.error;
    EXPECT_EQ(g.OriginY, -500);
    EXPECT_EQ(g.bytes(), f.bytes());

    // A failed read of another file leaves nothing of the previous one.
    std::ofstream(dir / "b.ghost", std::ios::binary) << "GHO";
    // The temporary stream above is closed at the end of its statement, so the three bytes are on
    // disk before this read.
    EXPECT_FALSE(g.Read(dir / "b.ghost"));
    EXPECT_FALSE(g.Valid());
    EXPECT_FALSE(g.Get());
    // A missing file gives an invalid object through the constructor, not an exception.
    EXPECT_FALSE(GhostFile(dir / "missing.ghost").Valid());
}

}  // namespace
