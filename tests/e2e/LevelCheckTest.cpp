// Whole-program test of `quarrix-tool level check` over the shipped levels.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/FileUtil.h"

namespace {
namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun Tool(const std::string& args) {
    fs::path dir = fs::temp_directory_path() / ("qx-check-e2e-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "stdout", err = dir / "stderr";
    std::string cmd = "'";
    cmd += QX_TOOL_PATH;
    cmd += "' ";
    cmd += args;
    cmd += " </dev/null >'";
    cmd += out.string();
    cmd += "' 2>'";
    cmd += err.string();
    cmd += "'";
    int raw = std::system(cmd.c_str());
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, qe::ReadFileText(out).value_or(""),
              qe::ReadFileText(err).value_or("")};
    fs::remove_all(dir);
    return r;
}

TEST(LevelCheck, EveryShippedLevelBuildsCleanlyAndTheAutopilotFinishesIt) {
    ToolRun r = Tool("level check");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("forest01: ok, the autopilot finishes in"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("levels checked, 0 with problems"), std::string::npos) << r.out;
}

TEST(LevelCheck, UnknownLevelExitsTwo) {
    ToolRun r = Tool("level check forest01 nowhere");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown level \"nowhere\""), std::string::npos) << r.err;
}

}  // namespace
