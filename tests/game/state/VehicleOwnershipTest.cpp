/*
 * Checks how coins, gems and the server decide which vehicles and upgrades a player owns. Coin
 * purchases settle within the call, while gem purchases settle only when the server answers, so
 * those tests play the server by calling the callback that TestServer stored. The rest covers the
 * gap between bought and equipped upgrade levels, ownership on television and the upgrades a new
 * run starts with.
 */
#include <gtest/gtest.h>

#include "engine/platform/LaunchOptions.h"
#include "game/state/GameStateFixture.h"

using qx::GameManager;

namespace qxtest {
namespace {

class VehicleOwnershipTest : public GameStateFixture {};

TEST_F(VehicleOwnershipTest, UpgradeAndDowngrade) {
    StartServer(100);
    auto& car = Vehicle("coincar");  // price 1000: base 10, level 2 costs 10, level 3 20, level 4 40
    for (int u = 0; u < 4; ++u) {
        EXPECT_EQ(GameManager::GetAvailableUpgradeLevel("coincar", u), 1);
        EXPECT_FALSE(GameManager::IsUpgradeUnlocked("coincar", u));
    }
    // Exactly enough for two steps: 10 for level 2 and 20 for level 3, which leaves 0.
    GameManager::SetCoins(30);
    EXPECT_TRUE(GameManager::UpgradeVehicle(car, 2, false, ""));
    EXPECT_TRUE(GameManager::UpgradeVehicle(car, 2, false, ""));
    EXPECT_EQ(GameManager::coins(), 0);
    // Downgrading lowers only the equipped level. The available level stays at 3, which is why the
    // next upgrade succeeds with no coins left.
    EXPECT_TRUE(GameManager::DowngradeVehicle("coincar", 2));
    EXPECT_EQ(GameManager::GetEquippedUpgradeLevel("coincar", 2), 2);
    EXPECT_EQ(GameManager::GetAvailableUpgradeLevel("coincar", 2), 3);
    EXPECT_TRUE(GameManager::IsUpgradeUnlocked("coincar", 2));
    EXPECT_TRUE(GameManager::UpgradeVehicle(car, 2, false, ""));  // already bought: free
    EXPECT_EQ(GameManager::GetEquippedUpgradeLevel("coincar", 2), 3);
    EXPECT_FALSE(GameManager::UpgradeVehicle(car, 2, false, ""));  // 40 coins needed
    EXPECT_FALSE(GameManager::DowngradeVehicle("coincar", 0));     // already at 1

    // Prices follow the factor table; the upgrade number does not enter.
    EXPECT_EQ(GameManager::GetUpgradePrice(car, 0, 2), 10);
    // Level 11 has a factor of 50, so with a base of 10 it costs 500.
    EXPECT_EQ(GameManager::GetUpgradePrice(car, 3, 11), 500);

    // At level 11 nothing more can be bought; gems count at their coin value.
    GameManager::SetAvailableUpgradeLevel("coincar", 1, 11);
    GameManager::SetUpgradeLevel("coincar", 1, 11, false);
    EXPECT_FALSE(GameManager::UpgradeVehicle(car, 1, true, ""));
    EXPECT_FALSE(GameManager::CanUpgrade(car, 1, 0));
    GameManager::SetGems(1);  // 100 coins' worth
    GameManager::SetAvailableUpgradeLevel("coincar", 0, 7);  // level 8 costs 10 * 37 = 370
    // The price is that of the level after the highest one bought, not after the equipped one. One
    // gem is worth 100 coins, short of 370; four are worth 400 and suffice.
    EXPECT_FALSE(GameManager::CanUpgrade(car, 0, 0));
    GameManager::SetGems(4);
    EXPECT_TRUE(GameManager::CanUpgrade(car, 0, 0));
    EXPECT_TRUE(GameManager::CanUpgradeAny(car));
}

TEST_F(VehicleOwnershipTest, CoinPurchaseWithConversion) {
    StartServer(100);
    GameManager::SetCoins(400);
    GameManager::SetGems(10);
    bool after = false;
    // The price is 1000 and 400 coins are there, so the missing 600 are paid with 6 gems at 100
    // coins each. That leaves 4 gems and 0 coins.
    EXPECT_TRUE(GameManager::UnlockVehicle(Vehicle("coincar"), true, "", nullptr, [&](bool ok) { after = ok; }));
    EXPECT_TRUE(after);
    EXPECT_EQ(GameManager::gems(), 4);
    EXPECT_EQ(GameManager::coins(), 0);
    EXPECT_TRUE(GameManager::IsVehicleUnlocked("coincar"));
    // The free car counts as unlocked too, next to the one just bought.
    EXPECT_EQ(GameManager::UnlockedVehicleCount(), 2);
}

TEST_F(VehicleOwnershipTest, GemPurchaseWaitsForTheServer) {
    auto* server = StartServer();
    GameManager::SetGems(60);
    int before = 0;
    std::optional<bool> after;
    // True means only that the purchase was begun. The first callback runs at once, the second
    // waits for the answer, and no gems are taken until the server agrees.
    EXPECT_TRUE(GameManager::UnlockVehicle(Vehicle("gemcar"), false, "", [&] { ++before; }, [&](bool ok) { after = ok; }));
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(after.has_value());
    EXPECT_EQ(GameManager::gems(), 60);
    EXPECT_FALSE(GameManager::IsVehicleUnlocked("gemcar"));
    server->pendingPurchase(false);
    EXPECT_EQ(after, false);
    EXPECT_EQ(GameManager::gems(), 60);

    // A refusal leaves nothing blocked: the same vehicle can be tried again, and this request
    // replaces the stored callback. Success then takes 50 of the 60 gems.
    EXPECT_TRUE(GameManager::UnlockVehicle(Vehicle("gemcar"), false, "", nullptr, [&](bool ok) { after = ok; }));
    server->pendingPurchase(true);
    EXPECT_EQ(after, true);
    EXPECT_EQ(GameManager::gems(), 10);
    EXPECT_TRUE(GameManager::IsVehicleUnlocked("gemcar"));
}

TEST_F(VehicleOwnershipTest, GemPurchaseWithoutAServerFailsAtOnce) {
    GameManager::SetGems(60);
    std::optional<bool> after;
    // The call still returns true, as the player can afford the vehicle, but the failure is
    // reported before it returns and the gems stay. With 10 gems, below, the call itself returns
    // false.
    EXPECT_TRUE(GameManager::UnlockVehicle(Vehicle("gemcar"), false, "", nullptr, [&](bool ok) { after = ok; }));
    EXPECT_EQ(after, false);
    EXPECT_EQ(GameManager::gems(), 60);
    GameManager::SetGems(10);
    EXPECT_FALSE(GameManager::UnlockVehicle(Vehicle("gemcar"), false, "", nullptr, nullptr));
}

TEST_F(VehicleOwnershipTest, TelevisionOwnsEveryVehicle) {
    EXPECT_FALSE(GameManager::IsVehicleUnlocked("gemcar"));
    // Ownership follows the launch option at the moment of asking, with nothing bought. TearDown
    // resets the options, so the flag does not reach other tests.
    qe::LaunchOptions::current().tv = true;
    EXPECT_TRUE(GameManager::IsVehicleUnlocked("gemcar"));
}

TEST_F(VehicleOwnershipTest, RunsUseTheEquippedUpgrades) {
    GameManager::SetUpgradeLevel("car", 1, 4, false);
    // With no level or vehicle chosen, the run takes the first level in the settings and the free
    // car. Upgrade 1 of that car is at level 4 and the others at their starting level of 1.
    EXPECT_EQ(GameManager::StartNewGame(), "test_intro01");
    EXPECT_EQ(GameManager::vehicleUpgradeLevels(), (std::array<int32_t, 4>{1, 4, 1, 1}));
    EXPECT_TRUE(GameManager::playing());
    EXPECT_FALSE(GameManager::duel().has_value());
}

}  // namespace
}  // namespace qxtest
