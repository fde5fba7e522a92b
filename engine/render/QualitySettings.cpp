/*
 * Holds the process-wide quality state. Choosing a level clamps it to the table and copies that
 * level's shadow mode, while vertical sync stays separate and the frame rate is passed on to
 * Application.
 */
#include "engine/render/QualitySettings.h"

#include "engine/platform/Application.h"

namespace qe {
namespace {
ShadowQuality g_shadows = ShadowQuality::Disable;
int g_vsync = 1;
int g_level = 2;
struct Level {
    const char* name;
    ShadowQuality shadows;
};
// The position in this table is the level number, so order matters to the step functions and to
// the initial g_level.
constexpr Level kLevels[] = {
    {"Low", ShadowQuality::Disable},
    {"Medium", ShadowQuality::Disable},
    {"High", ShadowQuality::HardOnly},
    {"Ultra", ShadowQuality::All},
};
constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));
}  // namespace

ShadowQuality QualitySettings::shadows() { return g_shadows; }
// Lasts until the next SetQualityLevel, which overwrites it.
void QualitySettings::SetShadows(ShadowQuality q) { g_shadows = q; }
int QualitySettings::vSyncCount() { return g_vsync; }
void QualitySettings::SetVSyncCount(int count) { g_vsync = count < 0 ? 0 : count; }
int QualitySettings::targetFrameRate() { return Application::targetFrameRate(); }
void QualitySettings::SetTargetFrameRate(int fps) { Application::SetTargetFrameRate(fps); }

int QualitySettings::levelCount() { return kLevelCount; }
const char* QualitySettings::LevelName(int level) {
    return level >= 0 && level < kLevelCount ? kLevels[level].name : "";
}
int QualitySettings::GetQualityLevel() { return g_level; }
void QualitySettings::SetQualityLevel(int level, bool) {
    // With four levels, 7 becomes 3 and -1 becomes 0.
    g_level = level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level);
    g_shadows = kLevels[g_level].shadows;
}
// At the top level this stays put but still applies the level's shadows again.
void QualitySettings::IncreaseLevel(bool apply) { SetQualityLevel(g_level + 1, apply); }
void QualitySettings::DecreaseLevel(bool apply) { SetQualityLevel(g_level - 1, apply); }

}  // namespace qe
