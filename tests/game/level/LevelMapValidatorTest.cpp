/*
 * Takes one small level that passes, spoils one thing in a fresh copy for each case, and expects
 * the validator to report it by map, object and rule. GoodMap supplies the level, a few helpers
 * edit its JSON, and Check turns it back into text so that it goes through LevelMap::Parse before
 * LevelMapValidator::Check. The object ids tie the parts together, as edits and expected messages
 * refer to them by number. The final test runs the same parse and check over the maps in the
 * content store.
 */
#include <gtest/gtest.h>

#include "engine/platform/ContentStore.h"
#include "game/level/LevelMap.h"
#include "game/level/LevelMapValidator.h"

namespace {

// A small level that may be ridden: start, terrain, checkpoints, finish, coins.
nlohmann::json GoodMap() {
    // No scale is given, so 32 pixels make a unit: the Start is at 64 / 32 = 2, the ground runs
    // from 0 to 100 at height -1 and the Finish stands at 93.75. The limit cases count on what is
    // here, namely one FuelCan, two coin points and no Headlights; changing that shifts their
    // totals.
    return nlohmann::json::parse(R"({
      "type": "map", "orientation": "orthogonal",
      "properties": [ {"name": "targetCoinValue", "type": "int", "value": 300},
                      {"name": "gravityY", "type": "float", "value": -9.81} ],
      "layers": [ { "type": "objectgroup", "name": "level", "objects": [
        { "id": 1, "type": "Start", "x": 64, "y": 0, "point": true },
        { "id": 2, "type": "Terrain", "x": 0, "y": 32, "polyline": [ {"x": 0, "y": 0}, {"x": 3200, "y": 0} ] },
        { "id": 3, "type": "Checkpoint", "x": 800, "y": -64, "width": 32, "height": 64,
          "properties": [ {"name": "index", "type": "int", "value": 1} ] },
        { "id": 4, "type": "Checkpoint", "x": 1600, "y": -64, "width": 32, "height": 64,
          "properties": [ {"name": "index", "type": "int", "value": 2} ] },
        { "id": 5, "name": "line", "type": "Finish", "x": 3000, "y": -64, "width": 32, "height": 64 },
        { "id": 6, "type": "CoinSpawner", "x": 0, "y": 0,
          "properties": [ {"name": "slope", "value": 1}, {"name": "intercept", "value": 0.25} ] },
        { "id": 7, "type": "CoinGroup", "x": 400, "y": 0, "polyline": [ {"x": 0, "y": 0}, {"x": 32, "y": 0} ] },
        { "id": 8, "type": "FuelCan", "x": 1200, "y": 0 },
        { "id": 9, "type": "Prop", "x": 100, "y": 0,
          "properties": [ {"name": "scale", "value": 2}, {"name": "z", "value": 3} ] } ] } ] })");
}

// Returns a reference into the map, so edits reach the caller's copy. It relies on the objects
// lying in the first layer, where GoodMap puts them.
nlohmann::json& Objects(nlohmann::json& map) { return map["layers"][0]["objects"]; }
// The pointer leads into the object list and goes stale once that list grows or shrinks. It is
// null for an unknown id, and callers dereference it at once, so the id must exist.
nlohmann::json* Find(nlohmann::json& map, int id) {
    for (auto& o : Objects(map))
        if (o["id"] == id) return &o;
    return nullptr;
}
// Overwrites an existing property, so that its name is not listed twice, and appends it otherwise.
// An owner without "properties" works too: operator[] adds a null, the loop over it does nothing
// and push_back turns it into a list, as happens for "drag" on the Water object.
void SetProperty(nlohmann::json& owner, const std::string& name, const nlohmann::json& value) {
    for (auto& p : owner["properties"])
        if (p["name"] == name) {
            p["value"] = value;
            return;
        }
    owner["properties"].push_back({{"name", name}, {"value", value}});
}
void RemoveProperty(nlohmann::json& owner, const std::string& name) {
    auto& props = owner["properties"];
    for (size_t i = 0; i < props.size(); ++i)
        if (props[i]["name"] == name) props.erase(i);
}

