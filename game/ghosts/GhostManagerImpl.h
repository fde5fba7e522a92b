#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Guid.h"
#include "game/ghosts/GhostFile.h"
#include "game/ghosts/GhostMetadata.h"

namespace qx {

// The ghost cache: one "<ride>.ghost" file (the ghost bytes) and one
// "<ride>.meta" file (its GhostMetadata) per ride in the "ghosts" folder of
// the temporary cache. An entry's age is its metadata file's modification
// time; entries idle for more than seven days are removed at start.
class GhostManagerImpl final : public qe::Behaviour {
    QE_COMPONENT(GhostManagerImpl)

    // How old an unused entry may get before CheckCache removes it.
    static constexpr std::chrono::hours MaxAge{7 * 24};

    // The cache folder, set when the manager is created.
    std::filesystem::path directory;
    // Every metadata record looked up, saved or downloaded in this process; a
    // lookup that found nothing is remembered as an empty entry.
    std::unordered_map<qe::Guid, std::optional<GhostMetadata>> loadedMetadata;

    // Fetches `url` and answers with the path of a temporary file holding the
    // body, or none when the download failed. The server client installs its
    // download here; without one every download fails at once.
    using DownloadCallback = std::function<void(std::optional<std::filesystem::path>)>;
    using Downloader = std::function<void(const std::string& url, DownloadCallback done)>;
    Downloader downloadFile;

    void Awake() override;

    // Removes stale entries and ghost files without metadata.
    void CheckCache();
    std::optional<GhostMetadata> GetMetadata(const qe::Guid& ride);
    // The parsed ghost when it is cached and valid, else null.
    std::shared_ptr<GhostFile> GetGhost(const qe::Guid& ride);
    // Stores the player's own recording with its metadata; false (logged) on
    // failure or for a recording that is not a valid ghost.
    bool AddGhost(const GhostMetadata& metadata, const GhostFile& file);
    // Makes sure a server ghost is cached, downloading it when needed, then
    // calls `callback` (also when the download failed).
    void AddMetadata(const GhostMetadata& metadata, std::function<void()> callback);

    // The player's own best cached ride of a level (the longest, then the
    // quickest personal best with its ghost file), raced when the server
    // names no ghost.
    std::optional<GhostMetadata> FindPersonalBest(const std::string& level);
    std::filesystem::path GhostPath(const qe::Guid& ride) const;
    std::filesystem::path MetadataPath(const qe::Guid& ride) const;

    // The metadata file: an object-graph file of the record (Utility).
    // Missing file: none, silently; a file that does not decode: none with
    // the warning "Failed to deserialize GhostMetadata from <path>".
    static bool WriteMetadataFile(const std::filesystem::path& path, const GhostMetadata& metadata);
    static std::optional<GhostMetadata> ReadMetadataFile(const std::filesystem::path& path);

private:
    bool SaveMetadata(const GhostMetadata& metadata);
    void StoreDownload(const GhostMetadata& metadata, const std::filesystem::path& downloaded);
};

}  // namespace qx
