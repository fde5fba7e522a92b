/*
 * Shares a coin value among the child groups in proportion to the area under the line intercept +
 * slope * x, where x runs from 0 to 1 along the track. Spawn gives each group but the last the
 * stretch up to the next group, and the last one whatever remains. Groups must be children in
 * track order, since each stretch starts where the previous one ended.
 */
#include "game/run/CoinSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/run/CoinGroup.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(CoinSpawner);

void CoinSpawner::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, bronzeCoinTemplate);
    QE_FIELD(v, silverCoinTemplate);
    QE_FIELD(v, goldCoinTemplate);
    QE_FIELD(v, slope);
    QE_FIELD(v, intercept);
}

float CoinSpawner::Y(float x, float s, float i) { return i + x * s; }

float CoinSpawner::Area(float ax, float ay, float bx, float by) { return (bx - ax) * (by - ay) * 0.5f + (bx - ax) * ay; }

float CoinSpawner::X(const LevelManager& manager, const CoinGroup& group) {
    float length = manager.Length();
    return length > 0 ? manager.PositionInMeters(group.position()) / length : 0.0f;
}

int32_t CoinSpawner::Value(int32_t value, float ax, float ay, float bx, float by, float full) {
    if (full <= 0) return 0;
    return static_cast<int32_t>(Area(ax, ay, bx, by) / full * static_cast<float>(value));
}

int32_t CoinSpawner::SpawnGroup(LevelManager* manager, CoinGroup& group, int32_t value) {
    return group.Spawn(manager, goldCoinTemplate.get(), silverCoinTemplate.get(), bronzeCoinTemplate.get(), value);
}

void CoinSpawner::Spawn(LevelManager* manager, int32_t value) {
    std::vector<CoinGroup*> groups;
    for (int c = 0; c < transform()->childCount(); ++c)
        if (auto* g = transform()->GetChild(c)->gameObject()->GetComponent<CoinGroup>()) groups.push_back(g);
    if (groups.empty() || !manager) {
        if (value > 0) qe::Log::Warning("Unable to spawn " + std::to_string(value) + " coins!");
        return;
    }
    const float full = Area(0, Y(0, slope, intercept), 1, Y(1, slope, intercept));
    float ax = 0, ay = Y(0, slope, intercept);
    int32_t remaining = value;
    int32_t carry = 0;
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        float bx = X(*manager, *groups[i + 1]);
        float by = Y(bx, slope, intercept);
        // With slope 0, intercept 1, value 1000 and groups at 0.2, 0.5 and 0.8, the shares before
        // rounding are 500 and 300, leaving 200 for the last.
        int32_t share = Value(value, ax, ay, bx, by, full);
        int32_t rounded = static_cast<int32_t>(std::ceil(static_cast<double>(carry + share) / BronzeValue)) * BronzeValue;
        // Rounding up could hand out more than is left, and a negative share must not reach the
        // group.
        int32_t amount = std::max(0, std::min(rounded, remaining));
        carry = SpawnGroup(manager, *groups[i], amount);
        // Only what was placed is deducted; the rest is carried into the next group's share.
        remaining -= amount - carry;
        ax = bx;
        ay = by;
    }
    int32_t left = SpawnGroup(manager, *groups.back(), remaining);
    if (left > 0) qe::Log::Warning("Unable to spawn " + std::to_string(left) + " coins!");
}

}  // namespace qx
