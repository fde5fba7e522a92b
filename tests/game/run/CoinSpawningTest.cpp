/*
 * Fills hand-built groups of coin slots and reads back which values were placed. A group turns a
 * sum into coins for its own slots and returns the rest, while a spawner divides the level's sum
 * among its groups by where they lie between start and finish. For that the spawner needs a
 * manager that already knows its finish, so the level is set up before any spawning. The last test
 * covers the rounding of the distance signs.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/run/BillboardScript.h"
#include "game/run/CoinGroup.h"
#include "game/run/CoinPlaceholder.h"
#include "game/run/CoinScript.h"
#include "game/run/CoinSpawner.h"
#include "game/run/LevelManager.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class CoinSpawningTest : public EngineFixture {
protected:
    // Slots stand one unit apart from x onwards in world space. The group object itself is not
    // moved, so its place along the level has to come from its slots.
    qx::CoinGroup* Group(qe::Transform* parent, float x, int slots) {
        auto* go = qe::GameObject::Create("Group");
        go->transform()->SetParent(parent, false);
        auto* group = go->AddComponent<qx::CoinGroup>();
        for (int i = 0; i < slots; ++i) {
            auto* slot = qe::GameObject::Create("Slot");
            slot->transform()->SetParent(go->transform(), false);
            slot->transform()->SetPosition({x + static_cast<float>(i), 0, 0});
            slot->AddComponent<qx::CoinPlaceholder>();
        }
        return group;
    }
    // Coin values under a group, slot order.
    std::vector<int> Values(qx::CoinGroup* group) {
        std::vector<int> out;
        for (auto* coin : group->gameObject()->GetComponentsInChildren<qx::CoinScript>(true)) out.push_back(coin->value);
        return out;
    }
};

TEST_F(CoinSpawningTest, GroupsFillTheirSlotsFromTheBack) {
    auto* group = Group(nullptr, 0, 3);
    // Templates without a coin component still count their value.
    auto* gold = qe::GameObject::Create("Gold");
    // Silver and bronze are plain copies of this one, so the different values read back below are
    // set by the group and not by the templates.
    gold->AddComponent<qx::CoinScript>();
    auto* silver = qe::Instantiate(gold);
    auto* bronze = qe::Instantiate(gold);
    // The return value is what could not be placed: 700 less 500, 100 and 100 leaves 0.
    EXPECT_EQ(group->Spawn(nullptr, gold, silver, bronze, 700), 0);
    // Filled last slot first: gold (233 each), silver (200 over 2), silver.
    EXPECT_EQ(Values(group), (std::vector<int>{100, 100, 500}));
    auto* small = Group(nullptr, 10, 2);
    // With 15 for each slot no coin is placed, and the whole sum comes back to the caller.
    EXPECT_EQ(small->Spawn(nullptr, gold, silver, bronze, 30), 30);
    EXPECT_TRUE(Values(small).empty());
    // The middle of the slots at 10 and 11.
    EXPECT_FLOAT_EQ(small->position(), 10.5f);
}

TEST_F(CoinSpawningTest, SpawnerSpreadsTheValueAndReportsWhatDoesNotFit) {
    auto* levelGo = qe::GameObject::Create("Level");
    // The level is switched off while it is put together, so that the manager wakes with the
    // Finish already below it.
    levelGo->SetActive(false);
    auto* manager = levelGo->AddComponent<qx::LevelManager>();
    auto* finish = qe::GameObject::Create("Finish");
    finish->transform()->SetParent(levelGo->transform(), false);
    finish->transform()->SetPosition({100, 0, 0});
    levelGo->SetActive(true);
    ASSERT_FLOAT_EQ(manager->Length(), 150);

    auto spawnerWith = [&](const char* name) {
        auto* go = qe::GameObject::Create(name);
        auto* spawner = go->AddComponent<qx::CoinSpawner>();
        spawner->goldCoinTemplate.path = "Prefabs/Level/coin_gold";
        spawner->silverCoinTemplate.path = "Prefabs/Level/coin_silver";
        spawner->bronzeCoinTemplate.path = "Prefabs/Level/coin_bronze";
        return spawner;
    };
    auto total = [&](qx::CoinGroup* g) {
        int sum = 0;
        for (int v : Values(g)) sum += v;
        return sum;
    };

    // One group takes the whole value; what its slots cannot hold is reported once.
    auto* single = spawnerWith("Single");
    auto* only = Group(single->transform(), 50, 2);
    qe::LogCapture log;
    // Two slots hold at most two gold coins of 500, so 200 of the 1200 are left over.
    single->Spawn(manager, 1200);
    EXPECT_EQ(total(only), 1000);
    EXPECT_TRUE(log.Contains("Unable to spawn 200 coins!"));

    // Shares follow the rising density line; a group that places less passes the rest on.
    auto* spread = spawnerWith("Spread");
    auto* first = Group(spread->transform(), 5, 10);
    auto* second = Group(spread->transform(), 60, 10);
    auto* third = Group(spread->transform(), 90, 10);
    log.Clear();
    // The density rises from 0.25 at the start to 1.25 at the finish. The first share ends at the
    // middle of the second group, 64.5 of 100, so its area is 0.25 * 0.645 + 0.645 * 0.645 / 2 =
    // 0.369 out of 0.75 in all.
    spread->Spawn(manager, 2000);
    EXPECT_FALSE(log.Contains("Unable to spawn"));
    EXPECT_EQ(total(first) + total(second) + total(third), 2000);
    // The first group covers 0 to 0.645 of the level: 49 % of the area, 984 coins, rounded up to 1000.
    EXPECT_EQ(total(first), 1000);
    for (auto* coin : spread->gameObject()->GetComponentsInChildren<qx::CoinScript>(true))
        EXPECT_EQ(coin->levelManager.get(), manager);
    // The area under a straight line between two points, each given as place and density: the mean
    // density (0.25 + 1.25) / 2 times the width 1.
    EXPECT_FLOAT_EQ(qx::CoinSpawner::Area(0, 0.25f, 1, 1.25f), 0.75f);
    // The stretch from 0 to 0.5 has a mean density of 0.5 and so an area of 0.25, a third of the
    // whole 0.75. The 333.3 is cut to a whole number.
    EXPECT_EQ(qx::CoinSpawner::Value(1000, 0, 0.25f, 0.5f, 0.75f, 0.75f), 333);
}

// A distance that is already a multiple of the step stays as it is; anything above it goes to the
// next multiple, so 301 reads 400.
TEST_F(CoinSpawningTest, DistanceSignsRoundUp) {
    EXPECT_EQ(qx::BillboardScript::Text(300, 100), "300m");
    EXPECT_EQ(qx::BillboardScript::Text(301, 100), "400m");
    EXPECT_EQ(qx::BillboardScript::Text(250, 100), "300m");
    qe::LogCapture log;
    auto* sign = qe::GameObject::Create("Sign 1");
    sign->AddComponent<qx::BillboardScript>();
    Advance(1);
    EXPECT_TRUE(log.Contains("Sign 1: Level Manager is missing!"));
}

}  // namespace
}  // namespace qxtest
