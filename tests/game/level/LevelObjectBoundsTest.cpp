/*
 * Assembles a level map as JSON text in memory, sized from the constants of LevelMapValidator, so
 * the test follows those limits when they change. The text goes through LevelLoader into the
 * active scene, a few physics steps run, and the scene is then searched for the objects that came
 * out. Counts are compared with the same constants that sized the map.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/level/BridgeScript.h"
#include "game/level/LevelMapValidator.h"
#include "game/level/OilScript.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelManager.h"
#include "support/EngineFixture.h"

namespace {

class LevelObjectBoundsTest : public qxtest::EngineFixture {};

// The most bridges, oil pools and water a map may ask for, each as large as
// allowed, build and run.
TEST_F(LevelObjectBoundsTest, TheMostLevelObjectsAMapMayAskForBuildAndRun) {
    using V = qx::LevelMapValidator;
    // Map coordinates are pixels at 32 to a world unit, so a length limit in units is multiplied
    // by 32 here.
    const int bridgePx = static_cast<int>(V::MaxBridgeLength * 32);
    const int n = static_cast<int>(V::MaxBridges);
    std::string ground = R"({"id": 2, "type": "Terrain", "x": 0, "y": 32, "polyline": [)";
    // The loop runs to n inclusive because n bridges laid end to end need n + 1 ground points.
    for (int i = 0; i <= n; ++i) ground += std::string(i ? "," : "") + "{\"x\": " + std::to_string(i * bridgePx) + ", \"y\": 0}";
    ground += "]}";
    std::string objects = ground;
    // Each further object brings its own leading comma, since the list already starts with the
    // ground.
    for (int i = 0; i < n; ++i)
        objects += R"(, {"id": 100, "type": "Bridge", "x": )" + std::to_string(i * bridgePx) +
                   R"(, "y": 32, "polyline": [{"x": 0, "y": 0}, {"x": )" + std::to_string(bridgePx) + R"(, "y": 0}]})";
    for (size_t i = 0; i < V::MaxOilPools; ++i)
        objects += R"(, {"id": 200, "type": "Oil", "x": )" + std::to_string(i * 7000) +
                   R"(, "y": 0, "width": )" + std::to_string(static_cast<int>(V::MaxOilWidth * 32)) + R"(, "height": 64})";
    objects += R"(, {"id": 300, "type": "Water", "x": 0, "y": 0, "width": 64000, "height": 64000})";
    const std::string map = R"({"type": "map", "orientation": "orthogonal",
      "properties": [{"name": "targetCoinValue", "type": "int", "value": 300}],
      "layers": [{"type": "objectgroup", "name": "level", "objects": [
        {"id": 1, "type": "Start", "x": 64, "y": 0, "point": true},
        {"id": 3, "type": "Finish", "x": 3000, "y": -64, "width": 32, "height": 64}, )" + objects + "]}]}";
    std::string error;
    ASSERT_TRUE(qx::LevelLoader::Load(*qe::SceneManager::GetActiveScene(), "beach99", map, &error)) << error;
    Advance(5);
    ASSERT_NE(qe::FindObjectOfType<qx::LevelManager>(), nullptr);
    auto bridges = qe::FindObjectsOfType<qx::BridgeScript>();
    ASSERT_EQ(bridges.size(), V::MaxBridges);
    // One-unit planks make the segment count equal the length in units.
    EXPECT_EQ(bridges[0]->segments().size(), static_cast<size_t>(V::MaxBridgeLength));
    EXPECT_EQ(qe::FindObjectsOfType<qx::OilScript>().size(), V::MaxOilPools);
}

}  // namespace
