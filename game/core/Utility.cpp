/*
 * Supplies the non-template half of the storage helpers: paths under the persistent data folder,
 * whole-file reads and writes, and failure logging. Low-level steps throw IOException, and the IO
 * wrapper in the header turns that into a logged error and a false or empty result. A missing file
 * is no failure: reading gives none and deleting succeeds.
 */
#include "game/core/Utility.h"

#include "game/localization/TimeFormat.h"

#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "game/core/NrbfReader.h"

namespace qx {

std::filesystem::path Utility::dataPath() { return qe::Application::persistentDataPath(); }

std::filesystem::path Utility::DataFilePath(const std::string& filename) {
    return std::filesystem::path(dataPath().string() + "/" + filename);
}

void Utility::WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    if (!qe::WriteFileAtomic(path, bytes)) throw IOException("Cannot write " + path.string());
}

std::optional<std::vector<uint8_t>> Utility::ReadBytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) throw IOException("Cannot read " + path.string() + ": " + ec.message());
    // The size is checked before loading, so an oversized file is refused without filling memory;
    // exactly 16777216 bytes still passes.
    if (size > MaxObjectFileSize)
        throw IOException(qe::Format("Cannot read {0}: {1} bytes is more than an object-graph file holds", path.string(), size));
    auto bytes = qe::ReadFileBytes(path, MaxObjectFileSize);
    if (!bytes) throw IOException("Cannot read " + path.string());
    return bytes;
}

bool Utility::DeleteData(const std::string& filename) {
    return IO([&] {
        auto path = DataFilePath(filename);
        std::error_code ec;
        // This remove overload throws filesystem_error on failure, which IO logs and turns into
        // false; ec only keeps the existence check from throwing.
        if (std::filesystem::exists(path, ec)) std::filesystem::remove(path);
    });
}

void Utility::LogDeserializeFailure(const std::string& type, const std::filesystem::path& path, const std::string& reason) {
    qe::Log::Warning(qe::Format("Failed to deserialize {0} from {1}", type, path.string()));
    if (!reason.empty()) qe::Log::Info(path.string() + ": " + reason);
}

std::optional<NrbfGraph> Utility::ParseNrbf(std::span<const uint8_t> bytes, std::string* error) {
    return NrbfReader::Parse(bytes, error);
}

void Utility::LogStorageFailure(const std::string& what) { qe::Log::Error("Storage failure: " + what); }

std::string Utility::formatTime(int64_t time) { return TimeFormat::formatTime(time); }

}  // namespace qx
