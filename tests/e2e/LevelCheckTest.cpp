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

// A copy of the shipped content, for one test to break.
class ContentCopy {
public:
    ContentCopy() : root(fs::temp_directory_path() / ("qx-check-content-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::copy(fs::path(QX_TOOL_PATH).parent_path() / "content", root, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(root); }
    nlohmann::json Read(const std::string& file) { return nlohmann::json::parse(qe::ReadFileText(root / file).value_or("")); }
    void Write(const std::string& file, const nlohmann::json& doc) { std::ofstream(root / file) << doc.dump(); }
    std::string Env() const { return "QX_CONTENT_DIR='" + root.string() + "'"; }
    fs::path root;
};

// The first forest level lost its finish: it is refused and never driven.
// The second has its checkpoints swapped and asks for more coins than its
// groups can hold: it is built and its problems listed.
TEST(LevelCheck, ReportsBrokenLevels) {
    ContentCopy content;
    auto noFinish = content.Read("levels/forest01.tmj");
    for (auto& layer : noFinish["layers"]) {
        if (!layer.contains("objects")) continue;
        auto& objects = layer["objects"];
        for (size_t i = objects.size(); i-- > 0;)
            if (objects[i]["type"] == "Finish") objects.erase(i);
    }
    content.Write("levels/forest01.tmj", noFinish);
    auto swapped = content.Read("levels/forest02.tmj");
    for (auto& layer : swapped["layers"])
        for (auto& o : layer["objects"])
            if (o["type"] == "Checkpoint")
                for (auto& p : o["properties"])
                    if (p["name"] == "index") p["value"] = 3 - p["value"].get<int>();
    for (auto& p : swapped["properties"])
        if (p["name"] == "targetCoinValue") p["value"] = 900000;
    content.Write("levels/forest02.tmj", swapped);

    ToolRun r = Tool("level check forest01 forest02", content.Env());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("forest01: Level forest01 cannot be loaded: forest01: there is no Finish"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("forest01: the autopilot"), std::string::npos) << "a refused level is not driven:\n" << r.out;
    for (const char* problem : {"forest02: checkpoints out of order", "Unable to spawn"})
        EXPECT_NE(r.out.find(problem), std::string::npos) << problem << " in:\n" << r.out;
    EXPECT_NE(r.out.find("2 levels checked, 2 with problems"), std::string::npos) << r.out;
}

// The settings list a level that does not exist: the game leaves it out, the
// check fails.
TEST(LevelCheck, ALevelTheSettingsListButCannotLoadFails) {
    ContentCopy content;
    auto settings = content.Read("GameSettings.json");
    settings["levels"].push_back("Levels/nowhere01");
    content.Write("GameSettings.json", settings);
    ToolRun r = Tool("level check intro01", content.Env());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("GameSettings: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("could not be loaded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the game settings have problems"), std::string::npos) << r.out;
}

// A map with a field of the wrong type, or a level without a finish: the
// headless ride exits 1 naming the map and object instead of aborting or
// handing out a finished ride.
TEST(LevelCheck, RunExitsOneOnABrokenMap) {
    ContentCopy content;
    auto map = content.Read("levels/intro01.tmj");
    for (auto& layer : map["layers"])
        for (auto& o : layer["objects"])
            if (o["type"] == "FuelCan") o["id"] = "abc";
    content.Write("levels/intro01.tmj", map);
    std::ofstream(content.root / "levels" / "intro02.tmj") << R"({"type":[]})";
    struct Case { const char* level; const char* why; };
    for (Case c : {Case{"intro01", "intro01: object #"}, Case{"intro02", "intro02: not a Tiled map"}}) {
        ToolRun r = Tool(std::string("run --level ") + c.level + " --autopilot --seconds 5", content.Env());
        EXPECT_EQ(r.status, 1) << c.level << ": " << r.err;
        EXPECT_NE(r.err.find(std::string("Level ") + c.level + " cannot be loaded: " + c.why), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("\"finished\""), std::string::npos) << r.out;
    }
}

TEST(LevelCheck, UnknownLevelExitsTwo) {
    ToolRun r = Tool("level check forest01 nowhere");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown level \"nowhere\""), std::string::npos) << r.err;
}

}  // namespace
