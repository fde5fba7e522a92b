// Whole-program checks of bad and borderline arguments of `quarrix` and
// `quarrix-tool`: each is refused with one short line and its exit status,
// and nothing is written.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/FileUtil.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Result of one run; status is -1 when the shell did not exit normally.
struct Outcome {
    int status;
    std::string out, err;
};

// Gives each test its own folder, with a tmp subfolder that the programs get as TMPDIR, so Scratch
// sees only what is left there.
class Arguments : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps tests that run at the same time apart.
        dir = fs::temp_directory_path() / ("qx-args-e2e-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "tmp");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `program args` with `input` on stdin and the test's own TMPDIR.
    Outcome Program(const char* program, const std::string& args, const std::string& input = "") {
        fs::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        // args goes to the shell unquoted, so a case can quote for itself: --data-dir '' arrives
        // as an empty argument. The offscreen and null drivers let the game run without a display
        // or sound device.
        std::string cmd = "TMPDIR='" + (dir / "tmp").string() + "' SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" +
                          program + "' " + args + " <'" + in.string() + "' >'" + out.string() + "' 2>'" +
                          err.string() + "'";
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, qe::ReadFileText(out).value_or(""),
                qe::ReadFileText(err).value_or("")};
    }
    // Quoted for the shell, so it belongs in args only; file system calls use dir / name.
    std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
    // Sorted because directory iteration has no fixed order and the tests compare whole lists.
    std::vector<std::string> Scratch() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir / "tmp")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_F(Arguments, BadValuesExitTwoWithOneShortLine) {
    // The game's cases would run a few frames and quit if the value were taken.
    const std::string data = " --no-render --frames 2 --data-dir " + Path("data");
    // mentions must appear in stderr; input is fed to stdin.
    struct Case {
        const char* program;
        std::string args;
        const char* mentions;
        // The ghost cases feed a valid pose, so the bad option is the only thing left to refuse.
        // The safe areas include one with too few numbers: 0,0,1280 has three, not four.
        std::string input;
    } cases[] = {
        {QX_GAME_PATH, "--safe-area nonsense" + data, "--safe-area", ""},
        {QX_GAME_PATH, "--safe-area 0,0,1280" + data, "--safe-area", ""},
        {QX_GAME_PATH, "--safe-area 0,0,0,720" + data, "--safe-area", ""},
        {QX_GAME_PATH, "--safe-area nan,0,1280,720" + data, "--safe-area", ""},
        {QX_GAME_PATH, "--safe-area 0,0,1e30,720" + data, "--safe-area", ""},
        {QX_GAME_PATH, "--safe-area '0, 0,1280,720'" + data, "--safe-area", ""},
        {QX_GAME_PATH, "--no-render --frames 2 --data-dir ''", "--data-dir", ""},
        {QX_GAME_PATH, "--cache-dir ''" + data, "--cache-dir", ""},
        {QX_GAME_PATH, "--width 0" + data, "from 1 to 16384", ""},
        {QX_GAME_PATH, "--height 1e308" + data, "from 1 to 16384", ""},
        {QX_GAME_PATH, "--frames -1" + data, "from 0 to 1000000000", ""},
        {QX_TOOL_PATH, "--data-dir '' version", "--data-dir", ""},
        {QX_TOOL_PATH, "run --level forest01 --data-dir ''", "--data-dir", ""},
        {QX_TOOL_PATH, "run --level forest01 --cache-dir ''", "--cache-dir", ""},
        {QX_TOOL_PATH, "run --level forest01 --seconds 1e308", "above 0 and up to 86400", ""},
        {QX_TOOL_PATH, "run --level forest01 --seconds nan", "above 0 and up to 86400", ""},
        {QX_TOOL_PATH, "run --level forest01 --seconds inf", "above 0 and up to 86400", ""},
        {QX_TOOL_PATH, "run --level forest01 --screenshot-at -1", "from 0 to 86400", ""},
        {QX_TOOL_PATH, "ghost record --vehicle rusty --out " + Path("g.ghost") + " --step nan", "from 0.0001 to 1",
         "0 0 0\n"},
        {QX_TOOL_PATH, "ghost record --vehicle rusty --out " + Path("g.ghost") + " --step 0", "from 0.0001 to 1",
         "0 0 0\n"},
        {QX_TOOL_PATH, "ghost record --vehicle rusty --out " + Path("g.ghost") + " --step 1e308", "from 0.0001 to 1",
         "0 0 0\n"},
        {QX_TOOL_PATH, "ghost record --vehicle bicycle --out " + Path("g.ghost"), "unknown vehicle \"bicycle\"",
         "0 0 0\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Program(c.program, c.args, c.input);
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        // Status 2 marks a bad argument; bad input data or a failed run gives 1, as the tests
        // below expect.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 200u) << r.err;  // plain bounds, no 309-digit limits
        EXPECT_TRUE(r.out.empty()) << r.out;
        // The cases share one folder, so a file left by one would fail the later ones as well.
        EXPECT_FALSE(fs::exists(dir / "data"));
        EXPECT_FALSE(fs::exists(dir / "g.ghost"));
    }
}

// Counterpart of the refused areas: four plain numbers in range must get through, so the option is
// not simply refused every time.
TEST_F(Arguments, ASafeAreaInRangeIsTaken) {
    Outcome r = Program(QX_GAME_PATH, "--no-render --frames 2 --safe-area 64,0,1152,690 --data-dir " + Path("data"));
    EXPECT_EQ(r.status, 0) << r.err;
}

// Poses the ghost cannot hold are refused with their line number.
TEST_F(Arguments, GhostRecordRefusesPosesOutOfRange) {
    // Puts a bad value in each of the three places; 1000001 is just past the limit that the last
    // run below meets.
    for (const char* pose : {"1e30 0 0", "0 -1e30 0", "0 0 1e30", "nan 0 0", "0 inf 0", "1000001 0 0"}) {
        Outcome r = Program(QX_TOOL_PATH, "ghost record --vehicle rusty --out " + Path("g.ghost"),
                        std::string("0 0 0\n") + pose + "\n");
        EXPECT_EQ(r.status, 1) << pose;
        EXPECT_NE(r.err.find("line 2"), std::string::npos) << pose << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "g.ghost")) << pose;
    }
    // The limit itself, 1000000 or -1000000, is still accepted.
    Outcome r = Program(QX_TOOL_PATH, "ghost record --vehicle rusty --out " + Path("g.ghost"), "0 0 0\n1000000 -1000000 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// A ride whose progress cannot be stored is a failed run, with the reason.
TEST_F(Arguments, RunFailsWhenTheProgressCannotBeSaved) {
    // A plain file at the folder's path makes creating it fail even for root, unlike a permission
    // change.
    std::ofstream(dir / "blocker") << "a file where the data folder should be";
    Outcome r = Program(QX_TOOL_PATH, "run --level forest01 --input giveup@1 --data-dir " + Path("blocker"));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quarrix-tool run: the progress could not be saved"), std::string::npos) << r.err;
    EXPECT_EQ(qe::ReadFileText(dir / "blocker"), "a file where the data folder should be");
}

// Scratch folders of runs that were killed are removed by the next run; a
// run stopped by SIGINT or SIGTERM removes its own; a live run's stays.
TEST_F(Arguments, RunScratchFoldersDoNotStayBehind) {
    const std::string tmp = (dir / "tmp").string();
    // Starts the tool directly rather than through a shell, so the pid is the tool's own: it
    // receives the signals and appears in the folder name.
    auto spawnRun = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {QX_TOOL_PATH, "run", "--level", "forest01"};
        args.insert(args.end(), extra.begin(), extra.end());
        // argv and envp point into the strings of args and env, which must not change until the
        // spawn is done.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The whole environment of the child; nothing of the test's own is passed on.
        std::vector<std::string> env = {"TMPDIR=" + tmp, "ALSOFT_DRIVERS=null"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    // The closing dash keeps pid 12 from matching the folder of pid 123.
    auto folderOf = [&](pid_t pid) { return "quarrix-run-" + std::to_string(pid) + "-"; };
    auto waitForFolder = [&](pid_t pid) {
        // 600 tries 50 ms apart: gives up after about 30 seconds.
        for (int i = 0; i < 600; ++i) {
            for (auto& name : Scratch())
                if (name.rfind(folderOf(pid), 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // No control is ever pressed, so the ride never starts and runs until stopped.
    const std::vector<std::string> longRide = {"--seconds", "86400"};

    // Killed outright: the folder stays, until the next run.
    pid_t killed = spawnRun(longRide);
    ASSERT_TRUE(waitForFolder(killed));
    ::kill(killed, SIGKILL);
    // Until waitpid has reaped it, a killed child still holds its pid and could pass for a live
    // owner.
    int status = 0;
    ::waitpid(killed, &status, 0);
    // SIGKILL cannot be caught, so the folder must still be there.
    ASSERT_EQ(Scratch().size(), 1u);
    // A folder of a live process (this test's) is left alone.
    fs::create_directory(dir / "tmp" / (folderOf(::getpid()) + "Abc123"));

    // The first of these runs also has to clear the killed run's folder, since the expected list
    // holds only this test's own.
    for (int signal : {SIGINT, SIGTERM}) {
        pid_t stopped = spawnRun(longRide);
        ASSERT_TRUE(waitForFolder(stopped)) << signal;
        // Lets the run get past making its folder before the signal comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(stopped, signal);
        ::waitpid(stopped, &status, 0);
        // The run must die of the signal itself; cleaning up and then exiting with a status would
        // fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
        EXPECT_EQ(Scratch(), std::vector<std::string>{folderOf(::getpid()) + "Abc123"}) << signal;
    }

    // A normal run leaves nothing either.
    Outcome r = Program(QX_TOOL_PATH, "run --level forest01 --input giveup@1");
    EXPECT_EQ(r.status, 0) << r.err;
    // Compares the full list, so it also shows that the live owner's folder survived all three
    // runs.
    EXPECT_EQ(Scratch(), std::vector<std::string>{folderOf(::getpid()) + "Abc123"});
}

}  // namespace
