/*
 * Checks the game's price arithmetic on settings built in memory, then the shipped content records
 * loaded through the engine fixture. The price tests need no engine: they fill or use a default
 * GameSettings and compare table positions, rounding, saturation and out-of-range results. The
 * content tests load the real settings, levels and vehicles, so they fail when a record is added
 * or renamed without its counterpart.
 */
#include <gtest/gtest.h>

#include "engine/platform/ContentStore.h"
#include "game/core/GameSettings.h"
#include "game/core/Price.h"
#include "game/core/VehicleDescriptor.h"
#include "support/EngineFixture.h"

namespace {

TEST(GameSettingsTest, UpgradePriceTable) {
    struct Case {
        int32_t tier, level, index;
    };
    // Four tiers hold 19 prices each, for levels 2 to 20, so the index is (tier - 1) * 19 + level
    // - 2. Tier 2, level 2 gives 19 and tier 4, level 20 gives 57 + 18 = 75; a tier or level
    // outside those ranges gives -1.
    for (Case c : {Case{1, 2, 0}, Case{1, 20, 18}, Case{2, 2, 19}, Case{4, 20, 75}, Case{0, 5, -1}, Case{5, 5, -1},
                   Case{2, 1, -1}, Case{2, 21, -1}, Case{-1, -1, -1}}) {
        EXPECT_EQ(qx::GameSettings::UpgradePriceIndex(c.tier, c.level), c.index) << c.tier << "/" << c.level;
    }
    qx::GameSettings settings;
    ASSERT_EQ(settings.upgradePrices.size(), 76u);
    // Each price carries its own index, so a wrong result shows which entry was read.
    for (int i = 0; i < 76; ++i) settings.upgradePrices[i] = 1000 + i;
    EXPECT_EQ(settings.UpgradePrice(1, 2), 1000);
    EXPECT_EQ(settings.UpgradePrice(3, 7), 1000 + 2 * 19 + 5);
    EXPECT_EQ(settings.UpgradePrice(4, 20), 1075);
    // Where the index is -1, the price is 0 and the table is not read.
    for (auto [tier, level] : {std::pair{0, 5}, {5, 5}, {2, 1}, {2, 21}}) EXPECT_EQ(settings.UpgradePrice(tier, level), 0);
}

TEST(GameSettingsTest, VehicleUpgradePrices) {
    qx::GameSettings settings;
    EXPECT_EQ(settings.upgradePriceBaseDivider, 100);
    const int32_t base = settings.UpgradePriceBase(25000);
    EXPECT_EQ(base, 250);
    // Entry 0 belongs to level 2. With a base of 250 the multipliers run from 1 at level 2 to 50
    // at level 11: 50 * 250 = 12500.
    const int32_t expected[] = {250, 500, 1000, 2000, 4000, 5750, 7500, 9250, 11000, 12500};
    for (int level = 2; level <= 11; ++level) EXPECT_EQ(settings.LevelUpgradePrice(base, level), expected[level - 2]) << level;
    EXPECT_EQ(settings.LevelUpgradePrice(base, 1), 0);
    EXPECT_EQ(settings.LevelUpgradePrice(base, 12), 0);
    // A vehicle cheaper than the divider upgrades for free.
    EXPECT_EQ(settings.UpgradePriceBase(99), 0);
    EXPECT_EQ(settings.LevelUpgradePrice(settings.UpgradePriceBase(99), 11), 0);
    // Huge prices saturate instead of wrapping to negative.
    EXPECT_EQ(settings.LevelUpgradePrice(2000000000, 11), INT32_MAX);
    // A zero divider yields a base of 0 instead of a division by zero.
    settings.upgradePriceBaseDivider = 0;
    EXPECT_EQ(settings.UpgradePriceBase(25000), 0);
}

TEST(PriceTest, FromServerDictionary) {
    struct Case {
        const char* json;
        qx::Price expected;
    };
    // "gems" is preferred and "jams" is used only when "gems" is absent. Fractions are cut off
    // (2.9 gives 2), amounts beyond int32 are clamped, and JSON that is not an object gives the
    // default price.
    const Case cases[] = {
        {R"({"gems":5,"jams":7,"coins":100})", qx::Price(5, 0, 100)},
        {R"({"jams":7,"coins":100})", qx::Price(7, 0, 100)},
        {R"({"coins":100})", qx::Price(0, 0, 100)},
        {R"({"gems":2.9,"coins":1e12})", qx::Price(2, 0, INT32_MAX)},
        // A "gems" key that is no number still wins over "jams".
        {R"({"gems":"5","jams":7})", qx::Price(0, 0, 0)},
        {R"({"gemsPlus":3})", qx::Price()},
        {R"([5])", qx::Price()},
    };
    for (const Case& c : cases) EXPECT_EQ(qx::Price(nlohmann::json::parse(c.json)), c.expected) << c.json;
}

class ContentRecordsTest : public qxtest::EngineFixture {};

// Checked in both directions: each listed level has a world and an identifier of its own, and each
// stored level record appears in the list.
TEST_F(ContentRecordsTest, ShippedSettingsListEveryLevelWithItsWorld) {
    auto settings = qx::GameSettings::Load();
    ASSERT_TRUE(settings);
    ASSERT_FALSE(settings->levels.empty());
    EXPECT_EQ(settings->levels.front()->identifier, "intro01");
    EXPECT_EQ(settings->upgradePrices.size(), 76u);
    EXPECT_GE(settings->upgradePriceFactors.size(), 10u);
    std::set<std::string> listed;
    for (const auto& level : settings->levels) {
        ASSERT_TRUE(level->world) << level->contentPath;
        EXPECT_FALSE(level->world->identifier.empty()) << level->contentPath;
        EXPECT_EQ(level->identifier, level->name()) << level->contentPath;
        // insert reports false in second when the identifier is already in the set.
        EXPECT_TRUE(listed.insert(level->identifier).second) << level->identifier << " is listed twice";
    }
    // Every level record is in play order somewhere.
    for (const std::string& path : qe::ContentStore::List("Levels/")) {
        auto level = qx::LoadContent<qx::Level>(path);
        ASSERT_TRUE(level) << path;
        EXPECT_TRUE(listed.count(level->identifier)) << path << " is not in GameSettings";
    }
}

TEST_F(ContentRecordsTest, VehicleDescriptorsLoadByIdentifier) {
    // An unknown or empty identifier gives null, so callers must test the result before using it.
    EXPECT_EQ(qx::VehicleDescriptor::Load("no-such-vehicle"), nullptr);
    EXPECT_EQ(qx::VehicleDescriptor::Load(""), nullptr);
    auto rusty = qx::VehicleDescriptor::Load("rusty");
    ASSERT_TRUE(rusty);
    EXPECT_EQ(rusty->contentPath, "Vehicles/rusty");
}

}  // namespace
