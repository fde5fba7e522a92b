/*
 * Keeps ghosts on disk as pairs of ghost and metadata files, with loadedMetadata as a memory layer
 * over the metadata. AddGhost and StoreDownload both put the ghost file in place before
 * SaveMetadata writes its record and updates the map. GetMetadata asks the map first and renews an
 * entry's age when it reads the record from disk; CheckCache goes by that age when it expires
 * entries. Awake has to run first, because it sets the directory that the paths are built from.
 */
#include "game/ghosts/GhostManagerImpl.h"

#include "game/online/ServerManager.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "game/core/Utility.h"

namespace qx {
namespace fs = std::filesystem;

namespace {
constexpr const char* kGhostExtension = ".ghost";
// FindPersonalBest spells ".meta" out itself, so a change here has to be made there too.
constexpr const char* kMetadataExtension = ".meta";

// Runs a file operation; a storage failure is logged and reported as false.
template <class Fn>
bool Guarded(Fn&& fn) {
    return Utility::IO(std::forward<Fn>(fn)).value_or(false);
}

// Sets the file's modification time to the current wall-clock time.
void Touch(const fs::path& path) {
    auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(qe::WallClock::UtcNow());
    fs::last_write_time(path, std::chrono::file_clock::from_sys(now));
}

// Moves a file, copying when source and target are on different file systems.
void MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    // This overload throws on failure, which leaves the source in place and reaches the caller's
    // Guarded. The removal below ignores errors, because by then the target is complete.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::remove(from, ec);
}

}  // namespace

void GhostManagerImpl::Awake() {
    directory = qe::Application::temporaryCachePath() / "ghosts";
    // Server ghosts are fetched by the server client.
    if (!downloadFile)
        downloadFile = [](const std::string& url, DownloadCallback done) {
            ServerManager::DownloadFile(url, [done = std::move(done)](std::optional<std::string> path) {
                done(path ? std::optional<fs::path>(*path) : std::nullopt);
            });
        };
}

fs::path GhostManagerImpl::GhostPath(const qe::Guid& ride) const {
    return directory / (ride.ToString() + kGhostExtension);
}

fs::path GhostManagerImpl::MetadataPath(const qe::Guid& ride) const {
    return directory / (ride.ToString() + kMetadataExtension);
}

bool GhostManagerImpl::WriteMetadataFile(const fs::path& path, const GhostMetadata& metadata) {
    return Utility::WriteFile(path, metadata);
}

std::optional<GhostMetadata> GhostManagerImpl::ReadMetadataFile(const fs::path& path) {
    return Utility::ReadFile<GhostMetadata>(path);
}

std::optional<GhostMetadata> GhostManagerImpl::GetMetadata(const qe::Guid& ride) {
    // A remembered miss is returned here as well, without looking at the disk again.
    if (auto it = loadedMetadata.find(ride); it != loadedMetadata.end()) return it->second;
    fs::path path = MetadataPath(ride);
    std::optional<GhostMetadata> record;
    // The record is captured by reference, so one that was read is still returned when Touch fails
    // afterwards.
    Guarded([&] {
        record = ReadMetadataFile(path);
        // Each first lookup keeps the entry fresh for another seven days.
        if (record) Touch(path);
        return true;
    });
    loadedMetadata[ride] = record;
    return record;
}

std::shared_ptr<GhostFile> GhostManagerImpl::GetGhost(const qe::Guid& ride) {
    fs::path path = GhostPath(ride);
    std::error_code ec;
    if (!fs::exists(path, ec)) return nullptr;
    // Parsed anew on each call, so every caller gets its own object with its own read position for
    // Get.
    auto file = std::make_shared<GhostFile>();
    if (!file->Read(path)) {
        qe::Log::Warning("Cannot read ghost " + path.string() + ": " + file->error);
        return nullptr;
    }
    return file;
}

bool GhostManagerImpl::SaveMetadata(const GhostMetadata& metadata) {
    return Guarded([&] {
        fs::path path = MetadataPath(metadata.ride);
        fs::create_directories(directory);
        // The map is updated only after the file is written and touched, so a failed save does not
        // leave a record in memory that the disk lacks. A save also replaces a remembered miss.
        if (!WriteMetadataFile(path, metadata)) return false;
        Touch(path);
        loadedMetadata[metadata.ride] = metadata;
        return true;
    });
}

bool GhostManagerImpl::AddGhost(const GhostMetadata& metadata, const GhostFile& file) {
    if (!file.Valid()) {
        qe::Log::Error("Not storing ghost " + metadata.ride.ToString() + ": the recording has no vehicle");
        return false;
    }
    return Guarded([&] {
        fs::create_directories(directory);
        // The ghost goes first: if the metadata then fails to save, a ghost left without a
        // metadata file is an orphan that CheckCache removes.
        if (!file.Save(GhostPath(metadata.ride))) return false;
        return SaveMetadata(metadata);
    });
}

