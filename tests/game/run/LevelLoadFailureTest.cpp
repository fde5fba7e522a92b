// Hostile and broken level maps through the real reader and the real scene
// build: each is refused with a message naming the map and object, leaves
// nothing behind, and the game goes back to its start screen.
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/FileUtil.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInputBridge.h"
#include "game/core/GameManager.h"
#include "game/core/SceneLoader.h"
#include "game/menu/MenuScript.h"
#include "game/menu/MenuTestInput.h"
#include "game/run/FuelCanScript.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelManager.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

namespace fs = std::filesystem;

// A level that may be ridden, small enough to edit by string.
const char* kGoodMap = R"({"type": "map", "orientation": "orthogonal",
  "properties": [{"name": "targetCoinValue", "type": "int", "value": 100}],
  "layers": [{"type": "objectgroup", "name": "level", "objects": [
    {"id": 1, "type": "Start", "x": 64, "y": 0},
    {"id": 2, "type": "Terrain", "x": 0, "y": 32, "polyline": [{"x": 0, "y": 0}, {"x": 3200, "y": 0}]},
    {"id": 3, "type": "Checkpoint", "x": 800, "y": -64, "width": 32, "height": 64,
     "properties": [{"name": "index", "type": "int", "value": 1}]},
    {"id": 5, "name": "line", "type": "Finish", "x": 3000, "y": -64, "width": 32, "height": 64}
    OBJECTS]}]})";

// The extra objects go in place of the OBJECTS marker, after the last good object, so they must
// begin with a comma. Then the first match of one piece of text is swapped for another. Should
// that piece not be in the map, replace throws, so a case cannot quietly test the unchanged map.
std::string Map(const std::string& objects, const std::string& from = "", const std::string& to = "") {
    std::string text = kGoodMap;
    text.replace(text.find("OBJECTS"), 7, objects);
    if (!from.empty()) text.replace(text.find(from), from.size(), to);
    return text;
}

// Each copy brings its own leading comma, as Map expects, and keeps the same id; a count of 0
// gives an empty string.
std::string Many(const std::string& object, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += ", " + object;
    return text;
}

class LevelLoadFailureTest : public EngineFixture {
protected:
    // Counting the scene's root objects before and after a load shows whether a refused map left
    // something in it.
    size_t Roots() { return qe::SceneManager::GetActiveScene()->GetRootGameObjects().size(); }
};

