// The fallback first scene, used when the game registers no start-up scene:
// it shows the renderer's test scene.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace {
void BuildStart(qe::Scene& scene) {
    qe::Log::Info("Quarrix started");
    if (auto build = qe::SceneManager::FindBuilder("RenderTest")) build(scene);
}
}  // namespace

QE_REGISTER_SCENE("Start", BuildStart);
