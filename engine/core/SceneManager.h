#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"

namespace qe {

class Scene;

enum class LoadSceneMode { Single, Additive };

// How eagerly asynchronous loads run; kept for the game's settings, loads
// always finish on a later frame.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class SceneLoadOperation : public AsyncOperation {
public:
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool allowSceneActivation = true;
    bool failed = false;

private:
    friend class Engine;
    int stage = 0;
};

// Scenes are registered by name with a builder that makes their objects; a
// resolver can supply builders for names it recognises (content documents).
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using Resolver = std::function<Builder(const std::string& name)>;

    static void Register(const std::string& name, Builder builder);
    static void AddResolver(Resolver resolver);
    static bool Exists(const std::string& name);
    static Builder FindBuilder(const std::string& name);

    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    // Called after a scene has been built and its objects created.
    using LoadedListener = std::function<void(Scene*, LoadSceneMode)>;
    static int AddSceneLoadedListener(LoadedListener listener);
    static void RemoveSceneLoadedListener(int id);

    // Engine use: tells the listeners a scene has been built.
    static void NotifyLoaded(Scene* scene, LoadSceneMode mode);

    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority p);
};

}  // namespace qe

// Registers a scene builder at start-up: QE_REGISTER_SCENE("Main", BuildMainScene);
#define QE_REGISTER_SCENE(name, builder)                                        \
    static const bool QE_CONCAT(qe_scene_registered_, __COUNTER__) = [] {          \
        ::qe::SceneManager::Register(name, builder);                            \
        return true;                                                            \
    }()
#define QE_CONCAT_INNER(a, b) a##b
#define QE_CONCAT(a, b) QE_CONCAT_INNER(a, b)
