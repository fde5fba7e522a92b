#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/ContentStore.h"
#include "game/core/ContentField.h"
#include "game/core/Level.h"

namespace qx {

// The game's static settings ("GameSettings"): the level list, the free
// vehicle and the upgrade price rules.
class GameSettings final : public qe::Asset {
    QE_ASSET(GameSettings)
    static constexpr const char* file = "GameSettings";
    static constexpr int32_t upgradePriceTierCount = 4;
    static constexpr int32_t upgradeLevelCount = 20;
    static constexpr std::array<int32_t, 10> upgradePriceFactorsDefault = {1, 2, 4, 8, 16, 23, 30, 37, 44, 50};

    // The vehicle every profile owns from the start.
    qe::PrefabRef freeVehicle;
    // Every level in play (and unlock) order, across all worlds.
    std::vector<std::shared_ptr<Level>> levels;
    // Price factor per target upgrade level: entry 0 for level 2, entry 9 for level 11.
    std::vector<int32_t> upgradePriceFactors{upgradePriceFactorsDefault.begin(), upgradePriceFactorsDefault.end()};
    // Divides a vehicle's price to give its upgrade price base.
    int32_t upgradePriceBaseDivider = 100;
    // Prices by tier (1 to 4) and level (2 to 20).
    std::vector<int32_t> upgradePrices = std::vector<int32_t>(upgradePriceTierCount * (upgradeLevelCount - 1), 0);

    // (tier - 1) * 19 + (level - 2) for tier 1 to 4 and level 2 to 20, else -1.
    static int32_t UpgradePriceIndex(int32_t tier, int32_t level);
    // The entry of upgradePrices for tier and level; 0 outside the table.
    int32_t UpgradePrice(int32_t tier, int32_t level) const;

    // A vehicle's upgrade price base: its price divided by the divider,
    // cut toward zero (0 when the divider is not positive).
    int32_t UpgradePriceBase(int32_t vehiclePrice) const;
    // Coins to raise an upgrade to `level` (2 to 11): the base times the
    // level's factor; 0 for a level without a factor.
    int32_t LevelUpgradePrice(int32_t upgradePriceBase, int32_t level) const;

    static std::shared_ptr<GameSettings> Load();

    void Fields(qe::FieldVisitor& v) override {
        QE_FIELD(v, freeVehicle);
        VisitContentList(v, "levels", levels);
        QE_FIELD(v, upgradePriceFactors);
        QE_FIELD(v, upgradePriceBaseDivider);
        QE_FIELD(v, upgradePrices);
    }
    void OnLoaded() override;
};

}  // namespace qx
