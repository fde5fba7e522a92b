#pragma once

namespace qe {

enum class ShadowQuality { Disable, HardOnly, All };

// Device quality choices the game reads and sets.
class QualitySettings {
public:
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality q);
    // 0: no wait for the display; 1: every display refresh.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // Frames per second the main loop aims for (30 or 60 on phones).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace qe
