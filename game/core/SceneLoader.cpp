#include "game/core/SceneLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace qx {

QE_REGISTER_COMPONENT(SceneLoader);

SceneLoader* SceneLoader::Find() { return qe::FindObjectOfType<SceneLoader>(); }

void SceneLoader::Awake() { qe::DontDestroyOnLoad(gameObject()); }

void SceneLoader::LoadScene(const std::string& name) {
    qe::Log::Info("Scene Loader: " + name + " started.");
    if (locked) {
        qe::Log::Error("Screen Loader Locked!");
        return;
    }
    locked = true;
    if (canvas) canvas->SetActive(true);
    StartCoroutine(LoadSequence(name));
}

qe::Routine SceneLoader::LoadSequence(std::string name) {
    // Real time, so the wait also passes while the game is paused.
    co_await qe::WaitForSecondsRealtime{0.5f};
    qe::SceneManager::SetBackgroundLoadingPriority(qe::ThreadPriority::Low);
    async = qe::SceneManager::LoadSceneAsync(name, qe::LoadSceneMode::Single);
    co_await async;
    if (async->failed) {
        // An unknown scene leaves the current one in place; the overlay is
        // lifted so the player is not left in front of a loading screen.
        qe::Log::Error("Scene Loader: " + name + " could not be loaded.");
        locked = false;
        Hide();
        co_return;
    }
    qe::SceneManager::SetActiveScene(qe::SceneManager::GetSceneByName(name));
    qe::Log::Info("Scene Loader: " + name + " loaded.");
    locked = false;
}

void SceneLoader::Show() {
    if (canvas) canvas->SetActive(true);
}

void SceneLoader::Hide(std::function<void()> callback) {
    hideCallback = std::move(callback);
    if (animator) animator(true);
    else OnAnimationExit();
}

bool SceneLoader::visible() const { return canvas && canvas->activeSelf(); }

void SceneLoader::OnAnimationExit() {
    if (canvas) canvas->SetActive(false);
    if (animator) animator(false);
    if (hideCallback) {
        auto callback = std::move(hideCallback);
        hideCallback = nullptr;
        callback();
    }
}

}  // namespace qx
