// End-to-end checks of `quarrix-tool save read|write|convert`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "game/core/PlayerState.h"
#include "support/OldSaveStream.h"

namespace {

namespace fs = std::filesystem;

// The outcome of one run of the tool. status is -1 when the process did not exit normally, for
// example when a signal ended it, which matches none of the exit codes the tests expect. errLines
// counts newline characters, so a last line without one is not counted.
struct Result {
    int status = -1;
    std::string out, err;
    size_t errLines() const { return static_cast<size_t>(std::count(err.begin(), err.end(), '\n')); }
};

// A file that cannot be opened gives an empty string, the same as an empty file, so test for
// existence where the difference matters.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Turns a text into one shell word. Within single quotes the quote itself is the one special
// character, so each is replaced by a closing quote, an escaped quote and an opening one: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class SaveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run at the same time out of each other's
        // directories.
        dir_ = fs::temp_directory_path() / ("qx-save-tool-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path path(const std::string& name) const { return dir_ / name; }

    void Put(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the tool is started.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Runs the tool with `args` (already quoted), `input` on standard input.
    Result Tool(const std::string& args, const std::string& input = "") const {
        // Input comes from a file even when it is empty, so the tool meets an end of input instead
        // of waiting on a terminal. The names stdin, stdout and stderr in dir_ are taken by this
        // and overwritten on each run.
        Put("stdin", input);
        std::string command = Quote(QX_TOOL_PATH) + " --data-dir " + Quote(dir_.string()) + " " + args + " <" +
                              Quote(path("stdin").string()) + " >" + Quote(path("stdout").string()) + " 2>" +
                              Quote(path("stderr").string());
        int raw = std::system(command.c_str());
        Result r;
        // system returns a wait status rather than the exit code, so the code has to be extracted,
        // and that is valid just for a normal exit.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(path("stdout"));
        r.err = Slurp(path("stderr"));
        return r;
    }

    fs::path dir_;
};

// The values have the form in which the file restores them, such as a two-digit avatar, four
// levels for each vehicle and a gift timestamp of -1. Tests can therefore compare the tool's
// output with this object directly.
nlohmann::json RecordJson() {
    return nlohmann::json::parse(R"({
      "guid": "00112233-4455-6677-8899-aabbccddeeff",
      "deviceUuid": "a0a1a2a3-b0b1-c0c1-d0d1-d2d3d4d5d6d7",
      "install": 1500000000, "playerId": 4242, "invite": "INV42", "nick": null,
      "avatar": "07", "country": "DE", "coins": 1200, "gems": 35,
      "unlockedVehicles": ["rusty", "hover"],
      "availableUpgradeLevels": {"rusty": [5, 4, 11, 2], "hover": [1, 1, 1, 1]},
      "equippedUpgradeLevels": {"rusty": [3, 1, 11, 2], "hover": [1, 1, 1, 1]},
      "bestScores": {
        "forest01": {"progress": 1.0, "completed": true, "distance": 1234, "time": 65.43,
                     "star1": true, "star2": false, "star3": true},
        "forest02": {"progress": 0.0, "completed": false, "distance": 0, "time": 0.0,
                     "star1": false, "star2": false, "star3": false}
      },
      "coinDoublerValidTimestamp": 1700000000, "lastFreeGiftTimestamp": -1
    })");
}

TEST_F(SaveCommandTest, WritesAndReadsARecord) {
    const std::string file = Quote(path("player_data").string());
    Result w = Tool("save write " + file, RecordJson().dump());
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.err, "");
    // The file holds exactly the record's bytes.
    auto expected = qx::PlayerState::FromJson(RecordJson())->Serialize();
    ASSERT_TRUE(expected);
    EXPECT_EQ(Slurp(path("player_data")), std::string(expected->begin(), expected->end()));

    Result r = Tool("save read " + file);
    ASSERT_EQ(r.status, 0) << r.err;
    // Compares parsed values instead of text, so spacing and member order in the output do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(r.out), RecordJson());

    // Writing what was read gives the same file again.
    const std::string before = Slurp(path("player_data"));
    ASSERT_EQ(Tool("save write " + file, r.out).status, 0);
    EXPECT_EQ(Slurp(path("player_data")), before);
}

TEST_F(SaveCommandTest, UnreadableFilesFailWithOneLine) {
    // The mark and the version are right, but the data ends after 34 bytes, inside the second
    // GUID, which would run up to byte 36.
    Put("garbage", "PLA\x01 this is not a progress record");
    for (const char* name : {"missing", "garbage"}) {
        Result r = Tool("save read " + Quote(path(name).string()));
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.errLines(), 1u) << name << ": " << r.err;
    }
}

