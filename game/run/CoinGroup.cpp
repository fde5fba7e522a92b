/*
 * Spreads a coin value over the group's slots and gives CoinSpawner the group's place on the
 * track. Slots are the direct children with a CoinPlaceholder, while the position takes in every
 * direct child.
 */
#include "game/run/CoinGroup.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "game/run/CoinPlaceholder.h"
#include "game/run/CoinSpawner.h"

namespace qx {

QE_REGISTER_COMPONENT(CoinGroup);

float CoinGroup::position() const {
    int n = transform()->childCount();
    if (n == 0) return 0;
    float lo = transform()->GetChild(0)->position().x, hi = lo;
    for (int i = 1; i < n; ++i) {
        float x = transform()->GetChild(i)->position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // The middle of the extent, not the mean: children at 10, 12 and 20 give 15, not 14.
    return (lo + hi) * 0.5f;
}

int32_t CoinGroup::Spawn(LevelManager* manager, qe::GameObject* gold, qe::GameObject* silver, qe::GameObject* bronze,
                         int32_t value) {
    std::vector<CoinPlaceholder*> slots;
    for (int c = 0; c < transform()->childCount(); ++c)
        if (auto* slot = transform()->GetChild(c)->gameObject()->GetComponent<CoinPlaceholder>()) slots.push_back(slot);
    int32_t i = static_cast<int32_t>(slots.size());
    while (value >= CoinSpawner::BronzeValue && i > 0) {
        // The average each remaining slot must carry picks the coin: a high one calls for gold, a
        // low one for bronze, otherwise silver, and never a coin worth more than what is left.
        int32_t each = value / i;
        CoinPlaceholder* slot = slots[static_cast<size_t>(i - 1)];
        if (value >= CoinSpawner::GoldValue && each > CoinSpawner::SilverValue) {
            slot->Spawn(manager, gold, CoinSpawner::GoldValue);
            value -= CoinSpawner::GoldValue;
        } else if (value < CoinSpawner::SilverValue || each <= CoinSpawner::BronzeValue) {
            slot->Spawn(manager, bronze, CoinSpawner::BronzeValue);
            value -= CoinSpawner::BronzeValue;
        } else {
            slot->Spawn(manager, silver, CoinSpawner::SilverValue);
            value -= CoinSpawner::SilverValue;
        }
        --i;
    }
    return value;
}

}  // namespace qx
