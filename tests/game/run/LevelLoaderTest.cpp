/*
 * Loads shipped levels by scene name and holds the built scene against its level record, against
 * the physics and against the parts a ride needs, such as lights and signs. Most checks find
 * objects by type, so each level starts from a fresh scene, and a few steps run before anything is
 * read. Another test hands the builder a bad map directly, without the reader, and looks for its
 * complaints in the log. The last one reads the vehicle templates without building a level.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/core/Level.h"
#include "game/core/VehicleDescriptor.h"
#include "game/level/TerrainScript.h"
#include "game/run/BillboardScript.h"
#include "game/run/CoinScript.h"
#include "game/run/FuelCanScript.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/HeadlightsOnOff.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

// Adds nothing to the engine fixture; the name groups the tests.
class LevelLoaderTest : public EngineFixture {};

// Every shipped level loads into a scene that agrees with its level record.
TEST_F(LevelLoaderTest, ShippedLevelsMatchTheirRecords) {
    // Restart clears the previous level, since otherwise its coins and signs would be added to the
    // totals of the next one.
    for (const char* id : {"intro01", "forest01", "forest08"}) {
        Restart();
        qe::LogCapture log;
        ASSERT_TRUE(qe::SceneManager::Exists(id)) << id;
        qe::SceneManager::LoadScene(id);
        Advance(3);
        auto* manager = qe::FindObjectOfType<qx::LevelManager>();
        ASSERT_NE(manager, nullptr) << id;
        auto record = qe::ContentStore::Load<qx::Level>(std::string("Levels/") + id);
        ASSERT_TRUE(record);
        // Distances and the coin target are kept both in the map and in the record, so changing
        // one without the other fails here.
        EXPECT_FLOAT_EQ(manager->Length(), record->length) << id;
        EXPECT_EQ(manager->checkpoint1Distance, record->checkpoint1) << id;
        EXPECT_EQ(manager->checkpoint2Distance, record->checkpoint2) << id;
        EXPECT_EQ(manager->targetCoinValue, record->coins) << id;
        EXPECT_FALSE(qe::FindObjectsOfType<qx::TerrainScript>().empty());
        EXPECT_FALSE(qe::FindObjectsOfType<qx::FuelCanScript>().empty());
        int coins = 0;
        for (auto* coin : qe::FindObjectsOfType<qx::CoinScript>()) coins += coin->value;
        // Adds up the coins really placed, not the target. It fails if the spawner cannot fit the
        // whole sum into the level's slots.
        EXPECT_EQ(coins, record->coins) << id;
        for (auto* sign : qe::FindObjectsOfType<qx::BillboardScript>()) {
            EXPECT_FALSE(sign->distanceText.empty());
            // Written on the board in the world, not by a screen canvas over it.
            auto texts = sign->gameObject()->GetComponentsInChildren<qe::TextRenderer>();
            ASSERT_EQ(texts.size(), 1u) << id;
            EXPECT_EQ(texts[0]->text, sign->distanceText);
            // Compares depths: the text must have a smaller z than the point 0.6 along the sign's
            // own z axis, so that it does not sink behind the board.
            EXPECT_LT(texts[0]->transform()->position().z, sign->transform()->TransformPoint({0, 0, 0.6f}).z);
            EXPECT_TRUE(sign->gameObject()->GetComponentsInChildren<qe::Canvas>(true).empty()) << id;
        }
        EXPECT_FALSE(log.Contains(qe::LogLevel::Error, "Level")) << id;
        // The test vehicle stands on the ground instead of falling through it.
        ASSERT_TRUE(manager->playerTransform);
        // Taken after the first three steps and compared 100 steps later. One unit leaves room for
        // the springs to settle, while a vehicle without ground would drop much further.
        float y = manager->playerTransform->position().y;
        Advance(100);
        EXPECT_NEAR(manager->playerTransform->position().y, y, 1.0f) << id;
    }
}

// A tunnel: a ceiling over the track, and zones at its ends that switch the
// vehicle's lights, which are off in daylight.
TEST_F(LevelLoaderTest, TunnelZonesSwitchTheVehicleLights) {
    qe::SceneManager::LoadScene("forest04");
    Advance(3);
    auto* manager = qe::FindObjectOfType<qx::LevelManager>();
    ASSERT_NE(manager, nullptr);
    qx::CarScript* car = manager->carScript.get();
    ASSERT_NE(car, nullptr);
    ASSERT_FALSE(car->vehicleLights.empty());
    // The first light stands for the whole set in the checks below.
    qe::GameObject* light = car->vehicleLights.front().get();
    EXPECT_FALSE(light->activeSelf()) << "lights are off at the start";

    bool ceiling = false;
    for (auto* terrain : qe::FindObjectsOfType<qx::TerrainScript>()) ceiling = ceiling || terrain->ceiling;
    EXPECT_TRUE(ceiling);
    // Sorts the zones by what they do. Should a level have several of one kind, the last one found
    // is kept, so the order check further down compares just one of each.
    qx::HeadlightsOnOff *on = nullptr, *off = nullptr;
    for (auto* zone : qe::FindObjectsOfType<qx::HeadlightsOnOff>()) {
        (zone->turnLightsOn ? on : off) = zone;
        auto* trigger = zone->gameObject()->GetComponent<qe::Collider2D>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
    }
    ASSERT_TRUE(on && off);
    ASSERT_LT(on->transform()->position().x, off->transform()->position().x) << "on at the mouth, off past the exit";
    auto* chassis = car->chassis->GetComponent<qe::Collider2D>();
    ASSERT_NE(chassis, nullptr);
    // The zones are entered by calling them with the chassis collider, so the vehicle need not
    // drive through the tunnel. The zone that switches on goes first, since the lights start off
    // and the second call would otherwise prove nothing.
    on->OnTriggerEnter2D(chassis);
    EXPECT_TRUE(light->activeSelf());
    off->OnTriggerEnter2D(chassis);
    EXPECT_FALSE(light->activeSelf());
}

// Build is called directly with a map that holds a single object of an unknown class. It must get
// through without a Start or Finish and log each problem, naming the map, the object's id and
// name, and the class.
TEST_F(LevelLoaderTest, ABrokenMapIsReportedAndLoadsNothing) {
    qx::LevelMap map;
    map.name = "broken";
    qx::LevelMap::Object odd;
    odd.id = 7;
    odd.name = "thing";
    odd.type = "Windmill";
    map.objects.push_back(odd);
    qe::LogCapture log;
    qx::LevelLoader::Build(*qe::SceneManager::GetActiveScene(), map);
    EXPECT_TRUE(log.Contains("has no Finish"));
    EXPECT_TRUE(log.Contains("has no Start"));
    EXPECT_TRUE(log.Contains("Level broken: object 7 (\"thing\") has the unknown class \"Windmill\""));
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The vehicles are what picks coins and fuel up: their root carries the
// "Player" tag the collectables look for.
TEST_F(LevelLoaderTest, VehicleTemplatesAreTaggedAsThePlayer) {
    for (const char* path : {"Prefabs/Vehicles/rusty", "Prefabs/Vehicles/hovercraft"}) {
        // The template itself is read, so the tag must be stored in the content and cannot come
        // from code that runs when a vehicle is spawned.
        qe::GameObject* tpl = qe::ContentStore::LoadPrefab(path);
        ASSERT_NE(tpl, nullptr) << path;
        EXPECT_EQ(tpl->tag, "Player") << path;
    }
}

}  // namespace
}  // namespace qxtest
