#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

// Replaces `path` with `bytes` atomically: writes a temporary file beside it,
// flushes it to storage and renames it over the old one, so a crash leaves
// either the old or the new file, never a torn one.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
bool WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Reads a whole file; none when it is missing, unreadable or larger than `limit`.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t limit = 64u << 20);
std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t limit = 64u << 20);

}  // namespace qe
