/*
 * Writes, copies and reads whole files with POSIX calls, and a write or copy that fails part way
 * removes its own unfinished output. A write goes to a temporary neighbour, is flushed, closed and
 * renamed into place; only then is the folder flushed and are leftovers of older writes cleared. A
 * copy instead creates its target directly under the final name. Failed writes and copies are
 * logged and give false, while failed reads give none without a log entry. One process-wide flag
 * decides whether the flushes really happen.
 */
#include "engine/platform/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace qe {
namespace {

// Temporary files of interrupted writes older than this are removed by the
// next write of the same file; a live writer never takes this long.
constexpr auto kStaleTemporaryAge = std::chrono::hours(1);

// Reads errno, so it must run before a later call, such as close or unlink, can overwrite it.
std::string Reason() { return std::strerror(errno); }

bool g_flush = true;

int Flush(int fd) { return g_flush ? ::fsync(fd) : 0; }

// Makes a finished rename durable: the directory entry is flushed too.
void SyncDirectory(const std::filesystem::path& dir) {
    if (!g_flush) return;
    // A bare file name has an empty parent path, which stands for the working directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "<name>.XXXXXX.tmp": the six characters are mkstemps' unique part.
bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + ".";
    // The ten extra characters are the six unique ones plus ".tmp": for "prefs.json" the prefix
    // has 11 characters, so "prefs.json.a1B2c3.tmp" with its 21 matches.
    return candidate.size() == prefix.size() + 10 && candidate.compare(0, prefix.size(), prefix) == 0 &&
           candidate.compare(candidate.size() - 4, 4, ".tmp") == 0;
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = path.filename().string();
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryOf(it->path().filename().string(), name)) continue;
        // An error code apart from the loop's, so a file that vanishes meanwhile is skipped
        // without ending the scan.
        std::error_code e;
        auto modified = fs::last_write_time(it->path(), e);
        if (!e && now - modified > kStaleTemporaryAge) fs::remove(it->path(), e);
    }
}

}  // namespace

void SetFlushToStorage(bool flush) { g_flush = flush; }

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // A name of its own for every write, so concurrent writers of one file
    // never share (and truncate or rename away) each other's temporary file.
    std::string tmp = path.string() + ".XXXXXX.tmp";
    // The 4 is the length of ".tmp", which stays behind the six replaced characters; afterwards
    // tmp holds the real name.
    int fd = ::mkostemps(tmp.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        Log::Error("Cannot write " + path.string() + ".tmp: " + Reason());
        return false;
    }
    // mkstemps makes the file private; saved files are ordinary ones.
    ::fchmod(fd, 0644);
    size_t written = 0;
    // One call may take only part of the bytes, so the loop goes on from where it stopped. Empty
    // input skips it and gives an empty file.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = n < 0 ? Reason() : "nothing written";
            ::close(fd);
            ::unlink(tmp.c_str());
            Log::Error("Cannot write " + tmp + ": " + why);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    bool ok = Flush(fd) == 0;
    // close stands first in the condition so that it runs even after a failed flush.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = Reason();
        ::unlink(tmp.c_str());
        Log::Error("Cannot replace " + path.string() + ": " + why);
        return false;
    }
    SyncDirectory(path.parent_path());
    RemoveStaleTemporaries(path);
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CopyFileExclusive(const std::filesystem::path& from, const std::filesystem::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Log::Error("Cannot copy " + from.string() + ": " + Reason());
        return false;
    }
    // O_EXCL makes the existence check and the creation one step; returning here leaves an
    // existing target untouched.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        Log::Error("Cannot create " + to.string() + ": " + Reason());
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    // Taken before the flush and the closes, which may change errno.
    std::string why = ok ? std::string() : Reason();
    ok = ok && Flush(out) == 0;
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) {
        ::unlink(to.c_str());
        Log::Error("Cannot copy " + from.string() + " to " + to.string() + (why.empty() ? "" : ": " + why));
        return false;
    }
    SyncDirectory(to.parent_path());
    return true;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t limit) {
    // The size is taken from the open file, so a file replaced meanwhile
    // (renamed over by a writer) is read whole, old or new.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    // The limit is checked before memory is set aside. Folders and devices are turned away because
    // their size doesn't tell how much can be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Fewer bytes than announced means the file shrank or a read failed; a partial result is not
    // returned.
    if (done != data.size()) return std::nullopt;
    return data;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t limit) {
    auto bytes = ReadFileBytes(path, limit);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace qe
