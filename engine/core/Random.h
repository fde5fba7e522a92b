#pragma once
#include <cstdint>
#include <random>

namespace qe {

// The engine's one random generator; seeded from --seed for repeatable runs.
class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform integer in [min, max) like the engine convention for integer ranges.
    static int Range(int min, int max);
    // Uniform float in [0, 1].
    static float value();
    static std::mt19937_64& engine();
};

}  // namespace qe
