#include "engine/render/QualitySettings.h"

#include "engine/platform/Application.h"

namespace qe {
namespace {
ShadowQuality g_shadows = ShadowQuality::Disable;
int g_vsync = 1;
}  // namespace

ShadowQuality QualitySettings::shadows() { return g_shadows; }
void QualitySettings::SetShadows(ShadowQuality q) { g_shadows = q; }
int QualitySettings::vSyncCount() { return g_vsync; }
void QualitySettings::SetVSyncCount(int count) { g_vsync = count < 0 ? 0 : count; }
int QualitySettings::targetFrameRate() { return Application::targetFrameRate(); }
void QualitySettings::SetTargetFrameRate(int fps) { Application::SetTargetFrameRate(fps); }

}  // namespace qe
