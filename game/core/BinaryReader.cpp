/*
 * Decodes little-endian numbers, UTF-8 text and raw bytes from a buffer. Every read goes through
 * Take, which checks the bounds and advances `pos_`, so running short throws IOException instead
 * of reading outside the data. A value read in several pieces may have consumed the earlier ones
 * when it throws.
 */
#include "game/core/BinaryReader.h"

#include <bit>
#include <cstring>

#include "game/core/IOException.h"
#include "game/core/Utf8.h"

namespace qx {

const uint8_t* BinaryReader::Take(size_t count) {
    // Comparing the count with what remains, rather than adding it to `pos_`, keeps a huge count
    // from wrapping around.
    if (count > remaining()) throw IOException("Unable to read beyond the end of the stream");
    const uint8_t* p = data_.data() + pos_;
    pos_ += count;
    return p;
}

uint8_t BinaryReader::ReadByte() { return *Take(1); }
bool BinaryReader::ReadBoolean() { return ReadByte() != 0; }

uint16_t BinaryReader::ReadUInt16() {
    const uint8_t* p = Take(2);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int16_t BinaryReader::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }

uint32_t BinaryReader::ReadUInt32() {
    const uint8_t* p = Take(4);
    // The casts come before the shifts so that a top byte of 0x80 or more is not shifted into the
    // sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
int32_t BinaryReader::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint64_t BinaryReader::ReadUInt64() {
    // Separate statements fix the order: the low half comes first in the data, and operands of a
    // single expression could be evaluated either way round.
    uint64_t lo = ReadUInt32();
    uint64_t hi = ReadUInt32();
    return lo | (hi << 32);
}
int64_t BinaryReader::ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }

float BinaryReader::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }
double BinaryReader::ReadDouble() { return std::bit_cast<double>(ReadUInt64()); }

// Seven bits per byte, lowest group first, with the high bit meaning that more follow: 0xAC 0x02
// gives 44 + (2 << 7) = 300.
uint32_t BinaryReader::Read7BitEncodedInt() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = ReadByte();
        // The fifth byte has room for bits 28 to 31 only; a larger value would overflow 32 bits or
        // ask for a sixth byte.
        if (shift == 28 && b > 0x0F) throw IOException("Bad 7-bit encoded integer");
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return value;
    }
    throw IOException("Bad 7-bit encoded integer");
}

std::string BinaryReader::ReadUtf8(size_t count) {
    const uint8_t* p = Take(count);
    std::string s(reinterpret_cast<const char*>(p), count);
    if (!Utf8::IsValid(s)) throw IOException("Malformed UTF-8 text");
    return s;
}

std::string BinaryReader::ReadUtf8Characters(size_t characters) {
    std::string s;
    for (size_t c = 0; c < characters; ++c) {
        uint8_t lead = ReadByte();
        // The lead byte tells how many bytes follow, so 0xE2 takes 2 more; 4 marks a byte that
        // cannot start a character.
        size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 4;
        if (extra == 4) throw IOException("Malformed UTF-8 text");
        s += static_cast<char>(lead);
        const uint8_t* rest = Take(extra);
        s.append(reinterpret_cast<const char*>(rest), extra);
    }
    // Only lead bytes were checked in the loop; this also rejects bad continuation bytes.
    if (!Utf8::IsValid(s)) throw IOException("Malformed UTF-8 text");
    return s;
}

// The prefix counts bytes, not characters.
std::string BinaryReader::ReadString() { return ReadUtf8(Read7BitEncodedInt()); }

std::vector<uint8_t> BinaryReader::ReadBytes(size_t count) {
    const uint8_t* p = Take(count);
    return std::vector<uint8_t>(p, p + count);
}

}  // namespace qx
