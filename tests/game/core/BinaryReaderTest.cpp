/*
 * Pins the byte format shared by the binary writer and reader: values are written, the exact bytes
 * compared, and the same bytes read back in the same order. Comparing bytes as well as round trips
 * matters, because a change made to both sides alike would still round-trip. Reading past the end
 * and malformed UTF-8 must throw IOException.
 */
#include <gtest/gtest.h>

#include "game/core/BinaryReader.h"
#include "game/core/BinaryReaderWriterExtension.h"
#include "game/core/BinaryWriter.h"
#include "game/core/BitConvertExtention.h"
#include "game/core/IOException.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(BinaryReaderTest, SevenBitLengthsAndStrings) {
    struct Case {
        uint32_t value;
        Bytes bytes;
    };
    // Each byte carries seven bits, lowest group first, and 0x80 marks that another byte follows.
    // 300 is 2 * 128 + 44, so it becomes 0x2c | 0x80 = 0xac, then 0x02.
    const Case cases[] = {{0, {0x00}},
                          {127, {0x7f}},
                          {128, {0x80, 0x01}},
                          {300, {0xac, 0x02}},
                          {16384, {0x80, 0x80, 0x01}},
                          {0xffffffff, {0xff, 0xff, 0xff, 0xff, 0x0f}}};
    for (const Case& c : cases) {
        qx::BinaryWriter w;
        w.Write7BitEncodedInt(c.value);
        EXPECT_EQ(w.data(), c.bytes) << c.value;
        qx::BinaryReader r(c.bytes);
        EXPECT_EQ(r.Read7BitEncodedInt(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
    qx::BinaryWriter w;
    w.WriteString("forest01");
    EXPECT_EQ(w.data(), (Bytes{8, 'f', 'o', 'r', 'e', 's', 't', '0', '1'}));
    // 200 characters need a two-byte length prefix, unlike the single byte 8 before "forest01".
    std::string long_(200, 'x');
    w.WriteString(long_);
    qx::BinaryReader r(w.data());
    EXPECT_EQ(r.ReadString(), "forest01");
    EXPECT_EQ(r.ReadString(), long_);
}

TEST(BinaryReaderTest, NullableStringsAndLittleEndianIntegers) {
    qx::BinaryWriter w;
    qx::BinaryReaderWriterExtension::WriteNullableString(w, std::string("ab"));
    qx::BinaryReaderWriterExtension::WriteNullableString(w, std::nullopt);
    qx::BitConvertExtention::WriteLE(w, -2);
    qx::BitConvertExtention::WriteLE(w, 0x01020304);
    EXPECT_EQ(w.data(), (Bytes{1, 2, 'a', 'b', 0, 0xfe, 0xff, 0xff, 0xff, 4, 3, 2, 1}));
    qx::BinaryReader r(w.data());
    EXPECT_EQ(qx::BinaryReaderWriterExtension::ReadNullableString(r), "ab");
    EXPECT_EQ(qx::BinaryReaderWriterExtension::ReadNullableString(r), std::nullopt);
    EXPECT_EQ(qx::BitConvertExtention::ReadInt32LE(r), -2);
    EXPECT_EQ(qx::BitConvertExtention::ReadInt32LE(r), 0x01020304);
    // The reads above used up all 13 bytes, so one more must throw.
    EXPECT_THROW(qx::BitConvertExtention::ReadInt32LE(r), qx::IOException);

    // Any non-zero presence byte counts as present.
    const Bytes seven = {7, 1, 'z'};
    qx::BinaryReader r7(seven);
    EXPECT_EQ(qx::BinaryReaderWriterExtension::ReadNullableString(r7), "z");
}

TEST(BinaryReaderTest, Utf8CharactersAreWholeAndValid) {
    const Bytes text = {'a', 0xc3, 0xa9, 0xe2, 0x82, 0xac, 'z'};  // "aé€z"
    qx::BinaryReader r(text);
    EXPECT_EQ(r.ReadUtf8Characters(2), "a\xc3\xa9");
    EXPECT_EQ(r.ReadUtf8Characters(2), "\xe2\x82\xac" "z");
    // In turn: a lead byte with nothing after it, a byte UTF-8 never uses, a lead byte followed by
    // plain ASCII, and an encoded surrogate (U+D800).
    for (const Bytes& bad : {Bytes{0xc3}, Bytes{0xff, 'a'}, Bytes{0xc3, 'a'}, Bytes{0xed, 0xa0, 0x80, 'a'}}) {
        qx::BinaryReader rb(bad);
        EXPECT_THROW(rb.ReadUtf8Characters(2), qx::IOException);
    }
}

}  // namespace
