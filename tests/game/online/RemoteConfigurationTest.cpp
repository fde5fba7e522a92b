/*
 * Checks how coins and gems convert, how a configuration survives being written as JSON and read
 * back, and how displayed coin amounts are divided. The first two tests work on plain
 * RemoteConfiguration values. The last one needs the engine: it stores a configuration first and
 * only then creates the ServerManager that picks it up. From there the formatters follow the
 * manager's live configuration, so a changed field shows in the next text.
 */
#include <gtest/gtest.h>

#include "game/online/RemoteConfiguration.h"

namespace {

TEST(RemoteConfigurationTest, ConvertsBetweenCoinsAndGems) {
    qx::RemoteConfiguration c;
    c.coinsPerGem = 100;
    struct Case { int coins, gems; };
    // Gems round up: at 100 coins each, 101 coins make 2 gems and 220 make 3. A negative amount
    // gives 0.
    for (Case k : {Case{0, 0}, Case{1, 1}, Case{100, 1}, Case{101, 2}, Case{220, 3}, Case{-50, 0}}) {
        EXPECT_EQ(c.ConvertToGems(k.coins), k.gems) << k.coins;
    }
    EXPECT_EQ(c.ConvertToCoins(3), 300);
    // A server rate times a large balance saturates instead of overflowing.
    c.coinsPerGem = 750;
    EXPECT_EQ(c.ConvertToCoins(2147483647), 2147483647);
    EXPECT_EQ(c.ConvertToCoins(-2147483647), -2147483647 - 1);
    // A rate of zero gives 0 gems instead of dividing by it.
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
    // Going through dump and parse tests the text form, not just the JSON object in memory.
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

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/core/Utility.h"
#include "game/hud/HudText.h"
#include "game/localization/Formatters.h"
#include "game/online/ServerManager.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

class CoinsDividerTest : public EngineFixture {};

// Coin amounts everywhere follow the divider of the stored configuration, and
// a value the server sends later takes effect at once.
TEST_F(CoinsDividerTest, CoinsFollowTheStoredAndThenTheLiveDivider) {
    EXPECT_EQ(qx::Formatters::ToFormattedCoins(1234), "1,234") << "no client, no divider";
    qx::RemoteConfiguration stored;
    stored.version = qe::Application::version();
    stored.coinsDivider = 10;
    // Must be written before the component is created below, and carries the running application's
    // version. With a divider of 10, 1234 then shows as 123, the remainder dropped.
    ASSERT_TRUE(qx::Utility::WriteData(qx::ServerManager::RemoteConfigurationName, stored));
    auto* server = qe::GameObject::Create("Server")->AddComponent<qx::ServerManager>();
    ASSERT_EQ(qx::ServerManager::instance(), server);
    EXPECT_EQ(qx::Formatters::ToFormattedCoins(1234), "123");
    EXPECT_EQ(qx::HudText::Coins(25000), "2,500");
    server->remoteConfiguration.coinsDivider = 100;  // as merged from a server answer
    EXPECT_EQ(qx::HudText::Coins(25000), "250");
    server->remoteConfiguration.coinsDivider = 1;
    EXPECT_EQ(qx::HudText::Coins(25000), "25,000");
}

}  // namespace
}  // namespace qxtest
