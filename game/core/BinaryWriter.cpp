/*
 * Builds the byte stream with shifts instead of copying memory, so the output is the same on a
 * big-endian machine; signed and floating-point values go through the unsigned writers bit for
 * bit.
 */
#include "game/core/BinaryWriter.h"

#include <bit>

namespace qx {

void BinaryWriter::WriteUInt16(uint16_t v) {
    data_.push_back(static_cast<uint8_t>(v));
    data_.push_back(static_cast<uint8_t>(v >> 8));
}
void BinaryWriter::WriteInt16(int16_t v) { WriteUInt16(static_cast<uint16_t>(v)); }

void BinaryWriter::WriteUInt32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void BinaryWriter::WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }

void BinaryWriter::WriteUInt64(uint64_t v) {
    for (int i = 0; i < 8; ++i) data_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void BinaryWriter::WriteInt64(int64_t v) { WriteUInt64(static_cast<uint64_t>(v)); }

void BinaryWriter::WriteSingle(float v) { WriteUInt32(std::bit_cast<uint32_t>(v)); }
void BinaryWriter::WriteDouble(double v) { WriteUInt64(std::bit_cast<uint64_t>(v)); }

void BinaryWriter::Write7BitEncodedInt(uint32_t v) {
    // Seven bits per byte, the high bit marking that more follow: 300 gives 0xAC, then 0x02.
    while (v >= 0x80) {
        data_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    data_.push_back(static_cast<uint8_t>(v));
}

void BinaryWriter::WriteString(std::string_view s) {
    Write7BitEncodedInt(static_cast<uint32_t>(s.size()));
    WriteBytes(s.data(), s.size());
}

// `bytes` must not point into data_, since a vector cannot insert a range of itself.
void BinaryWriter::WriteBytes(const void* bytes, size_t count) {
    auto* p = static_cast<const uint8_t*>(bytes);
    data_.insert(data_.end(), p, p + count);
}

}  // namespace qx