// Covers wrong types, missing or misplaced objects, numbers out of range and too many objects.
// Each text differs from the good map in one respect, apart from the first, which is no map at
// all, so the message can be tied to that one fault.
TEST_F(LevelLoadFailureTest, HostileMapsAreRefusedAndLeaveNothingBehind) {
    struct Case { std::string text; const char* why; };
    // An object without a usable id is named by its place: the good map has four objects, so the
    // added one is #5. The numbers sit at different limits: 1e39 is too large for a float, whereas
    // 1e12 fits but lies too far out. The value -2147483648 is the lowest 32-bit integer, and 1001
    // fuel cans are one more than allowed. The reasons are parts of the messages, so the wording
    // may go on after them.
    const std::vector<Case> cases = {
        {R"({"type":[]})", "forest09: not a Tiled map"},
        {Map(R"(, {"id": 7, "name": "can", "type": 5})"), "forest09: object 7 (\"can\") in layer \"level\": \"type\" must be a string"},
        {Map(R"(, {"id": "abc", "type": "FuelCan"})"), "forest09: object #5 in layer \"level\": \"id\" must be a whole number"},
        {Map(R"(, {"id": 7, "name": 3})"), "forest09: object 7 in layer \"level\": \"name\" must be a string"},
        {Map("", R"("type": "Finish")", R"("type": "Sign")"), "forest09: there is no Finish"},
        {Map("", R"("x": 3000)", R"("x": 0)"), "forest09: the Finish (object 5 (\"line\")) is not ahead of the Start"},
        {Map("", R"("value": 100)", R"("value": 0)"), "\"targetCoinValue\" must be a whole number from 1"},
        {Map("", R"("value": 1})", R"("value": -2147483648})"), "forest09: object 3: a checkpoint's \"index\" must be 1 or 2"},
        {Map(R"(, {"id": 7, "type": "Terrain", "x": 1e12, "y": 0, "polyline": [{"x": 0, "y": 0}, {"x": 1, "y": 0}]})"),
         "forest09: object 7 in layer \"level\": a coordinate lies more than 100000 units from the origin"},
        {Map(R"(, {"id": 7, "type": "Sign", "x": 1e39, "y": 0})"), "object 7 in layer \"level\": \"x\" must be a finite number"},
        {Map("", R"("properties": [)", R"("properties": [{"name": "pixelsPerUnit", "value": 1e-40},)"), "\"pixelsPerUnit\" must be a number from 0.01"},
        {Map(Many(R"({"id": 8, "type": "FuelCan", "x": 500, "y": 0})", 1001)), "forest09: 1001 fuel cans; a level may have at most 1000"},
        {Map(Many(R"({"id": 8, "type": "CoinGroup", "x": 500, "y": 0, "polyline": [{"x": 0, "y": 0}, {"x": 9, "y": 0}]})", 5001)),
         "forest09: more than 5000 objects"},
    };
    for (const Case& c : cases) {
        qe::LogCapture log;
        size_t before = Roots();
        std::string error;
        // The load must report failure by its return value as well as by the text, and the root
        // count is compared before a step has run.
        EXPECT_FALSE(qx::LevelLoader::Load(*qe::SceneManager::GetActiveScene(), "forest09", c.text, &error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(Roots(), before) << c.why;
        // Two steps give anything the load might have put off a chance to appear before the
        // manager is looked for.
        Advance(2);
        EXPECT_EQ(qe::FindObjectOfType<qx::LevelManager>(), nullptr) << c.why;
    }
}

// The most a map may ask for builds and runs: a thousand fuel cans stacked on
// one spot and ten thousand coin slots.
TEST_F(LevelLoadFailureTest, TheMostAMapMayAskForBuildsAndRuns) {
    // Exactly the limit, where the case above with 1001 is refused. The repeated id 8 is accepted
    // too.
    std::string objects = Many(R"({"id": 8, "type": "FuelCan", "x": 500, "y": 0})", 1000) +
                          R"(, {"id": 9, "type": "CoinSpawner", "x": 0, "y": 0})";
    std::string slots;
    // One slot for each point, a pixel apart; the comma is left out before the first point to keep
    // the JSON valid.
    for (int i = 0; i < 2500; ++i) slots += std::string(i ? "," : "") + "{\"x\": " + std::to_string(i) + ", \"y\": 0}";
    // Four groups of 2500 slots make the ten thousand. They begin at 400, 1000, 1600 and 2200 and
    // are 2499 pixels wide, so they overlap, and the last runs on past the Finish at 3000. With
    // 1009 objects in all the map stays under the limit of 5000.
    for (int g = 0; g < 4; ++g)
        objects += R"(, {"id": 10, "type": "CoinGroup", "x": )" + std::to_string(400 + g * 600) + R"(, "y": -16, "polyline": [)" + slots + "]}";
    std::string error;
    ASSERT_TRUE(qx::LevelLoader::Load(*qe::SceneManager::GetActiveScene(), "forest09", Map(objects), &error)) << error;
    // Loading alone would not show trouble in the simulation, so the crowded level is also run for
    // 50 steps.
    Advance(50);
    auto* manager = qe::FindObjectOfType<qx::LevelManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(qe::FindObjectsOfType<qx::FuelCanScript>().size(), 1000u);
    EXPECT_FALSE(manager->finished);
}

// A shipped map goes through the same checks unchanged.
TEST_F(LevelLoadFailureTest, AShippedMapLoads) {
    auto text = qe::ContentStore::ReadText("levels/forest01");
    ASSERT_TRUE(text);
    qe::LogCapture log;
    std::string error;
    ASSERT_TRUE(qx::LevelLoader::Load(*qe::SceneManager::GetActiveScene(), "forest01", *text, &error)) << error;
    Advance(3);
    auto* manager = qe::FindObjectOfType<qx::LevelManager>();
    ASSERT_NE(manager, nullptr);
    // This figure belongs to the shipped map, so it has to change when the map's coin target does.
    EXPECT_EQ(manager->targetCoinValue, 2350);
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 0u);
}

// The player picks the first level, whose map lost its finish, and presses
// clicks Play: the level is refused and the start screen comes back, with
// no ride and no progress.
class BrokenLevelScenario : public RenderFixture {
protected:
    // The whole content folder is copied, so the test can spoil a map without touching the shipped
    // one. The base comes first because the fixture's data folder decides where the copy goes. The
    // cache is then cleared so that content is read from the copy.
    void SetUp() override {
        RenderFixture::SetUp();
        savedRoot_ = qe::ContentStore::root();
        content_ = dataDir().parent_path() / "content-copy";
        fs::copy(savedRoot_, content_, fs::copy_options::recursive);
        qe::ContentStore::SetRoot(content_);
        qe::ContentStore::ClearCache();
    }
    // The base is torn down while the copy is still the root; then the saved root returns and the
    // cache is cleared, so that no later test sees the spoiled map.
    void TearDown() override {
        RenderFixture::TearDown();
        qe::ContentStore::SetRoot(savedRoot_);
        qe::ContentStore::ClearCache();
    }
    fs::path savedRoot_, content_;
};

TEST_F(BrokenLevelScenario, ABrokenMapSendsThePlayerBackToTheMenu) {
    // The Finish gets a number where the reader wants a string, the same fault as in the cases
    // above. This time it is met by way of the menu and the scene loader.
    fs::path mapPath = content_ / "levels" / "intro01.tmj";
    auto map = nlohmann::json::parse(qe::ReadFileText(mapPath).value_or(""));
    for (auto& layer : map["layers"])
        for (auto& o : layer["objects"])
            if (o["type"] == "Finish") o["type"] = 5;
    // The stream is a temporary and closes at the end of this statement, so the file is fully
    // written before the game reads it.
    std::ofstream(mapPath) << map.dump();

    qe::LogCapture log;
    qe::SceneManager::LoadScene("Main");
    Advance(3);
    // Added on top of Main, so the menu stays in place while the loading scene brings in the scene
    // loader.
    qe::SceneManager::LoadScene("Loading", qe::LoadSceneMode::Additive);
    Advance(3);
    auto* menu = qe::FindObjectOfType<qx::MenuScript>();
    ASSERT_NE(menu, nullptr);
    // Clicks as SDL reports them: the level, Play on its summary, Select, then Start in the garage.
    MenuTestInput input{[this](int n) { Advance(n); }, kHeight};
    // Each click moves the menu to its next page, and the ten steps after it let that page come up
    // and set the object the next click aims at.
    ASSERT_TRUE(input.Click(qe::EventSystem::current()->firstSelectedGameObject.get()));
    Advance(10);
    ASSERT_TRUE(input.Click(menu->summaryFocus.get()));
    Advance(10);
    ASSERT_TRUE(input.Click(menu->carFocus.get()));
    Advance(10);
    ASSERT_TRUE(input.Click(menu->upgradeFocus.get()));
    ASSERT_TRUE(AdvanceUntil([] { return qx::SceneLoader::Find() && qx::SceneLoader::Find()->locked; }, 10))
        << "the click on Start starts the level";

    // Waits on the log rather than for a fixed number of steps, as the load is spread over
    // several; after 100 steps it gives up.
    bool refused = AdvanceUntil([&] { return log.Contains(qe::LogLevel::Error, "Level intro01 cannot be loaded"); }, 100);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(log.Contains("intro01: object")) << "names the object";
    // The scene's name alone is not enough: the menu must exist in it too before the return counts
    // as done.
    ASSERT_TRUE(AdvanceUntil([] {
        auto* scene = qe::SceneManager::GetActiveScene();
        return scene && scene->name() == "Main" && qe::FindObjectOfType<qx::MenuScript>();
    }, 100));
    // Leaves the loading screen time to go away before it is checked below.
    Advance(60);
    EXPECT_EQ(qe::FindObjectOfType<qx::LevelManager>(), nullptr);
    ASSERT_NE(qx::SceneLoader::Find(), nullptr);
    EXPECT_FALSE(qx::SceneLoader::Find()->visible()) << "the loading screen is lifted";
    EXPECT_FALSE(qx::SceneLoader::Find()->locked);
    EXPECT_NE(qe::FindObjectOfType<qx::MenuScript>(), nullptr);
    // The one entry is the level that is open from the beginning; a second would mean that the
    // refused level had counted as finished.
    EXPECT_EQ(qx::GameManager::bestScores().size(), 1u) << "no level was unlocked";
}

}  // namespace
}  // namespace qxtest