std::vector<std::string> Check(const nlohmann::json& map) {
    std::string error;
    auto parsed = qx::LevelMap::Parse(map.dump(), "forest09", &error);
    // A map that does not parse comes back as a list holding its parse error, so a case sees an
    // unexpected message instead of dereferencing nothing. An empty list means that the level
    // passed.
    if (!parsed) return {error};
    return qx::LevelMapValidator::Check(*parsed);
}

// The baseline for the cases below: the unedited map has no problems, so whatever a case reports
// comes from its edit.
TEST(LevelMapValidatorTest, ARideableMapPasses) { EXPECT_EQ(Check(GoodMap()), std::vector<std::string>{}); }

// A level that loads but would award progress it cannot earn, or ask the
// build for more than it can do in a moment.
TEST(LevelMapValidatorTest, RefusesBrokenLevelsNamingMapAndObject) {
    struct Case {
        const char* why;
        std::function<void(nlohmann::json&)> edit;
    };
    auto erase = [](int id) {
        return [id](nlohmann::json& m) {
            auto& objs = Objects(m);
            for (size_t i = 0; i < objs.size(); ++i)
                if (objs[i]["id"] == id) objs.erase(i);
        };
    };
    auto copy = [](int id, int newId) {
        return [id, newId](nlohmann::json& m) {
            nlohmann::json o = *Find(m, id);
            o["id"] = newId;
            Objects(m).push_back(o);
        };
    };
    // The inner lambda runs after many has returned, so it captures by value. Ids start at 100,
    // clear of those in GoodMap, and with 0 points no "polyline" key is created at all.
    auto many = [](const char* type, size_t count, size_t points) {
        return [=](nlohmann::json& m) {
            for (size_t i = 0; i < count; ++i) {
                nlohmann::json o = {{"id", 100 + i}, {"type", type}, {"x", 1000}, {"y", 0}};
                for (size_t p = 0; p < points; ++p) o["polyline"].push_back({{"x", p}, {"y", 0}});
                Objects(m).push_back(o);
            }
        };
    };
    // Each edit must cause exactly one problem: without a Start, for instance, the Finish is not
    // also reported as lying behind it, and a doubled checkpoint 1 does not also raise a missing
    // checkpoint 2. Limits are passed by one: 1000 new cans and the one in GoodMap make 1001, 9999
    // new coin points and its two make 10001. gravityX and leftLimit are absent from GoodMap, so
    // they are optional, and SetProperty appends them with bad values.
    const std::vector<Case> cases = {
        {"forest09: there is no Finish", erase(5)},
        {"forest09: there is no Start", erase(1)},
        {"forest09: object 10 (\"line\") is a second Finish", copy(5, 10)},
        {"forest09: object 10 is a second Start", copy(1, 10)},
        {"forest09: the Finish (object 5 (\"line\")) is not ahead of the Start",
         [](nlohmann::json& m) { (*Find(m, 5))["x"] = 0; }},
        {"forest09: the map property \"targetCoinValue\" is missing",
         [](nlohmann::json& m) { RemoveProperty(m, "targetCoinValue"); }},
        {"\"targetCoinValue\" must be a whole number from 1 to 1000000",
         [](nlohmann::json& m) { SetProperty(m, "targetCoinValue", 0); }},
        {"\"targetCoinValue\" must be a whole number", [](nlohmann::json& m) { SetProperty(m, "targetCoinValue", 1e12); }},
        {"\"targetCoinValue\" must be a whole number", [](nlohmann::json& m) { SetProperty(m, "targetCoinValue", -5); }},
        {"\"targetCoinValue\" must be a whole number", [](nlohmann::json& m) { SetProperty(m, "targetCoinValue", 2.5); }},
        {"\"targetCoinValue\" must be a whole number", [](nlohmann::json& m) { SetProperty(m, "targetCoinValue", "300"); }},
        {"forest09: object 3: a checkpoint's \"index\" must be 1 or 2",
         [](nlohmann::json& m) { SetProperty(*Find(m, 3), "index", INT32_MIN); }},
        {"object 3: a checkpoint's \"index\" must be 1 or 2", [](nlohmann::json& m) { SetProperty(*Find(m, 3), "index", 3); }},
        {"object 3: a checkpoint's \"index\" must be 1 or 2", [](nlohmann::json& m) { SetProperty(*Find(m, 3), "index", "1"); }},
        {"object 3: a checkpoint's \"index\" must be 1 or 2", [](nlohmann::json& m) { RemoveProperty(*Find(m, 3), "index"); }},
        {"forest09: object 4 is a second checkpoint 1", [](nlohmann::json& m) { SetProperty(*Find(m, 4), "index", 1); }},
        {"\"gravityY\" must be a number from -1000 to 1000", [](nlohmann::json& m) { SetProperty(m, "gravityY", -1e30); }},
        {"\"gravityX\" must be a number", [](nlohmann::json& m) { SetProperty(m, "gravityX", "down"); }},
        {"\"leftLimit\" must be a number", [](nlohmann::json& m) { SetProperty(m, "leftLimit", 1e300); }},
        {"object 6: \"slope\" and \"intercept\" must be numbers", [](nlohmann::json& m) { SetProperty(*Find(m, 6), "slope", 1e30); }},
        {"object 9: \"scale\" must lie within", [](nlohmann::json& m) { SetProperty(*Find(m, 9), "scale", 1e30); }},
        {"object 9: \"scale\" must lie within", [](nlohmann::json& m) { SetProperty(*Find(m, 9), "z", -1e9); }},
        {"forest09: 1001 fuel cans; a level may have at most 1000", many("FuelCan", 1000, 0)},
        {"forest09: 501 headlight zones; a level may have at most 500", many("Headlights", 501, 0)},
        {"forest09: 10001 coin slots; a level may have at most 10000", many("CoinGroup", 1, 9999)},
    };
    for (const Case& c : cases) {
        nlohmann::json map = GoodMap();
        c.edit(map);
        auto problems = Check(map);
        // An ASSERT, because problems[0] below needs an entry; the ternary keeps the failure text
        // itself from indexing an empty list.
        ASSERT_EQ(problems.size(), 1u) << c.why << "\n" << (problems.empty() ? "" : problems[0]);
        EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    }
}