void GhostManagerImpl::AddMetadata(const GhostMetadata& metadata, std::function<void()> callback) {
    std::error_code ec;
    // Both halves are needed. Metadata whose ghost file is gone leads to a new download.
    if (GetMetadata(metadata.ride) && fs::exists(GhostPath(metadata.ride), ec)) {
        if (callback) callback();
        return;
    }
    // The download may end after this manager is gone, so the callback tests the reference before
    // using it. Without a manager to store the temporary file, it is deleted, and the caller's
    // callback still runs.
    qe::Ref<GhostManagerImpl> self(this);
    auto done = [self, metadata, callback = std::move(callback)](std::optional<fs::path> downloaded) {
        if (downloaded) {
            if (self) {
                self->StoreDownload(metadata, *downloaded);
            } else {
                std::error_code ignored;
                fs::remove(*downloaded, ignored);
            }
        }
        if (callback) callback();
    };
    if (downloadFile && !metadata.url.empty()) downloadFile(metadata.url, std::move(done));
    else done(std::nullopt);
}

void GhostManagerImpl::StoreDownload(const GhostMetadata& metadata, const fs::path& downloaded) {
    bool stored = Guarded([&] {
        fs::create_directories(directory);
        fs::path target = GhostPath(metadata.ride);
        // A missing target is not an error for remove, so a first download passes through here
        // too.
        fs::remove(target);
        MoveFile(downloaded, target);
        return SaveMetadata(metadata);
    });
    // The move may already have taken the temporary file, so a failure to remove it is ignored.
    if (!stored) {
        std::error_code ignored;
        fs::remove(downloaded, ignored);
    }
}

void GhostManagerImpl::CheckCache() {
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) return;
    // Paths are collected first and deleted later, so the directory does not change while it is
    // being listed. A listing that fails part way deletes nothing.
    std::vector<fs::path> metas, ghosts, leftovers;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        if (p.extension() == kMetadataExtension) metas.push_back(p);
        else if (p.extension() == kGhostExtension) ghosts.push_back(p);
        else if (p.extension() == ".tmp") leftovers.push_back(p);  // an interrupted write
    }
    if (ec) {
        qe::Log::Error("Cannot list the ghost cache " + directory.string() + ": " + ec.message());
        return;
    }
    auto now = qe::WallClock::UtcNow();
    for (const fs::path& meta : metas) {
        // Each entry has its own guard, so one file that cannot be handled does not stop the rest
        // of the clean-up.
        Guarded([&] {
            auto modified = std::chrono::file_clock::to_sys(fs::last_write_time(meta));
            // MaxAge is 168 hours: an entry idle for 169 hours goes, one at exactly 168 stays.
            if (now - modified > MaxAge) {
                fs::remove(meta);
                fs::path ghost = meta;
                fs::remove(ghost.replace_extension(kGhostExtension));
            }
            return true;
        });
    }
    // Runs after the metadata pass, so a ghost whose removal failed there, after its metadata was
    // deleted, gets a second try as an orphan.
    for (const fs::path& ghost : ghosts) {
        Guarded([&] {
            fs::path meta = ghost;
            if (!fs::exists(meta.replace_extension(kMetadataExtension))) fs::remove(ghost);
            return true;
        });
    }
    for (const fs::path& tmp : leftovers) fs::remove(tmp, ec);
}

QE_REGISTER_COMPONENT(GhostManagerImpl);

std::optional<GhostMetadata> GhostManagerImpl::FindPersonalBest(const std::string& level) {
    std::optional<GhostMetadata> best;
    std::error_code ec;
    if (directory.empty() || !std::filesystem::is_directory(directory, ec)) return best;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        if (entry.path().extension() != ".meta") continue;
        // Files whose name is not a ride id are skipped.
        auto ride = qe::Guid::Parse(entry.path().stem().string());
        if (!ride) continue;
        // Only looked at, not used: the entries keep their age (the ghost
        // actually raced is refreshed when it is loaded).
        std::optional<GhostMetadata> metadata;
        // The map wins over the disk, and a remembered miss counts as no metadata. Records read
        // from disk here are not added to the map.
        if (auto it = loadedMetadata.find(*ride); it != loadedMetadata.end()) metadata = it->second;
        else Guarded([&] { return (metadata = ReadMetadataFile(entry.path())).has_value(); });
        if (!metadata || !metadata->personalBest || metadata->level != level) continue;
        if (!std::filesystem::exists(GhostPath(*ride), ec)) continue;
        // With a best of 500 in 42 seconds, 501 in any time replaces it and so does 500 in 40. A
        // full tie keeps the ride found first.
        bool better = !best || metadata->distance > best->distance ||
                      (metadata->distance == best->distance && metadata->time < best->time);
        if (better) best = metadata;
    }
    return best;
}

}  // namespace qx
