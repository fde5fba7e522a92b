/*
 * Answers upgrade price queries from the settings' tables and checks those tables and the level
 * list after loading. A price comes either straight from a table by tier and level, or from a
 * vehicle's price base times a factor. Lookups outside either table return 0, so callers can't
 * tell a missing price from a free one.
 */
#include "game/core/GameSettings.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace qx {

int32_t GameSettings::UpgradePriceIndex(int32_t tier, int32_t level) {
    if (tier < 1 || tier > upgradePriceTierCount || level < 2 || level > upgradeLevelCount) return -1;
    // Tier 2, level 5 gives 19 + 3 = 22; the last entry, tier 4, level 20, is 75.
    return (tier - 1) * (upgradeLevelCount - 1) + (level - 2);
}

int32_t GameSettings::UpgradePrice(int32_t tier, int32_t level) const {
    int32_t index = UpgradePriceIndex(tier, level);
    if (index < 0 || index >= static_cast<int32_t>(upgradePrices.size())) return 0;
    return upgradePrices[index];
}

int32_t GameSettings::UpgradePriceBase(int32_t vehiclePrice) const {
    if (upgradePriceBaseDivider <= 0) return 0;
    return vehiclePrice / upgradePriceBaseDivider;
}

int32_t GameSettings::LevelUpgradePrice(int32_t upgradePriceBase, int32_t level) const {
    int32_t index = level - 2;
    if (index < 0 || index >= static_cast<int32_t>(upgradePriceFactors.size())) return 0;
    // With the default factors, base 250 at level 5 costs 250 * 8 = 2000. Multiplying in 64 bits
    // lets the clamp catch an overflow.
    int64_t price = static_cast<int64_t>(upgradePriceBase) * upgradePriceFactors[index];
    return static_cast<int32_t>(std::clamp<int64_t>(price, INT32_MIN, INT32_MAX));
}

std::shared_ptr<GameSettings> GameSettings::Load() { return LoadContent<GameSettings>(file); }

void GameSettings::OnLoaded() {
    const size_t tableSize = upgradePriceTierCount * (upgradeLevelCount - 1);
    if (upgradePrices.size() != tableSize) {
        qe::Log::Warning(qe::Format("{0}: upgradePrices has {1} entries instead of {2}", contentPath,
                                    upgradePrices.size(), tableSize));
        // Missing entries become price 0 and surplus ones are cut from the end.
        upgradePrices.resize(tableSize, 0);
    }
    if (upgradePriceFactors.size() < upgradePriceFactorsDefault.size())
        qe::Log::Warning(qe::Format("{0}: upgradePriceFactors has only {1} entries", contentPath, upgradePriceFactors.size()));
    if (levels.empty()) qe::Log::Error(contentPath + ": no levels");
    // Must run before the erase, which shifts the positions being logged.
    for (size_t i = 0; i < levels.size(); ++i)
        if (!levels[i]) qe::Log::Error(qe::Format("{0}: level {1} could not be loaded; it is left out", contentPath, i));
    // Everything after this relies on every listed level being there.
    std::erase(levels, nullptr);
    if (!freeVehicle) qe::Log::Error(contentPath + ": no freeVehicle");
}

}  // namespace qx