// Water, oil, ice, pumps, bridges, docks and collapsing platforms placed
// right pass; each kind placed wrong is named.
TEST(LevelMapValidatorTest, NamesMisplacedLevelObjects) {
    auto withObjects = [] {
        // The bridge spans pixels 3200 to 3520, units 100 to 110, so its anchors meet the end of
        // the ground and the start of the dock exactly. Changing the terrain, the dock or the
        // bridge on its own breaks that fit.
        nlohmann::json map = GoodMap();
        // Ground from x 0 to 100 at y -1; a dock from 110 to 120; a bridge between them.
        for (const char* text : {
                 R"({"id": 20, "type": "Water", "x": 320, "y": 32, "width": 320, "height": 48})",
                 R"({"id": 21, "type": "Oil", "x": 960, "y": 32, "width": 96, "height": 32})",
                 R"({"id": 22, "type": "Ice", "x": 1280, "y": 32, "width": 320, "height": 16})",
                 R"({"id": 23, "type": "OilPump", "x": 1700, "y": 0, "properties": [{"name": "distance", "value": 2}]})",
                 R"({"id": 24, "type": "Dock", "x": 3520, "y": 32, "polyline": [{"x": 0, "y": 0}, {"x": 320, "y": 0}]})",
                 R"({"id": 25, "type": "Bridge", "x": 3200, "y": 32, "polyline": [{"x": 0, "y": 0}, {"x": 320, "y": 0}]})",
                 R"({"id": 26, "type": "CollapsingPlatform", "x": 2000, "y": 0, "width": 96, "height": 12})"})
            Objects(map).push_back(nlohmann::json::parse(text));
        return map;
    };
    EXPECT_EQ(Check(withObjects()), std::vector<std::string>{});
    struct Case {
        int id;
        const char* why;
        std::function<void(nlohmann::json&)> edit;
    };
    auto point = [](nlohmann::json& o) { o.erase("width"), o.erase("height"), o["point"] = true; };
    // In units, the 32-pixel Oil is 1 wide, under the 1.4 minimum; the bridge cut to 200 pixels
    // ends at 106.25, in the gap before the dock; the 1-pixel bridge is about 0.03 long, under
    // 0.1; and the Water is one unit over its limit. The texts must match the validator's wording
    // letter for letter, "a Oil" included.
    const std::vector<Case> cases = {
        {20, "object 20: a Water must be a rectangle with a width and a height (its top edge is the surface)", point},
        {20, "object 20: a Water must be a rectangle", [](nlohmann::json& o) { o["height"] = 0; }},
        {21, "object 21: a Oil must be a rectangle",
         [](nlohmann::json& o) { o["polyline"] = nlohmann::json::parse(R"([{"x":0,"y":0},{"x":9,"y":0}])"); }},
        {21, "object 21: an Oil pool must be 1.4 to 200 units wide", [](nlohmann::json& o) { o["width"] = 32; }},
        {22, "object 22: a Ice must be a rectangle", point},
        {22, "object 22: ice's \"friction\" must be a number from 0 to 1",
         [](nlohmann::json& o) { SetProperty(o, "friction", 5); }},
        {20, "object 20: water's \"force\"", [](nlohmann::json& o) { SetProperty(o, "drag", -1); }},
        {20, "object 20: a Water may be at most 2000 units across", [](nlohmann::json& o) { o["width"] = 32 * 2001; }},
        {23, "object 23: an OilPump's \"distance\" must be a whole number from 0 to 4",
         [](nlohmann::json& o) { SetProperty(o, "distance", 7); }},
        {25, "object 25: a Bridge must be a line of two points, its anchors at either end",
         [](nlohmann::json& o) { o["polyline"].erase(1); }},
        {25, "object 25: a Bridge must be a line of two points",
         [](nlohmann::json& o) { o["polyline"].push_back({{"x", 400}, {"y", 0}}); }},
        {25, "object 25: the bridge's second anchor is not at the end of a ground piece or dock",
         [](nlohmann::json& o) { o["polyline"][1]["x"] = 200; }},
        {25, "object 25: a Bridge must be 0.1 to 100 units long",
         [](nlohmann::json& o) { o["polyline"][1] = {{"x", 1}, {"y", 0}}; }},
        {25, "object 25: \"plankMass\" must be a number", [](nlohmann::json& o) { SetProperty(o, "plankMass", 0); }},
        {24, "object 24: a Dock must be a polyline of at least two points",
         [](nlohmann::json& o) { o.erase("polyline"); }},
        {24, "object 24: a Dock's \"thickness\" must be a number from 0.05 to 5",
         [](nlohmann::json& o) { SetProperty(o, "thickness", 50); }},
        {26, "object 26: a CollapsingPlatform must be a rectangle", point},
    };
    for (const Case& c : cases) {
        nlohmann::json map = withObjects();
        c.edit(*Find(map, c.id));
        auto problems = Check(map);
        // A dock that moved away also takes the bridge's anchor with it.
        ASSERT_GE(problems.size(), 1u) << c.why;
        // The edited object's own problem has to come first in the list; any that follow are not
        // checked.
        EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    }
    // Too many of a kind.
    nlohmann::json map = withObjects();
    // Fifty copies and the original make 51. They all lie in the same valid place and their ids
    // clash with no others, so the count is the one thing wrong.
    for (int i = 0; i < 50; ++i) {
        nlohmann::json b = *Find(map, 25);
        b["id"] = 1000 + i;
        Objects(map).push_back(b);
    }
    auto problems = Check(map);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "forest09: 51 bridges; a level may have at most 50");
}

// Every shipped map is read and passes unchanged.
TEST(LevelMapValidatorTest, ShippedMapsPass) {
    auto maps = qe::ContentStore::List("levels/");
    ASSERT_GE(maps.size(), 10u);
    int read = 0;
    for (const std::string& path : maps) {
        if (qe::ContentStore::File(path)->extension() != ".tmj") continue;
        auto text = qe::ContentStore::ReadText(path);
        ASSERT_TRUE(text) << path;
        std::string error;
        auto map = qx::LevelMap::Parse(*text, path, &error);
        ASSERT_TRUE(map) << error;
        // An EXPECT lets the loop go on after a map with problems, so one run can report several
        // maps; a map that cannot be read or parsed ends the test at once.
        EXPECT_EQ(qx::LevelMapValidator::Check(*map), std::vector<std::string>{}) << path;
        ++read;
    }
    // The count at the top takes in files of every extension, so this one makes sure that at least
    // ten maps were really parsed and checked.
    EXPECT_GE(read, 10);
}

}  // namespace
