/*
 * Draws all numbers from one shared generator whose fixed default seed makes unseeded runs
 * repeatable.
 */
#include "engine/core/Random.h"

namespace qe {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 rng(0x5eed);
    return rng;
}

void Random::Seed(uint64_t seed) { engine().seed(seed); }

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(engine());
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine());
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace qe
