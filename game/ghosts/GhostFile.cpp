#include "game/ghosts/GhostFile.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace qx {
namespace {
constexpr uint8_t kMagic[3] = {'G', 'H', 'O'};
constexpr uint8_t kWrittenVersion = 3;
// Header bytes besides the identifier: magic, version, three origin values.
constexpr size_t kHeaderBytes = 4 + 12;

void WriteLE(std::vector<uint8_t>& out, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

int32_t ReadInt32LE(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

void Write7BitLength(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}
}  // namespace

GhostFile::GhostFile(const std::filesystem::path& path) { Read(path); }

void GhostFile::Add(int8_t frames, int8_t x, int8_t y, int8_t r) {
    if (length_ >= static_cast<size_t>(capacity)) return;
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
    if (at + 4 > length_) return std::nullopt;
    const int8_t* p = buffer_.data() + at;
    count_ += 4;
    return std::array<int8_t, 4>{p[0], p[1], p[2], p[3]};
}

const std::vector<uint8_t>& GhostFile::bytes() const {
    if (bytesValid_) return bytes_;
    const std::string empty;
    const std::string& id = Vehicle ? *Vehicle : empty;
    bytes_.clear();
    bytes_.reserve(kHeaderBytes + 5 + id.size() + length_);
    bytes_.insert(bytes_.end(), std::begin(kMagic), std::end(kMagic));
    bytes_.push_back(kWrittenVersion);
    Write7BitLength(bytes_, static_cast<uint32_t>(id.size()));
    // Identifiers are ASCII; anything else is written as '?' like an ASCII encoder does.
    for (char c : id) bytes_.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<uint8_t>(c) : '?');
    WriteLE(bytes_, OriginX);
    WriteLE(bytes_, OriginY);
    WriteLE(bytes_, OriginR);
    const auto* records = reinterpret_cast<const uint8_t*>(buffer_.data());
    bytes_.insert(bytes_.end(), records, records + length_);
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
    size_t pos = 4;

    // Identifier length: 7 bits per byte, least significant group first, at
    // most five bytes and never more than a signed 32-bit count.
    uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28) return Fail("bad identifier length");
        if (pos >= size) return Fail("header cut short");
        uint8_t b = data[pos++];
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (length > 0x7FFFFFFF) return Fail("bad identifier length");
    if (length > size - pos) return Fail("header cut short");
    std::string id(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(length));
    for (char& c : id)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    pos += static_cast<size_t>(length);

    if (size - pos < 12) return Fail("header cut short");
    OriginX = ReadInt32LE(data + pos);
    OriginY = ReadInt32LE(data + pos + 4);
    OriginR = ReadInt32LE(data + pos + 8);
    pos += 12;

    buffer_.assign(reinterpret_cast<const int8_t*>(data + pos), reinterpret_cast<const int8_t*>(data + size));
    length_ = size - pos;
    Vehicle = std::move(id);
    return true;
}

}  // namespace qx
