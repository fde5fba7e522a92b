#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qx {

// Reads little-endian values and length-prefixed UTF-8 strings from a byte
// buffer. Reading past the end throws IOException, so a cut-off file fails
// as a storage error instead of yielding made-up values.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> data) : data_(data) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }

    uint8_t ReadByte();
    // Any non-zero byte counts as true.
    bool ReadBoolean();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    // Unsigned 32-bit value, 7 bits per byte, lowest group first; at most 5 bytes.
    uint32_t Read7BitEncodedInt();
    // A 7-bit encoded byte length followed by that many bytes of UTF-8. The
    // length is checked against the bytes left before anything is allocated;
    // malformed UTF-8 is rejected.
    std::string ReadString();
    // `count` raw bytes as text (no length prefix); must be valid UTF-8.
    std::string ReadUtf8(size_t count);
    // `characters` UTF-8 characters (1 to 4 bytes each) as text.
    std::string ReadUtf8Characters(size_t characters);
    std::vector<uint8_t> ReadBytes(size_t count);

private:
    const uint8_t* Take(size_t count);
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

}  // namespace qx
