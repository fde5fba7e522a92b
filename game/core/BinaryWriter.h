#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace qx {

// Appends little-endian values and length-prefixed UTF-8 strings to a byte
// buffer; the counterpart of BinaryReader.
class BinaryWriter {
public:
    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& data() { return data_; }

    void WriteByte(uint8_t value) { data_.push_back(value); }
    void WriteBoolean(bool value) { data_.push_back(value ? 1 : 0); }
    void WriteInt16(int16_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt64(int64_t value);
    void WriteUInt64(uint64_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void Write7BitEncodedInt(uint32_t value);
    // Byte length (7-bit encoded) then the bytes.
    void WriteString(std::string_view value);
    void WriteBytes(const void* bytes, size_t count);

private:
    std::vector<uint8_t> data_;
};

}  // namespace qx
