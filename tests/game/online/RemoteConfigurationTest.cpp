#include <gtest/gtest.h>

#include "game/online/RemoteConfiguration.h"

namespace {

TEST(RemoteConfigurationTest, ConvertsBetweenCoinsAndGems) {
    qx::RemoteConfiguration c;
    c.coinsPerGem = 100;
    struct Case { int coins, gems; };
    for (Case k : {Case{0, 0}, Case{1, 1}, Case{100, 1}, Case{101, 2}, Case{220, 3}, Case{-50, 0}}) {
        EXPECT_EQ(c.ConvertToGems(k.coins), k.gems) << k.coins;
    }
    EXPECT_EQ(c.ConvertToCoins(3), 300);
    // A server rate times a large balance saturates instead of overflowing.
    c.coinsPerGem = 750;
    EXPECT_EQ(c.ConvertToCoins(2147483647), 2147483647);
    EXPECT_EQ(c.ConvertToCoins(-2147483647), -2147483647 - 1);
    c.coinsPerGem = 0;
    EXPECT_EQ(c.ConvertToGems(10), 0);
}

TEST(RemoteConfigurationTest, DefaultsAndStoredFormRoundTrip) {
    qx::RemoteConfiguration c;
    EXPECT_EQ(c.coinsPerGem, 750);
    EXPECT_EQ(c.freeGiftInterval, 14400);
    EXPECT_TRUE(c.att);
    EXPECT_EQ(c.GetLevelCoins("forest01"), 0);
    c.version = "1.2.3";
    c.levelCoins = std::map<std::string, int32_t>{{"forest01", 420}};
    c.style = "hazmat";
    c.defaults = nlohmann::json{{"music_on", 0}};
    auto back = qx::RemoteConfiguration::FromJson(nlohmann::json::parse(c.ToJson().dump()));
    EXPECT_EQ(back.version, "1.2.3");
    EXPECT_EQ(back.GetLevelCoins("forest01"), 420);
    EXPECT_EQ(back.GetLevelCoins("forest02"), 0);
    EXPECT_EQ(back.style, "hazmat");
    EXPECT_FALSE(back.headgear.has_value());
    EXPECT_EQ((*back.defaults)["music_on"], 0);
    // Wrong types keep the defaults.
    auto odd = qx::RemoteConfiguration::FromJson(nlohmann::json{{"coinsPerGem", "many"}, {"att", 3}});
    EXPECT_EQ(odd.coinsPerGem, 750);
    EXPECT_TRUE(odd.att);
}

}  // namespace
