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
Buffer Star(int index);  // 0, 1, 2: the end screen's three stars

// Music loops: the menu's, and one theme for each world (a world without a
// written theme gets one made from its name).
Stereo MenuMusic();
Stereo ForestTheme();
Stereo IntroTheme();
Stereo GeneratedTheme(const std::string& world);
Stereo WorldTheme(const std::string& world);

// Rotates a loop so it starts at an upward zero crossing (still seamless).
void StartAtZeroCrossing(Buffer& loop);

bool WriteWav(const std::filesystem::path& file, const Buffer& mono);
bool WriteOgg(const std::filesystem::path& file, const Stereo& music, double quality);

}  // namespace synth
