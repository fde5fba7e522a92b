// The start-up scenes: "Intro", the loading overlay "Loading" and the
// start screen "Main".
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/Intro.h"
#include "game/core/SceneLoader.h"
#include "game/menu/QuickMenu.h"
#include "game/run/LevelLoader.h"

namespace {

void BuildIntro(qe::Scene&) {
    auto* go = qe::GameObject::Create("Intro");
    auto* intro = go->AddComponent<qx::Intro>();
    intro->serverManager.path = "Prefabs/ServerManager";
    intro->audioManager.path = "Prefabs/AudioManager";
}

void BuildLoading(qe::Scene&) {
    auto* go = qe::GameObject::Create("SceneLoader");
    auto* canvas = qe::GameObject::Create("LoadingCanvas");
    canvas->transform()->SetParent(go->transform(), false);
    canvas->SetActive(false);
    auto* loader = go->AddComponent<qx::SceneLoader>();
    loader->canvas = canvas;
}

void BuildMain(qe::Scene&) {
    auto* go = qe::GameObject::Create("Main");
    go->AddComponent<qx::QuickMenu>();
}

}  // namespace

QE_REGISTER_SCENE("Intro", BuildIntro);
QE_REGISTER_SCENE("Loading", BuildLoading);
QE_REGISTER_SCENE("Main", BuildMain);

// Every level map is a scene of the same name.
namespace {
const bool levelScenesRegistered = (qx::LevelLoader::Register(), true);
}  // namespace
