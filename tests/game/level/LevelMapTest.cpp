/*
 * Feeds JSON texts to LevelMap::Parse and checks both outcomes: a map whose contents can be read,
 * or no map and an error text. Accepted maps show how pixels become world units and when the
 * property readers fall back; refused ones must name the map in their error. MapWith, Nested and
 * Repeated build big or deep texts from short pieces, so that the reading limits can be exceeded
 * or just met. The tests share no state.
 */
#include <gtest/gtest.h>

#include "game/level/LevelMap.h"

namespace {

// The expected numbers follow from pixelsPerUnit 10, not from the 32-pixel tiles, and from y
// growing downwards in the file but upwards in the world. The tile layer is skipped while the
// object layer inside the group is still found, which leaves two objects.
TEST(LevelMapTest, ReadsObjectsInWorldUnitsWithYUp) {
    const char* text = R"({
      "type": "map", "orientation": "orthogonal", "tilewidth": 32, "tileheight": 32,
      "properties": [ {"name": "pixelsPerUnit", "type": "float", "value": 10},
                      {"name": "leftLimit", "type": "float", "value": -15} ],
      "layers": [
        { "type": "tilelayer", "name": "ignored", "data": [] },
        { "type": "group", "name": "g", "layers": [
          { "type": "objectgroup", "name": "ground", "objects": [
            { "id": 3, "name": "hill", "type": "Terrain", "x": 100, "y": 50, "rotation": 0,
              "polyline": [ {"x": 0, "y": 0}, {"x": 20, "y": -10} ],
              "properties": [ {"name": "ceiling", "type": "bool", "value": true} ] } ] } ] },
        { "type": "objectgroup", "name": "items", "objects": [
          { "id": 4, "name": "", "class": "FuelCan", "x": 40, "y": 60, "width": 20, "height": 10, "rotation": 90 } ] }
      ] })";
    std::string error;
    auto map = qx::LevelMap::Parse(text, "test", &error);
    ASSERT_TRUE(map) << error;
    EXPECT_FLOAT_EQ(map->pixelsPerUnit, 10);
    EXPECT_FLOAT_EQ(map->Float("leftLimit", 0), -15);
    ASSERT_EQ(map->objects.size(), 2u);
    auto terrain = map->ObjectsOfType("Terrain");
    ASSERT_EQ(terrain.size(), 1u);
    // An object carries the name of the object layer that holds it directly, not of the group "g"
    // around it.
    EXPECT_EQ(terrain[0]->layer, "ground");
    ASSERT_EQ(terrain[0]->points.size(), 2u);
    // Points are relative to the object's position: (100 + 0, 50 + 0) pixels gives (10, -5), and
    // the next, (100 + 20, 50 - 10), gives (12, -4).
    EXPECT_EQ(terrain[0]->points[0], glm::vec2(10, -5));
    EXPECT_EQ(terrain[0]->points[1], glm::vec2(12, -4));
    EXPECT_TRUE(terrain[0]->Bool("ceiling", false));
    EXPECT_FALSE(terrain[0]->Bool("missing", false));
    auto fuel = map->ObjectsOfType("FuelCan");
    ASSERT_EQ(fuel.size(), 1u);
    // 40 + 20 / 2 = 50 pixels across and 60 + 10 / 2 = 65 pixels down, so (5, -6.5).
    EXPECT_EQ(fuel[0]->center(), glm::vec2(5, -6.5f));
    // Turning y over also reverses the sense of rotation, so 90 in the file reads as -90.
    EXPECT_FLOAT_EQ(fuel[0]->rotation, -90);
}

