// Whole-program test of `quarrix-tool level check` over the shipped levels.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"

namespace {
namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun Tool(const std::string& args, const std::string& env = "") {
    fs::path dir = fs::temp_directory_path() / ("qx-check-e2e-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "stdout", err = dir / "stderr";
    std::string cmd = env;
    cmd += " '";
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

// A copy of the shipped content whose first forest level lost its finish, has
// its checkpoints swapped and asks for more coins than its groups can hold.
TEST(LevelCheck, ReportsABrokenLevel) {
    fs::path content = fs::temp_directory_path() / ("qx-check-content-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::copy(fs::path(QX_TOOL_PATH).parent_path() / "content", content, fs::copy_options::recursive);
    fs::path mapPath = content / "levels" / "forest01.tmj";
    auto map = nlohmann::json::parse(qe::ReadFileText(mapPath).value_or(""));
    for (auto& layer : map["layers"]) {
        if (!layer.contains("objects")) continue;
        auto& objects = layer["objects"];
        for (size_t i = objects.size(); i-- > 0;) {
            if (objects[i]["type"] == "Finish") objects.erase(i);
            else if (objects[i]["type"] == "Checkpoint")
                for (auto& p : objects[i]["properties"])
                    if (p["name"] == "index") p["value"] = 3 - p["value"].get<int>();
        }
    }
    for (auto& p : map["properties"])
        if (p["name"] == "targetCoinValue") p["value"] = 10000000;
    std::ofstream(mapPath) << map.dump();

    ToolRun r = Tool("level check forest01", "QX_CONTENT_DIR='" + content.string() + "'");
    fs::remove_all(content);
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* problem : {"has no Finish", "checkpoints out of order", "Unable to spawn"})
        EXPECT_NE(r.out.find(problem), std::string::npos) << problem << " in:\n" << r.out;
    EXPECT_NE(r.out.find("1 levels checked, 1 with problems"), std::string::npos) << r.out;
}

TEST(LevelCheck, UnknownLevelExitsTwo) {
    ToolRun r = Tool("level check forest01 nowhere");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown level \"nowhere\""), std::string::npos) << r.err;
}

}  // namespace
