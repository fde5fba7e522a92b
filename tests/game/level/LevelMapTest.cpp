#include <gtest/gtest.h>

#include "game/level/LevelMap.h"

namespace {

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
    EXPECT_EQ(terrain[0]->layer, "ground");
    ASSERT_EQ(terrain[0]->points.size(), 2u);
    EXPECT_EQ(terrain[0]->points[0], glm::vec2(10, -5));
    EXPECT_EQ(terrain[0]->points[1], glm::vec2(12, -4));
    EXPECT_TRUE(terrain[0]->Bool("ceiling", false));
    EXPECT_FALSE(terrain[0]->Bool("missing", false));
    auto fuel = map->ObjectsOfType("FuelCan");
    ASSERT_EQ(fuel.size(), 1u);
    EXPECT_EQ(fuel[0]->center(), glm::vec2(5, -6.5f));
    EXPECT_FLOAT_EQ(fuel[0]->rotation, -90);
}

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