// {"layers": 3} has neither type nor orientation and is refused for its layers, so leaving those
// two keys out is no error in itself. The last case gives properties as an object instead of a
// list, and the error must still mention pixelsPerUnit.
TEST(LevelMapTest, RejectsWhatIsNotAMapWithTheMapName) {
    struct Case { const char* text; const char* why; };
    for (Case c : {Case{"{", "not valid JSON"}, Case{"[1]", "not a Tiled map"},
                   Case{R"({"type": "tileset"})", "not a Tiled map"},
                   Case{R"({"orientation": "isometric", "layers": []})", "orthogonal"},
                   Case{R"({"layers": 3})", "no layers"},
                   Case{R"({"layers": [], "properties": {"pixelsPerUnit": 0}})", "pixelsPerUnit"}}) {
        std::string error;
        EXPECT_FALSE(qx::LevelMap::Parse(c.text, "forest09", &error)) << c.text;
        EXPECT_NE(error.find("forest09: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// A map whose one object layer holds `objects` (JSON text of the list).
std::string MapWith(const std::string& objects, const std::string& properties = "[]") {
    // Both arguments are pasted in as raw JSON, so a caller can pass entries of the wrong type on
    // purpose. Unless the caller sets pixelsPerUnit, the default of 32 pixels to a unit applies.
    return R"({"type": "map", "orientation": "orthogonal", "properties": )" + properties +
           R"(, "layers": [{"type": "objectgroup", "name": "items", "objects": )" + objects + "}]}";
}

// Each group adds two JSON levels, its object and its "layers" list, to the two of the root: 40
// groups make 82 levels and 32 make 66. Both stay under the 128-level JSON limit and so test the
// group limit alone, while 12000 groups exceed the JSON limit.
std::string Nested(int groups) {
    std::string text = R"({"layers": [)";
    for (int i = 0; i < groups; ++i) text += R"({"type": "group", "name": "g", "layers": [)";
    for (int i = 0; i < groups; ++i) text += "]}";
    return text + "]}";
}

std::string Repeated(const std::string& item, size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + item;
    return text + "]";
}

// Hostile maps: a field of the wrong type, a coordinate or scale that would
// make the build work without end, nesting that would exhaust the stack. Each
// is refused with a message naming the map and, where there is one, the object.
TEST(LevelMapTest, RefusesHostileMapsNamingTheMapAndObject) {
    struct Case { std::string text; const char* why; };
    // An object whose id cannot be read is named by its place in the list, counted from 1, as
    // "object #1". 1e39 is valid JSON but too large for a float. At the default scale 4e6 pixels
    // is 125000 units, over the limit of 100000. The last case has only 51 objects, but 51 * 1000
    // = 51000 points.
    const std::vector<Case> cases = {
        {R"({"type":[]})", "not a Tiled map"},
        {R"({"orientation": 7, "layers": []})", "orthogonal"},
        {MapWith(R"([{"id": 4, "name": "can", "type": 5}])"), "object 4 (\"can\") in layer \"items\": \"type\" must be a string"},
        {MapWith(R"([{"id": 4, "class": {}}])"), "object 4 in layer \"items\": \"class\" must be a string"},
        {MapWith(R"([{"id": "abc", "type": "Start"}])"), "object #1 in layer \"items\": \"id\" must be a whole number"},
        {MapWith(R"([{"id": 1e20, "type": "Start"}])"), "\"id\" must be a whole number"},
        {MapWith(R"([{"id": 9, "name": 3}])"), "object 9 in layer \"items\": \"name\" must be a string"},
        {MapWith(R"([{"id": 9, "x": "left"}])"), "object 9 in layer \"items\": \"x\" must be a finite number"},
        {MapWith(R"([{"id": 9, "y": -1e39}])"), "\"y\" must be a finite number"},
        {MapWith(R"([{"id": 9, "width": 1e39}])"), "\"width\" must be a finite number"},
        {MapWith(R"([{"id": 9, "polyline": 3}])"), "object 9 in layer \"items\": \"polyline\" must be a list"},
        {MapWith(R"([{"id": 9, "polyline": [{"x": 0, "y": []}]}])"), "\"y\" must be a finite number"},
        {MapWith(R"([{"id": 9, "properties": 3}])"), "object 9 in layer \"items\": \"properties\" must be a list"},
        {MapWith(R"([{"id": 9, "properties": [{"name": 1, "value": 2}]}])"), "a property has no name"},
        {MapWith("[7]"), "object #1 in layer \"items\": not a JSON object"},
        {R"({"layers": [{"type": 5}]})", "\"type\" must be a string"},
        {R"({"layers": [{"type": "objectgroup", "name": [], "objects": []}]})", "\"name\" must be a string"},
        {R"({"layers": [{"type": "group", "name": "g", "layers": {}}]})", "layer \"g\": \"layers\" must be a list"},
        {R"({"layers": [{"type": "objectgroup", "name": "o", "objects": 1}]})", "\"objects\" must be a list"},
        {R"({"layers": [3]})", "a layer is not a JSON object"},
        // Far away, or made far by the scale.
        {MapWith(R"([{"id": 9, "type": "Terrain", "x": 1e12, "y": 0}])"), "object 9 in layer \"items\": a coordinate lies more than 100000 units"},
        {MapWith(R"([{"id": 9, "x": 0, "y": 0, "polyline": [{"x": 0, "y": 0}, {"x": 4e6, "y": 0}]}])"), "more than 100000 units"},
        {MapWith(R"([{"id": 9, "x": 10, "y": 0}])", R"([{"name": "pixelsPerUnit", "value": 1e-40}])"), "\"pixelsPerUnit\" must be a number from 0.01 to 10000"},
        {MapWith("[]", R"([{"name": "pixelsPerUnit", "value": "big"}])"), "pixelsPerUnit"},
        {MapWith("[]", R"([{"name": "pixelsPerUnit", "value": 1e300}])"), "pixelsPerUnit"},
        // More than a map may ask for.
        {Nested(12000), "nested deeper than 128 levels"},
        {Nested(40), "layer \"g\": group layers are nested deeper than 32 levels"},
        {MapWith(R"([{"id": 1, "properties": [{"name": "deep", "value": )" + std::string(200, '[') + std::string(200, ']') + "}]}]"), "nested deeper"},
        {MapWith(Repeated(R"({"type": "FuelCan", "x": 1, "y": 1})", 5001)), "more than 5000 objects"},
        {MapWith(Repeated(R"({"type": "CoinGroup", "polyline": )" + Repeated(R"({"x": 1, "y": 1})", 1000) + "}", 51)),
         "more than 50000 polyline and polygon points"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(qx::LevelMap::Parse(c.text, "forest09", &error)) << c.text.substr(0, 200);
        // rfind with position 0 can match at the very start alone, so the map name has to open the
        // message; the plain find in the earlier test would accept it anywhere.
        EXPECT_EQ(error.rfind("forest09: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// The reading bounds leave room: nesting up to 32 groups, 5000 objects.
TEST(LevelMapTest, AcceptsMapsWithinTheBounds) {
    std::string error;
    EXPECT_TRUE(qx::LevelMap::Parse(Nested(32), "deep", &error)) << error;
    // 3199968 / 32 = 99999 units, one short of the coordinate limit, and 5000 is exactly the
    // object limit.
    auto many = qx::LevelMap::Parse(MapWith(Repeated(R"({"type": "Sign", "x": 3199968, "y": -3199968})", 5000)), "many", &error);
    ASSERT_TRUE(many) << error;
    EXPECT_EQ(many->objects.size(), 5000u);
    EXPECT_FLOAT_EQ(many->objects.back().position.x, 99999);
}

// Property readers give the fallback for numbers their type cannot hold.
TEST(LevelMapTest, PropertyReadersRefuseOutOfRangeNumbers) {
    std::string error;
    auto map = qx::LevelMap::Parse(MapWith(R"([{"id": 1, "properties": [
        {"name": "huge", "value": 1e300}, {"name": "wide", "value": 3000000000}, {"name": "low", "value": -2147483648},
        {"name": "neg", "value": -3000000000}, {"name": "text", "value": "7"}]}])"), "m", &error);
    ASSERT_TRUE(map) << error;
    const auto& o = map->objects[0];
    // 1e300 fits a double but not a float, so the fallback 2 comes back instead of infinity.
    EXPECT_EQ(o.Float("huge", 2), 2);
    // 3000000000 is over the largest 32-bit int, 2147483647, yet the same property is read as a
    // float below.
    EXPECT_EQ(o.Int("wide", 3), 3);
    EXPECT_EQ(o.Int("low", 3), INT32_MIN);
    EXPECT_EQ(o.Int("neg", 3), 3);
    EXPECT_EQ(o.Int("text", 3), 3);
    EXPECT_EQ(o.Float("wide", 0), 3e9f);
}

}  // namespace
