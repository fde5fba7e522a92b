#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

// Replaces `path` with `bytes` atomically: writes a temporary file of its own
// beside it ("<name>.XXXXXX.tmp", so concurrent writers never collide),
// flushes it to storage, renames it over the old one and flushes the folder,
// so a crash leaves either the old or the new file, never a torn one.
// Temporary files of writes killed more than an hour ago are removed.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
bool WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Whether writes wait for the storage (on by default). A process whose files
// all live in a folder it deletes at exit turns it off: waiting for a disk to
// keep what is thrown away costs milliseconds per file on a busy machine.
// Writes stay atomic (temporary file, rename) either way.
void SetFlushToStorage(bool flush);

// Copies `from` to `to`, which must not exist yet: an existing `to` is never
// replaced. The copy is flushed to storage. False (logged) on failure.
bool CopyFileExclusive(const std::filesystem::path& from, const std::filesystem::path& to);

// Reads a whole file; none when it is missing, unreadable or larger than `limit`.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t limit = 64u << 20);
std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t limit = 64u << 20);

}  // namespace qe
