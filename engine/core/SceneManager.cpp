/*
 * Keeps the registry of scene builders, resolvers and load listeners, and forwards loading,
 * unloading and the active scene to the Engine. Loads and unloads are queued there, and LoadScene
 * is the same request with the operation handle discarded. Scene queries walk the engine's list
 * and count only loaded scenes of the Normal kind.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace qe {
namespace {
struct Registry {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<SceneManager::Resolver> resolvers;
    std::vector<std::pair<int, SceneManager::LoadedListener>> listeners;
    int nextListener = 1;
    ThreadPriority priority = ThreadPriority::Normal;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { R().builders[name] = std::move(builder); }

void SceneManager::AddResolver(Resolver resolver) { R().resolvers.push_back(std::move(resolver)); }

// Registered names win over resolvers, which are asked in the order they were added until one
// returns a builder. The result is not stored, so Exists runs the resolvers too. An empty builder
// means the name is unknown.
SceneManager::Builder SceneManager::FindBuilder(const std::string& name) {
    auto it = R().builders.find(name);
    if (it != R().builders.end()) return it->second;
    for (auto& r : R().resolvers)
        if (auto b = r(name)) return b;
    return {};
}

bool SceneManager::Exists(const std::string& name) { return static_cast<bool>(FindBuilder(name)); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Engine::Get().QueueLoad(name, mode);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { (void)LoadSceneAsync(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return Engine::Get().QueueUnload(name);
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene->kind() != Scene::Kind::Normal) return false;
    Engine::Get().SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : Engine::Get().scenes())
        if (s->kind() == Scene::Kind::Normal && s->isLoaded() && s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : Engine::Get().scenes())
        if (s->kind() == Scene::Kind::Normal && s->isLoaded()) ++n;
    return n;
}

Scene* SceneManager::GetSceneAt(int index) {
    int n = 0;
    // The index counts only matching scenes, as sceneCount does: with a persistent scene followed
    // by loaded scenes A and B, index 1 gives B. An index out of range gives null.
    for (auto& s : Engine::Get().scenes())
        if (s->kind() == Scene::Kind::Normal && s->isLoaded() && n++ == index) return s.get();
    return nullptr;
}

int SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    int id = R().nextListener++;
    R().listeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(R().listeners, [id](auto& p) { return p.first == id; });
}

void SceneManager::NotifyLoaded(Scene* scene, LoadSceneMode mode) {
    // Listeners may add or remove listeners while being called, so the loop runs over a copy. One
    // removed during the round is still called in it.
    auto copy = R().listeners;
    for (auto& [id, fn] : copy) fn(scene, mode);
}

ThreadPriority SceneManager::backgroundLoadingPriority() { return R().priority; }
void SceneManager::SetBackgroundLoadingPriority(ThreadPriority p) { R().priority = p; }

}  // namespace qe
