#pragma once
// The game's sounds, each made by one function from fixed seeds.
#include <filesystem>
#include <string>

#include "Dsp.h"

namespace synth {

struct Stereo {
    Buffer left, right;
};

// Engine loops: two seconds that repeat without a seam.
Buffer EngineIdle();
Buffer EngineHigh();

// One-shot effects.
Buffer Coin();
Buffer FuelCan();
Buffer FuelWarning();
Buffer HeadSmash();
Buffer Cheering();
Buffer Fireworks();
Buffer Splash();
Buffer Click();
Buffer Win();
Buffer Lose();

// Music loops, one per mood.
Stereo MenuMusic();
Stereo GameplayMusic();

// Rotates a loop so it starts at an upward zero crossing (still seamless).
void StartAtZeroCrossing(Buffer& loop);

bool WriteWav(const std::filesystem::path& file, const Buffer& mono);
bool WriteOgg(const std::filesystem::path& file, const Stereo& music, double quality);

}  // namespace synth
