/*
 * Checks the Utility functions that keep objects as named files in the data directory, and the
 * error handling around them. WriteData stores an object as JSON with its type name and value, and
 * ReadData gives the object back when both fit, otherwise none. Two small types show the two ways
 * of describing fields, a Fields method and a to_json and from_json pair. The tests write or
 * damage files in the fixture's directory, then look at the result, the log and what is left on
 * disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/core/Utility.h"
#include "support/EngineFixture.h"

namespace qxtest_utility {

// A record with authored-style fields.
struct CachedThing {
    // This name becomes the type member of the stored file and appears in the warnings the tests
    // look for.
    static constexpr const char* StaticTypeName() { return "CachedThing"; }
    std::string name;
    int64_t stamp = 0;
    std::vector<int32_t> values;
    // One list of fields serves both writing and reading, and each field's name becomes its key,
    // so renaming a field changes the stored form.
    void Fields(qe::FieldVisitor& v) {
        QE_FIELD(v, name);
        QE_FIELD(v, stamp);
        QE_FIELD(v, values);
    }
};

// A record with nlohmann's to_json / from_json pair.
struct Pair {
    std::string key;
    double value = 0;
    // Lets a test compare the optional Pair from ReadData with an expected one.
    bool operator==(const Pair&) const = default;
};
// The JSON library finds this function and from_json by argument-dependent lookup, so both must
// stay in the namespace of Pair.
void to_json(nlohmann::json& j, const Pair& p) { j = {{"key", p.key}, {"value", p.value}}; }
void from_json(const nlohmann::json& j, Pair& p) {
    // at throws when the key is missing, so an incomplete object is not taken for a Pair with
    // default values.
    j.at("key").get_to(p.key);
    j.at("value").get_to(p.value);
}

}  // namespace qxtest_utility

namespace {

using qxtest_utility::CachedThing;
using qxtest_utility::Pair;

class UtilityTest : public qxtest::EngineFixture {
protected:
    void Put(const std::string& name, const std::string& text) { std::ofstream(dataDir() / name, std::ios::binary) << text; }
    std::string Get(const std::string& name) {
        std::ifstream in(dataDir() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UtilityTest, DataPaths) {
    EXPECT_EQ(qx::Utility::dataPath(), qe::Application::persistentDataPath());
    EXPECT_EQ(qx::Utility::DataFilePath("player_data").string(), dataDir().string() + "/player_data");
}

TEST_F(UtilityTest, ObjectGraphFilesRoundTripAndReplaceAtomically) {
    // The stamp needs more than 32 bits, so a narrowing on the way to the file or back would show.
    CachedThing thing{"ghost", 1700000000123, {1, -2, 3}};
    ASSERT_TRUE(qx::Utility::WriteData("meta", thing));
    auto doc = nlohmann::json::parse(Get("meta"));
    EXPECT_EQ(doc["type"], "CachedThing");
    EXPECT_EQ(doc["value"]["stamp"], 1700000000123);
    auto back = qx::Utility::ReadData<CachedThing>("meta");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "ghost");
    EXPECT_EQ(back->stamp, 1700000000123);
    EXPECT_EQ(back->values, (std::vector<int32_t>{1, -2, 3}));

    ASSERT_TRUE(qx::Utility::WriteData("pair", Pair{"a", 0.1}));
    ASSERT_TRUE(qx::Utility::WriteData("pair", Pair{"b", 2.5}));
    EXPECT_EQ(qx::Utility::ReadData<Pair>("pair"), (Pair{"b", 2.5}));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir())) files += e.path().filename() != "prefs.json";
    EXPECT_EQ(files, 2u);  // no temporary files left

    // A file holding another type reads as none.
    qe::LogCapture log;
    EXPECT_FALSE(qx::Utility::ReadData<Pair>("meta"));
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "holds a CachedThing, not a"));
}

TEST_F(UtilityTest, CutOffOrForeignFilesReadAsNoneWithTheWarning) {
    ASSERT_TRUE(qx::Utility::WriteData("meta", CachedThing{"ghost", 5, {1, 2}}));
    const std::string full = Get("meta");
    const std::string path = qx::Utility::DataFilePath("meta").string();
    std::vector<std::string> bad;
    // Cuts the text after 0, 3, 6 and so on bytes, and the longest piece still lacks at least two.
    // The first is empty: a file that exists but holds nothing gives the warning, unlike the
    // missing file at the end.
    for (size_t n = 0; n < full.size() - 1; n += 3) bad.push_back(full.substr(0, n));
    bad.push_back("\x01\x02garbage");
    // This and the next two are valid JSON that still does not fit: no value, a list in place of
    // the object, and a text in place of a number.
    bad.push_back(R"({"type":"CachedThing"})");
    bad.push_back(R"({"type":"CachedThing","value":[1]})");
    bad.push_back(R"({"type":"CachedThing","value":{"stamp":"late"}})");
    for (const std::string& text : bad) {
        Put("meta", text);
        qe::LogCapture log;
        EXPECT_FALSE(qx::Utility::ReadData<CachedThing>("meta")) << text;
        EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "Failed to deserialize CachedThing from " + path)) << text;
    }
    // A missing file is simply none.
    qe::LogCapture log;
    EXPECT_FALSE(qx::Utility::ReadData<CachedThing>("absent"));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(UtilityTest, DeleteData) {
    Put("old", "x");
    EXPECT_TRUE(qx::Utility::DeleteData("old"));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "old"));
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(qx::Utility::DeleteData("old"));
    // A folder that is not empty cannot be deleted: a logged storage failure.
    std::filesystem::create_directories(dataDir() / "full" / "inner");
    qe::LogCapture log;
    EXPECT_FALSE(qx::Utility::DeleteData("full"));
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 1u);
}

TEST_F(UtilityTest, IOTurnsStorageFailuresIntoFalseOrNone) {
    qe::LogCapture log;
    // IO gives a bool for a function without a result and an optional for one that returns a
    // value. The failures it catches here are IOException and the filesystem_error that file_size
    // throws for a missing path.
    EXPECT_TRUE(qx::Utility::IO([] {}));
    EXPECT_FALSE(qx::Utility::IO([] { throw qx::IOException("disk full"); }));
    EXPECT_FALSE(qx::Utility::IO([] { (void)std::filesystem::file_size("/nonexistent/file"); }));
    EXPECT_EQ(qx::Utility::IO([] { return 42; }), std::optional<int>(42));
    EXPECT_EQ(qx::Utility::IO([]() -> int { throw qx::IOException("denied"); }), std::nullopt);
    // The three failed calls log one error each, the two successful ones none.
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "disk full"));
    // Other failures are not storage failures and pass through.
    EXPECT_THROW(qx::Utility::IO([] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST_F(UtilityTest, WriteFailureIsLoggedAndLeavesNoFile) {
    // A directory under the target's name makes the write fail, since a file cannot take its
    // place.
    std::filesystem::create_directory(dataDir() / "taken");
    qe::LogCapture log;
    EXPECT_FALSE(qx::Utility::WriteData("taken", Pair{"a", 1}));
    EXPECT_GE(log.Count(qe::LogLevel::Error), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir() / "taken"));
    for (auto& e : std::filesystem::directory_iterator(dataDir()))
        EXPECT_TRUE(e.path().filename() == "taken" || e.path().filename() == "prefs.json") << e.path();
}

}  // namespace
