#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"

namespace qe {

// Owns the scenes, runs the frame and drives the subsystems. One engine is
// current at a time (the game's, or a test's).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();
    static Engine& Get();

    // One frame: `dt` is the frame's real length used for game time (clamped
    // to Time::maximumDeltaTime, then scaled); `realDt` advances real time.
    void Frame(float dt, float realDt);
    void Frame(float dt) { Frame(dt, dt); }

    // Application lifecycle, dispatched at the start of the next frame.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    template <class T>
    T& GetSubsystem() {
        // Hot: input, physics and audio are asked for many times a frame.
        const size_t slot = SubsystemSlot<T>();
        if (slot < subsystemSlots_.size() && subsystemSlots_[slot]) return static_cast<T&>(*subsystemSlots_[slot]);
        auto key = std::type_index(typeid(T));
        auto it = subsystems_.find(key);
        T* raw;
        if (it == subsystems_.end()) {
            auto s = std::make_unique<T>();
            raw = s.get();
            AddSubsystem(key, std::move(s));
        } else {
            raw = static_cast<T*>(it->second.get());
        }
        if (slot >= subsystemSlots_.size()) subsystemSlots_.resize(slot + 1, nullptr);
        subsystemSlots_[slot] = raw;
        return *raw;
    }
    template <class T>
    T* FindSubsystem() const {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Scenes.
    Scene* activeScene() const { return active_; }
    Scene* persistentScene() const { return persistent_; }
    Scene* prefabScene() const { return prefabs_; }
    Scene* CreateScene(const std::string& name, Scene::Kind kind = Scene::Kind::Normal);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    void SetActiveScene(Scene* scene);
    // Scene that new objects go to: the one being built, else the active one.
    Scene* targetScene() const;

    // Object construction without callbacks until the outermost EndBuild,
    // which activates the roots made in between.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Engine internals used by GameObject, Behaviour and the scene functions.
    void OnComponentAttached(Component* c);
    void QueueDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    void MoveToScene(GameObject* root, Scene* scene);
    void RegisterBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    // The behaviour has started a coroutine.
    void NoteCoroutineOwner(Behaviour* b);
    std::shared_ptr<SceneLoadOperation> QueueLoad(const std::string& name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> QueueUnload(const std::string& name);
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    void NotifyBuilt(GameObject* root);
    // Calls fn on every live behaviour of objects active in the hierarchy.
    template <class Fn>
    void ForEachActiveBehaviour(Fn&& fn) {
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->enabled_ && b->gameObject()->activeInHierarchy()) fn(b);
        }
    }
    // The same for the behaviours whose type implements `callback` (one of
    // FixedUpdate, Update, LateUpdate), in the same order.
    template <class Fn>
    void ForEachActiveBehaviour(uint32_t callback, Fn&& fn) {
        std::vector<int>& list = CallbackList(callback);
        for (size_t i = 0; i < list.size(); ++i) {
            Behaviour* b = behaviours_[static_cast<size_t>(list[i])];
            if (b && b->started_ && b->enabled_ && b->gameObject()->activeInHierarchy()) fn(b);
        }
    }
    // Immediately unloads every scene and destroys every object.
    void Shutdown();

private:
    std::vector<int>& CallbackList(uint32_t callback) {
        return callback == Callback::FixedUpdate ? fixedUpdaters_ : callback == Callback::Update ? updaters_ : lateUpdaters_;
    }
    void AddToCallbackLists(Behaviour* b);
    void AddSubsystem(std::type_index key, std::unique_ptr<Subsystem> s);
    void RunPendingStarts();
    void ResumeCoroutines(WaitPhase phase);
    void ProcessDestroys();
    void ProcessSceneOps();
    void Compact();
    void UnloadScene(Scene* scene);
    void BuildScene(SceneLoadOperation& op);

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    Scene* prefabs_ = nullptr;
    Scene* buildingScene_ = nullptr;
    int nextSceneHandle_ = 1;
    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> builtRoots_;

    std::vector<Behaviour*> behaviours_;
    // Indices into behaviours_ of those with a fixed-step, per-frame or
    // late-frame callback of their own.
    std::vector<int> fixedUpdaters_, updaters_, lateUpdaters_;
    // Indices into behaviours_ of those with coroutines, in order, and those
    // that started their first while coroutines were being resumed.
    std::vector<int> coroutineOwners_, newOwners_;
    bool ownersDirty_ = false;  // worked out again from behaviours_
    bool resuming_ = false;
    bool behavioursDirty_ = false;
    struct PendingStart {
        std::shared_ptr<ObjectLife> life;
        Behaviour* behaviour;
    };
    std::vector<PendingStart> pendingStarts_;
    struct PendingDestroy {
        std::shared_ptr<ObjectLife> life;
        double due;
    };
    std::vector<PendingDestroy> destroys_;
    std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
    struct PendingUnload {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<PendingUnload> unloads_;

    std::map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> orderedSubsystems_;
    // The subsystems by a number given to each type on first use.
    std::vector<Subsystem*> subsystemSlots_;
    static size_t NextSubsystemSlot();
    template <class T>
    static size_t SubsystemSlot() {
        static const size_t slot = NextSubsystemSlot();
        return slot;
    }

    bool paused_ = false;
    bool pauseChanged_ = false;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

template <class T>
T* FindObjectOfType() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    for (auto& s : e->scenes())
        if (s->isLive())
            for (auto& o : s->objects())
                if (o->activeInHierarchy())
                    if (T* t = o->template GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    Engine* e = Engine::current();
    if (!e) return out;
    for (auto& s : e->scenes())
        if (s->isLive())
            for (auto& o : s->objects())
                if (o->activeInHierarchy())
                    for (T* t : o->template GetComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace qe
