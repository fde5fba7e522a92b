#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qx {

// One recorded run: the start pose and a stream of 4-byte records (frames,
// dx, dy, dr as signed bytes), each spanning `frames` physics steps. Holds the
// ghost byte format both ways:
//
//   "GHO", version byte (3 written; 2 and 3 read), vehicle identifier (7-bit
//   variable-length byte count + ASCII bytes), OriginX, OriginY, OriginR
//   (signed 32-bit little-endian), then the records to the end of the file.
class GhostFile {
public:
    // Most record bytes a recording keeps (30000 records).
    static constexpr int capacity = 120000;
    // Files larger than this are not ghosts (a full recording is ~120 KB).
    static constexpr size_t maxFileSize = 8u << 20;

    GhostFile() = default;
    explicit GhostFile(const std::filesystem::path& path);

    // Version byte of a parsed file; serialising always writes 3.
    int Version = 0;
    // Identifier of the recorded vehicle; absent means the ghost is not valid.
    std::optional<std::string> Vehicle;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int32_t OriginR = 0;

    bool Valid() const { return Vehicle.has_value(); }
    explicit operator bool() const { return Valid(); }

    // Appends one record while fewer than `capacity` bytes are written, else
    // drops it. The record buffer is allocated once, at the first record.
    void Add(int8_t frames, int8_t x, int8_t y, int8_t r);
    // The next record (frames, dx, dy, dr), or none at the end of the records;
    // an incomplete trailing record counts as the end.
    std::optional<std::array<int8_t, 4>> Get();
    // Read position of Get, in bytes from the first record (0 after parsing
    // and for a fresh recording, so a recording can be played back directly).
    int count() const { return count_; }
    // Record bytes held: written so far while recording, or parsed.
    size_t recordBytes() const { return length_; }

    // The serialised file; built on first use and kept until the next Add.
    const std::vector<uint8_t>& bytes() const;
    // Writes `bytes` to `path`, replacing the file. False (logged) on failure.
    bool Save(const std::filesystem::path& path) const;

    // Parses the file at `path` / the given bytes. On any failed header check
    // the ghost is left invalid (no vehicle) and `error` says why; never throws.
    bool Read(const std::filesystem::path& path);
    bool ReadBytes(const uint8_t* data, size_t size);
    // Why the last Read failed; empty after a successful one.
    std::string error;

private:
    void Reset();
    bool Fail(std::string why);

    std::vector<int8_t> buffer_;
    size_t length_ = 0;
    int count_ = 0;
    mutable std::vector<uint8_t> bytes_;
    mutable bool bytesValid_ = false;
};

}  // namespace qx
