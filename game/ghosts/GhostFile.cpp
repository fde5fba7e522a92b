/*
 * Records, plays back and serialises a ghost run. Add appends 4-byte records to buffer_ and Get
 * walks them through count_, while length_, not the buffer's size, marks where the valid records
 * end. bytes() lays out header and records for Save; Read loads a file and hands it to ReadBytes,
 * which parses the same layout. A parse starts with Reset and sets Vehicle last, so a failed one
 * leaves the ghost invalid.
 */
#include "game/ghosts/GhostFile.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "game/core/BinaryReader.h"
#include "game/core/BinaryWriter.h"
#include "game/core/BitConvertExtention.h"
#include "game/core/IOException.h"

namespace qx {
namespace {
constexpr uint8_t kMagic[3] = {'G', 'H', 'O'};
constexpr uint8_t kWrittenVersion = 3;

// Identifiers are ASCII; any other byte becomes '?', as an ASCII codec does.
void ToAscii(std::string& text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
}
}  // namespace

GhostFile::GhostFile(const std::filesystem::path& path) { Read(path); }

void GhostFile::Add(int8_t frames, int8_t x, int8_t y, int8_t r) {
    // The record starting at byte 119996 is the last one accepted, since length_ then reaches
    // 120000.
    if (length_ >= static_cast<size_t>(capacity)) return;
    // After a parse the buffer is only as long as its records, so this also makes room when
    // records are added to a parsed ghost.
    if (buffer_.size() < length_ + 4) buffer_.resize(std::max<size_t>(capacity, length_ + 4));
    int8_t* p = buffer_.data() + length_;
    p[0] = frames;
    p[1] = x;
    p[2] = y;
    p[3] = r;
    length_ += 4;
    bytesValid_ = false;
}

std::optional<std::array<int8_t, 4>> GhostFile::Get() {
    auto at = static_cast<size_t>(count_);
    // With 10 record bytes, reads at 0 and 4 succeed; at 8, 8 + 4 exceeds 10, so the result is
    // none and count_ stays at 8.
    if (at + 4 > length_) return std::nullopt;
    const int8_t* p = buffer_.data() + at;
    count_ += 4;
    return std::array<int8_t, 4>{p[0], p[1], p[2], p[3]};
}

const std::vector<uint8_t>& GhostFile::bytes() const {
    // Only Add and Reset drop the cached bytes, so Vehicle and the origins must be set before the
    // first call for them to reach the output.
    if (bytesValid_) return bytes_;
    std::string id = Vehicle.value_or("");
    ToAscii(id);
    BinaryWriter writer;
    // The writer borrows the old allocation of bytes_ and swaps it back at the end; the stale
    // content is cleared in between.
    writer.data().swap(bytes_);
    writer.data().clear();
    // Room for magic and version (4), the longest length prefix (5), the identifier, three origins
    // (12) and the records.
    writer.data().reserve(4 + 5 + id.size() + 12 + length_);
    writer.WriteBytes(kMagic, sizeof kMagic);
    writer.WriteByte(kWrittenVersion);
    writer.WriteString(id);
    BitConvertExtention::WriteLE(writer, OriginX);
    BitConvertExtention::WriteLE(writer, OriginY);
    BitConvertExtention::WriteLE(writer, OriginR);
    writer.WriteBytes(buffer_.data(), length_);
    writer.data().swap(bytes_);
    bytesValid_ = true;
    return bytes_;
}

bool GhostFile::Save(const std::filesystem::path& path) const {
    if (!qe::WriteFileAtomic(path, bytes())) {
        qe::Log::Error("Cannot save the ghost to " + path.string());
        return false;
    }
    return true;
}

void GhostFile::Reset() {
    Version = 0;
    Vehicle.reset();
    OriginX = OriginY = OriginR = 0;
    buffer_.clear();
    length_ = 0;
    count_ = 0;
    bytesValid_ = false;
    error.clear();
}

bool GhostFile::Fail(std::string why) {
    error = std::move(why);
    return false;
}

bool GhostFile::Read(const std::filesystem::path& path) {
    Reset();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail("no such file");
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail("cannot read the file");
    if (size <= 3) return Fail("file too short");
    // Checked before reading, so an oversized file is not loaded into memory.
    if (size > maxFileSize) return Fail("file too large");
    auto data = qe::ReadFileBytes(path, maxFileSize);
    if (!data) return Fail("cannot read the file");
    return ReadBytes(data->data(), data->size());
}

bool GhostFile::ReadBytes(const uint8_t* data, size_t size) {
    Reset();
    if (size <= 3) return Fail("file too short");
    if (!std::equal(std::begin(kMagic), std::end(kMagic), data)) return Fail("not a ghost file");
    Version = data[3];
    if (Version != 2 && Version != 3) return Fail("unsupported ghost version " + std::to_string(Version));
    // The reader throws on a header that ends early or a malformed length;
    // both make an invalid ghost. The length is checked against the bytes
    // left before anything is allocated.
    BinaryReader reader(std::span<const uint8_t>(data, size));
    std::string id;
    try {
        for (int i = 0; i < 4; ++i) reader.ReadByte();  // magic and version, checked above
        uint32_t length = reader.Read7BitEncodedInt();
        if (length > 0x7FFFFFFF) return Fail("bad identifier length");
        if (length > reader.remaining()) return Fail("header cut short");
        auto raw = reader.ReadBytes(length);
        id.assign(raw.begin(), raw.end());
        OriginX = BitConvertExtention::ReadInt32LE(reader);
        OriginY = BitConvertExtention::ReadInt32LE(reader);
        OriginR = BitConvertExtention::ReadInt32LE(reader);
    } catch (const IOException& e) {
        // Origins read before the throw are cleared, so a failed parse leaves no half-filled pose.
        OriginX = OriginY = OriginR = 0;
        return Fail(std::string("header cut short: ") + e.what());
    }
    ToAscii(id);
    // The reader now stands just past OriginR, so everything from here to the end is records,
    // possibly none.
    const auto* records = reinterpret_cast<const int8_t*>(data + reader.position());
    buffer_.assign(records, reinterpret_cast<const int8_t*>(data + size));
    length_ = buffer_.size();
    Vehicle = std::move(id);
    return true;
}

}  // namespace qx
