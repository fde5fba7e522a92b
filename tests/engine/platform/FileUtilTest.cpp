/*
 * Exercises atomic whole-file writes and exclusive copies against real files on disk. Each test
 * works in a randomly named directory of its own, made before it and deleted after it, so a
 * directory listing shows exactly what the calls under test left behind. Files are read back
 * through the same utility, and captured log output shows that failures are reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace {
namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qx-fileutil-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }
    fs::path dir;
};

// Writers of one file each use a temporary file of their own: every write
// succeeds, the file always holds one writer's whole bytes, nothing is left.
TEST_F(FileUtilTest, ConcurrentWritersOfOneFileAllSucceed) {
    const fs::path file = dir / "player_data";
    constexpr int kThreads = 8, kWrites = 50;
    std::atomic<int> failures{0}, torn{0};
    qe::LogCapture quiet;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread keeps its own copy of t, since the loop goes on changing the variable. The
        // other captures are references to locals, which stay valid because the threads are joined
        // before the test returns.
        threads.emplace_back([&, t] {
            // Each writer's content is one letter repeated, of a length of its own.
            const std::string bytes(1000 + 37 * t, static_cast<char>('a' + t));
            for (int i = 0; i < kWrites; ++i) {
                if (!qe::WriteFileAtomic(file, bytes)) ++failures;
                auto now = qe::ReadFileText(file);
                // The first letter tells whose write this is, and the length must agree: a file of
                // 'c' is from writer 2 and has 1000 + 37 * 2 = 1074 bytes. A mixture of two
                // writers fails either the letter check or the length check.
                if (!now || now->empty() || now->find_first_not_of((*now)[0]) != std::string::npos ||
                    now->size() != 1000u + 37u * static_cast<unsigned>((*now)[0] - 'a'))
                    ++torn;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"player_data"});
}

TEST_F(FileUtilTest, TemporariesOfKilledWritesAreRemovedWhenOld) {
    const fs::path file = dir / "prefs.json";
    for (const char* name : {"prefs.json.Ab12Cd.tmp", "prefs.json.Xy34Zw.tmp", "other.Ab12Cd.tmp"})
        std::ofstream(dir / name) << "half";
    // Xy34Zw keeps its fresh time, so age is all that separates it from Ab12Cd.
    fs::last_write_time(dir / "prefs.json.Ab12Cd.tmp", fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::last_write_time(dir / "other.Ab12Cd.tmp", fs::file_time_type::clock::now() - std::chrono::hours(2));
    ASSERT_TRUE(qe::WriteFileAtomic(file, std::string("{}")));
    auto names = Names();
    std::sort(names.begin(), names.end());
    // The old one of this file goes; a recent one may be a live writer's; other files' are not ours.
    EXPECT_EQ(names, (std::vector<std::string>{"other.Ab12Cd.tmp", "prefs.json", "prefs.json.Xy34Zw.tmp"}));
}

TEST_F(FileUtilTest, ExclusiveCopyNeverReplacesAFile) {
    std::ofstream(dir / "from") << "damaged bytes";
    std::ofstream(dir / "taken") << "an earlier copy";
    qe::LogCapture log;
    EXPECT_TRUE(qe::CopyFileExclusive(dir / "from", dir / "copy"));
    EXPECT_EQ(qe::ReadFileText(dir / "copy"), "damaged bytes");
    EXPECT_FALSE(qe::CopyFileExclusive(dir / "from", dir / "taken"));
    EXPECT_EQ(qe::ReadFileText(dir / "taken"), "an earlier copy");
    EXPECT_FALSE(qe::CopyFileExclusive(dir / "missing", dir / "new"));
    EXPECT_FALSE(fs::exists(dir / "new"));
    // The good copy adds nothing here; the taken target and the missing source make up the two
    // errors.
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 2u);
}

}  // namespace