TEST_F(SaveCommandTest, BadInputWritesNoFile) {
    nlohmann::json wrongType = RecordJson();
    wrongType["coins"] = "lots";
    nlohmann::json missing = RecordJson();
    missing.erase("bestScores");
    nlohmann::json tooMany = RecordJson();
    // With the two vehicles already in the record this makes 258, over the 255 that the count byte
    // of the file can state.
    for (int i = 0; i < 256; ++i) tooMany["unlockedVehicles"].push_back("v" + std::to_string(i));
    std::string duplicate = RecordJson().dump();
    // Puts a second coins member right after the opening brace. By default the JSON library keeps
    // the last of two equal names, here 1200, without an error, so the tool needs a check of its
    // own to refuse this.
    duplicate.insert(1, R"("coins": 5, )");
    const std::string inputs[] = {"", "{not json", "[1, 2]", wrongType.dump(), missing.dump(), duplicate, tooMany.dump()};
    for (const std::string& input : inputs) {
        Result r = Tool("save write " + Quote(path("new_file").string()), input);
        EXPECT_EQ(r.status, 1) << input.substr(0, 40);
        EXPECT_EQ(r.errLines(), 1u) << r.err;
        EXPECT_FALSE(fs::exists(path("new_file"))) << input.substr(0, 40);
    }
    // An existing save is left as it was.
    ASSERT_EQ(Tool("save write " + Quote(path("player_data").string()), RecordJson().dump()).status, 0);
    const std::string before = Slurp(path("player_data"));
    EXPECT_EQ(Tool("save write " + Quote(path("player_data").string()), wrongType.dump()).status, 1);
    EXPECT_EQ(Slurp(path("player_data")), before);
}

TEST_F(SaveCommandTest, ConvertsAnOldSave) {
    auto old = qxtest::OldSaveStream();
    Put("data", std::string(old.begin(), old.end()));
    Result c = Tool("save convert " + Quote(path("data").string()) + " " + Quote(path("player_data").string()));
    ASSERT_EQ(c.status, 0) << c.err;
    auto converted = qx::PlayerState::Read(path("player_data"));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->gems, 35);
    EXPECT_EQ(converted->availableUpgradeLevels.at("rusty"), (std::vector<int32_t>{5, 4, 11, 2}));
    EXPECT_EQ(converted->bestScores.at("forest01").Time, 65.43f);

    // A cut-off or foreign old save fails and writes nothing.
    Put("cut", std::string(old.begin(), old.begin() + 200));
    Put("json", R"({"type":"PlayerData","value":{}})");
    for (const char* name : {"cut", "json", "absent"}) {
        // The target is out and not player_data, which exists from the conversion above and would
        // hide whether a failed run wrote something. The source absent is not created by this
        // test, so a missing input is covered as well.
        Result r = Tool("save convert " + Quote(path(name).string()) + " " + Quote(path("out").string()));
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.errLines(), 1u) << name << ": " << r.err;
        EXPECT_FALSE(fs::exists(path("out"))) << name;
    }
}

// The reader refuses files over its size limit, so the writer refuses to
// make one: the previous save stays and the error says why.
TEST_F(SaveCommandTest, ARecordTooLargeToReadBackIsNotWritten) {
    const std::string file = Quote(path("player_data").string());
    ASSERT_EQ(Tool("save write " + file, RecordJson().dump()).status, 0);
    const std::string before = Slurp(path("player_data"));
    nlohmann::json huge = RecordJson();
    // The type and the encoding are fine, so size is the one reason to refuse this record.
    huge["nick"] = std::string(1'100'000, 'n');
    Result r = Tool("save write " + file, huge.dump());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errLines(), 1u) << r.err;
    EXPECT_NE(r.err.find("more than a progress file holds"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(path("player_data")), before);
    EXPECT_EQ(Tool("save read " + file).status, 0);
}

// Many writers of one file at once: every one succeeds and the file is one
// of the records, whole.
TEST_F(SaveCommandTest, ConcurrentWritersOfOneFileAllSucceed) {
    constexpr int kWriters = 40;
    std::string script;
    for (int i = 0; i < kWriters; ++i) {
        nlohmann::json record = RecordJson();
        // Gives each writer a different record, so the coins tell whose record ended up in the
        // file.
        record["coins"] = i;
        Put("in" + std::to_string(i), record.dump());
        // Each writer runs in a background subshell, and one that fails adds its number to the
        // file failed. The >> redirections append, so writers running at the same time do not wipe
        // out each other's messages.
        script += "( " + Quote(QX_TOOL_PATH) + " save write " + Quote(path("player_data").string()) + " <" +
                  Quote(path("in" + std::to_string(i)).string()) + " 2>>" + Quote(path("errors").string()) +
                  " || echo " + std::to_string(i) + " >>" + Quote(path("failed").string()) + " ) &\n";
    }
    // A plain wait returns 0 whatever the writers returned, so the exit code checked below says
    // nothing about them. The absence of the file failed does.
    script += "wait\n";
    Put("script.sh", script);
    ASSERT_EQ(std::system(("sh " + Quote(path("script.sh").string())).c_str()), 0);
    EXPECT_FALSE(fs::exists(path("failed"))) << Slurp(path("failed")) << Slurp(path("errors"));
    auto state = qx::PlayerState::Read(path("player_data"));
    ASSERT_TRUE(state);
    // The base record has 1200 coins, so a value from 0 to 39 must come from one of the writers.
    EXPECT_GE(state->coins, 0);
    EXPECT_LT(state->coins, kWriters);
    // Looks for temporary files, with .tmp in their path, that a writer left behind.
    for (auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

// Wrong usage exits with 2, while the failed reads, writes and conversions above exit with 1, so a
// calling script can tell them apart. The arguments go to the shell unquoted here, which splits
// them at the spaces.
TEST_F(SaveCommandTest, BadArgumentsAreUsageErrors) {
    for (const char* args : {"save", "save read", "save convert only-one", "save frobnicate x"}) {
        Result r = Tool(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.errLines(), 1u) << args << ": " << r.err;
    }
}

}  // namespace
