// The fallback first scene, used when the game registers no start-up scene.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
void BuildStart(qe::Scene&) {
    auto* go = qe::GameObject::Create("Start");
    (void)go;
    qe::Log::Info("Quarrix started");
}
}  // namespace

QE_REGISTER_SCENE("Start", BuildStart);
