#pragma once
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"

namespace qx {

class CoinGroup;
class LevelManager;

// Spreads a level's coin value over its coin groups along a rising density
// line, in multiples of 50; a group that cannot place its share passes the
// rest on.
class CoinSpawner : public qe::Behaviour {
    QE_COMPONENT(CoinSpawner)

    static constexpr int32_t GoldValue = 500;
    static constexpr int32_t SilverValue = 100;
    static constexpr int32_t BronzeValue = 50;

    qe::PrefabRef bronzeCoinTemplate;
    qe::PrefabRef silverCoinTemplate;
    qe::PrefabRef goldCoinTemplate;
    float slope = 1;
    float intercept = 0.25f;

    void Spawn(LevelManager* manager, int32_t value);
    static float Y(float x, float slope, float intercept);
    static float Area(float ax, float ay, float bx, float by);
    static float X(const LevelManager& manager, const CoinGroup& group);
    static int32_t Value(int32_t value, float ax, float ay, float bx, float by, float full);
    int32_t SpawnGroup(LevelManager* manager, CoinGroup& group, int32_t value);

    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
