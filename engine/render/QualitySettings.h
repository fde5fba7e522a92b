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

    // Named quality levels, lowest first; each sets the shadows.
    static int levelCount();
    static const char* LevelName(int level);
    static int GetQualityLevel();
    // Clamps to the named levels. Expensive changes (the shadow maps) take
    // effect with the next frame either way; the flag is kept for callers
    // that state their wish.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static void IncreaseLevel(bool applyExpensiveChanges = true);
    static void DecreaseLevel(bool applyExpensiveChanges = true);
};

}  // namespace qe
