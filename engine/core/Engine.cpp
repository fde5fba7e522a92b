/*
 * Runs the engine's frame and carries out the life cycle of scenes, objects, behaviours and
 * subsystems. Frame advances the clocks, then takes input, fixed steps, updates, coroutines and
 * rendering in a set order, and leaves queued destruction, scene loading and registry clean-up to
 * the end. Behaviours are called through indices into one registry, whose slots are nulled on
 * destruction and closed up only by Compact, so the indices stay right during a frame. Callbacks
 * may create or destroy objects at almost any point, which is why queues are moved out before they
 * are walked and a shared life record is checked after a callback.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace qe {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    if (g_current) Log::Warning("A second engine was created; it replaces the current one");
    g_current = this;
    // The clock is shared state outside the engine, so a new engine starts it afresh before
    // anything reads it.
    Time::Reset();
    prefabs_ = CreateScene("Prefabs", Scene::Kind::Prefabs);
    persistent_ = CreateScene("DontDestroyOnLoad", Scene::Kind::Persistent);
    active_ = CreateScene("Untitled", Scene::Kind::Normal);
}

Engine::~Engine() {
    Shutdown();
    // A newer engine may have taken over as the current one; it must not be cleared by the end of
    // an older one.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

Engine& Engine::Get() {
    if (!g_current) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *g_current;
}

void Engine::Shutdown() {
    // The destructor calls this again after an explicit shutdown, and the second call must do
    // nothing.
    if (shuttingDown_) return;
    shuttingDown_ = true;
    for (auto& b : behaviours_)
        if (b && b->awoken()) b->OnApplicationQuit();
    loads_.clear();
    // Normal scenes first, then the persistent one, then the templates.
    for (Scene::Kind kind : {Scene::Kind::Normal, Scene::Kind::Persistent, Scene::Kind::Prefabs}) {
        for (auto& s : scenes_)
            if (s->kind() == kind) UnloadScene(s.get());
    }
    scenes_.clear();
    active_ = persistent_ = prefabs_ = nullptr;
    // Subsystems go in reverse of their order, so those that come later are destroyed while the
    // earlier ones still exist.
    for (auto it = orderedSubsystems_.rbegin(); it != orderedSubsystems_.rend(); ++it) {
        // The slot is cleared first, so the quick path of GetSubsystem cannot hand out a destroyed
        // subsystem.
        std::replace(subsystemSlots_.begin(), subsystemSlots_.end(), *it, static_cast<Subsystem*>(nullptr));
        for (auto s = subsystems_.begin(); s != subsystems_.end(); ++s)
            if (s->second.get() == *it) { subsystems_.erase(s); break; }
    }
    orderedSubsystems_.clear();
    subsystemSlots_.clear();
    subsystems_.clear();
}

size_t Engine::NextSubsystemSlot() {
    // The counter is shared by all engines in the process: a type keeps its number, while each
    // engine fills its own slot table.
    static size_t next = 0;
    return next++;
}

void Engine::AddSubsystem(std::type_index key, std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    subsystems_[key] = std::move(s);
    orderedSubsystems_.push_back(raw);
    // The stable sort keeps subsystems of equal order in the sequence they were added: orders 10,
    // 0, 10 become 0, then the first 10, then the second.
    std::stable_sort(orderedSubsystems_.begin(), orderedSubsystems_.end(),
                     [](Subsystem* a, Subsystem* b) { return a->order() < b->order(); });
}

Scene* Engine::CreateScene(const std::string& name, Scene::Kind kind) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->kind_ = kind;
    s->loaded_ = true;
    s->handle_ = nextSceneHandle_++;
    Scene* raw = s.get();
    // The vector holds owning pointers, so the raw pointer returned stays valid when the vector
    // grows.
    scenes_.push_back(std::move(s));
    return raw;
}

void Engine::SetActiveScene(Scene* scene) {
    // The persistent and prefab scenes, and null, are ignored: they cannot become active.
    if (scene && scene->kind() == Scene::Kind::Normal) active_ = scene;
}

Scene* Engine::targetScene() const {
    if (buildingScene_) return buildingScene_;
    return active_ ? active_ : persistent_;
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // Only noted here and delivered by the next frame. Pausing and resuming between two frames
    // gives one callback, with the final value.
    pauseChanged_ = true;
}

// ---------------------------------------------------------------------------
// Lifecycle

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::NotifyBuilt(GameObject* root) { builtRoots_.emplace_back(root); }

void Engine::EndBuild() {
    // An EndBuild without a matching BeginBuild is ignored, and inner ones only lower the depth.
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Moved out first, because activation runs callbacks that may start a build of their own and
    // add roots.
    auto built = std::move(builtRoots_);
    builtRoots_.clear();
    std::unordered_set<GameObject*> set;
    for (auto& r : built)
        if (r) set.insert(r.get());
    for (auto& r : built) {
        // Looked up again for each root, since a callback of an earlier one may have destroyed it.
        GameObject* go = r.get();
        if (!go) continue;
        Transform* p = go->transform()->parent();
        // A built object whose parent was built too is left to the parent's refresh, so it is not
        // activated twice.
        if (!p || !set.count(p->gameObject())) go->RefreshActive(true);
    }
}

void Engine::OnComponentAttached(Component* c) {
    GameObject* go = c->gameObject();
    if (!go || !go->activeInHierarchy() || c->destroying_) return;
    // A shared record that outlives the component, so the checks after each callback do not touch
    // freed memory.
    auto life = c->life();
    if (!c->awoken_) {
        // Set before the call, so a re-entrant pass from inside Awake does not run it again.
        c->awoken_ = true;
        if (c->isBehaviour_) RegisterBehaviour(static_cast<Behaviour*>(c));
        c->Awake();
        // Awake may have destroyed the component or switched its object off; OnEnable then has to
        // wait for a later activation.
        if (!life->alive || !go->activeInHierarchy()) return;
    }
    if (!c->enableCalled_ && c->enabledSelf()) {
        c->enableCalled_ = true;
        c->OnEnable();
        if (!life->alive) return;
        if (c->isBehaviour_) {
            auto* b = static_cast<Behaviour*>(c);
            // Start is not called here but queued, and at most once, so disabling and enabling
            // again before the first frame does not run it twice.
            if (!b->started_ && !b->startQueued_) QueueStart(b);
        }
    }
}

void Engine::RegisterBehaviour(Behaviour* b) {
    // A negative index means not registered yet.
    if (b->registryIndex_ >= 0) return;
    b->registryIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    AddToCallbackLists(b);
}

void Engine::AddToCallbackLists(Behaviour* b) {
    uint32_t c = b->callbacks();
    // New behaviours have the highest index, so appending keeps each list in registry order.
    if (c & Callback::FixedUpdate) fixedUpdaters_.push_back(b->registryIndex_);
    if (c & Callback::Update) updaters_.push_back(b->registryIndex_);
    if (c & Callback::LateUpdate) lateUpdaters_.push_back(b->registryIndex_);
}

void Engine::QueueStart(Behaviour* b) {
    b->startQueued_ = true;
    // The life record goes along because the raw pointer may be dangling when the queue is run.
    pendingStarts_.push_back({b->life(), b});
}

void Engine::RunPendingStarts() {
    if (pendingStarts_.empty()) return;
    // Behaviours queued by a Start go into the emptied list and wait for the next run, of which
    // there are two in a frame.
    auto list = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& p : list) {
        if (!p.life->alive) continue;
        Behaviour* b = p.behaviour;
        // Cleared before the checks below, so a behaviour skipped for being disabled can be queued
        // again.
        b->startQueued_ = false;
        if (b->started_) continue;
        if (!b->enabled_ || !b->gameObject()->activeInHierarchy()) continue;  // queued again on enable
        b->started_ = true;
        b->Start();
    }
}

// ---------------------------------------------------------------------------
// The frame

void Engine::Frame(float dt, float realDt) {
    auto& t = Time::state();
    t.frameCount++;
    t.unscaledDeltaTime = realDt;
    t.unscaledTime += realDt;
    // With a maximum of 0.1 and a time scale of 0.5, a dt of 0.25 is cut to 0.1 and advances game
    // time by 0.05; a negative dt counts as 0. Real time above is neither clamped nor scaled.
    float clamped = std::min(std::max(dt, 0.0f), t.maximumDeltaTime);
    t.deltaTime = clamped * t.timeScale;
    t.time += t.deltaTime;

    // 1. Input and application lifecycle.
    for (Subsystem* s : orderedSubsystems_) s->PollInput();
    if (pauseChanged_) {
        pauseChanged_ = false;
        bool p = paused_;
        ForEachActiveBehaviour([p](Behaviour* b) { b->OnApplicationPause(p); });
    }

    // 2. Fixed steps.
    RunPendingStarts();
    // Fixed time catches up with game time in whole steps, so a frame may have none or several.
    // With a step of 0.02, fixed time 1.00 and game time 1.05, it runs to 1.02 and 1.04 and leaves
    // the rest for later. The small tolerance keeps rounding from putting off a step that is just
    // due.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-6) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        ForEachActiveBehaviour(Callback::FixedUpdate, [](Behaviour* b) { b->FixedUpdate(); });
        for (Subsystem* s : orderedSubsystems_) s->PhysicsStep(t.fixedDeltaTime);
        // A loop of its own, so each subsystem has stepped before the first one reacts to the
        // results.
        for (Subsystem* s : orderedSubsystems_) s->AfterPhysicsStep();
        ResumeCoroutines(WaitPhase::Fixed);
        t.inFixedStep = false;
    }

    // 3. First-frame callbacks.
    RunPendingStarts();

    // 4. Per-frame, coroutines, late-frame.
    for (Subsystem* s : orderedSubsystems_) s->Update();
    ForEachActiveBehaviour(Callback::Update, [](Behaviour* b) { b->Update(); });
    ResumeCoroutines(WaitPhase::Frame);
    ForEachActiveBehaviour(Callback::LateUpdate, [](Behaviour* b) { b->LateUpdate(); });

    // 5. Visibility.
    for (Subsystem* s : orderedSubsystems_) s->UpdateVisibility();

    // 6. Rendering and the end of the frame.
    for (Subsystem* s : orderedSubsystems_) s->Render();
    ResumeCoroutines(WaitPhase::EndOfFrame);
    for (Subsystem* s : orderedSubsystems_) s->EndOfFrame();
    // Destruction comes before scene changes, and Compact last, since both of them can empty
    // registry slots and no index may be in use when they are renumbered.
    ProcessDestroys();
    ProcessSceneOps();
    Compact();
}

void Engine::NoteCoroutineOwner(Behaviour* b) {
    if (b->coroutineOwner_) return;
    // Without a valid index, or with a list already out of date, a sorted insert makes no sense;
    // the next ResumeCoroutines rebuilds the list and finds this behaviour.
    if (b->registryIndex_ < 0 || ownersDirty_) {
        ownersDirty_ = true;
        return;
    }
    b->coroutineOwner_ = true;
    // The owner list is being walked, so it is not changed here; ResumeCoroutines merges the
    // newcomers itself.
    if (resuming_) {
        newOwners_.push_back(b->registryIndex_);
        return;
    }
    coroutineOwners_.insert(std::lower_bound(coroutineOwners_.begin(), coroutineOwners_.end(), b->registryIndex_),
                            b->registryIndex_);
}

void Engine::ResumeCoroutines(WaitPhase phase) {
    if (ownersDirty_) {
        ownersDirty_ = false;
        coroutineOwners_.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (!b) continue;
            b->coroutineOwner_ = !b->coroutines_.empty();
            if (b->coroutineOwner_) coroutineOwners_.push_back(static_cast<int>(i));
        }
    }
    // In the order of behaviours_, as a walk over all of them would go.
    resuming_ = true;
    for (size_t i = 0; i < coroutineOwners_.size(); ++i) {
        const int index = coroutineOwners_[i];
        Behaviour* b = behaviours_[static_cast<size_t>(index)];
        if (b && !b->coroutines_.empty() && b->gameObject()->activeInHierarchy()) {
            auto life = b->life();
            // Walked by index, because a coroutine may start another on the same behaviour and
            // make the vector reallocate.
            for (size_t k = 0; k < b->coroutines_.size(); ++k) {
                // This copy keeps the state alive even if the coroutine, while running, has itself
                // removed from the behaviour's list.
                auto state = b->coroutines_[k];
                state->ResumeIfReady(phase);
                if (!life->alive) break;
            }
            if (life->alive)
                std::erase_if(b->coroutines_, [](auto& s) { return (s->finished || s->stopped) && !s->resuming; });
        }
        // Owners new since: those further on are still visited in this pass.
        for (size_t n = 0; n < newOwners_.size();) {
            int added = newOwners_[n];
            // With owners 2 and 5, if a coroutine of 2 makes 7 and 1 owners, 7 is inserted after
            // the current place and still visited, while 1 has been passed and stays in newOwners_
            // until the walk is over.
            if (added > index) {
                coroutineOwners_.insert(
                    std::lower_bound(coroutineOwners_.begin() + static_cast<std::ptrdiff_t>(i) + 1, coroutineOwners_.end(), added),
                    added);
                newOwners_.erase(newOwners_.begin() + static_cast<std::ptrdiff_t>(n));
            } else {
                ++n;
            }
        }
    }
    resuming_ = false;
    for (int added : newOwners_)
        coroutineOwners_.insert(std::lower_bound(coroutineOwners_.begin(), coroutineOwners_.end(), added), added);
    newOwners_.clear();
    if (ownersDirty_) return;  // worked out afresh next time
    std::erase_if(coroutineOwners_, [this](int index) {
        Behaviour* b = behaviours_[static_cast<size_t>(index)];
        if (b && !b->coroutines_.empty()) return false;
        // The flag must fall together with the entry, or NoteCoroutineOwner would take the
        // behaviour for listed when it starts its next coroutine.
        if (b) b->coroutineOwner_ = false;
        return true;
    });
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::QueueDestroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    // Without a delay the object is due at the end of the current frame, as -1 lies before any
    // game time. A delay of 2 at time 10 gives 12, in scaled time, so it stretches when the game
    // is slowed.
    double due = delay > 0 ? Time::state().time + delay : -1;
    destroys_.push_back({object->life(), due});
}

void Engine::ProcessDestroys() {
    if (destroys_.empty()) return;
    // Objects queued by the callbacks of this pass land in the emptied list and go in the next
    // frame.
    auto list = std::move(destroys_);
    destroys_.clear();
    double now = Time::state().time;
    for (auto& d : list) {
        // Also covers an object queued twice or destroyed along with its parent.
        if (!d.life->alive) continue;
        if (d.due > now + 1e-9) {
            destroys_.push_back(d);
            continue;
        }
        DestroyNow(d.life->object);
    }
}

namespace {
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    // Parents come before their children, which sets the order of the callbacks in DestroyNow.
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectTree(c->gameObject(), out);
}
}  // namespace

void Engine::DestroyNow(Object* object) {
    if (!object || !object->IsAlive()) return;
    // A transform cannot go alone; destroying it takes the whole object.
    if (auto* t = dynamic_cast<Transform*>(object)) object = t->gameObject();

    if (auto* c = dynamic_cast<Component*>(object)) {
        // OnDisable or OnDestroy may ask for the same component again; that inner call ends here.
        if (c->destroying_) return;
        c->destroying_ = true;
        if (c->gameObject()) c->gameObject()->ComponentsChanged();
        if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
        // A component that was never awoken gets no OnDestroy, as it had no Awake to undo.
        if (c->awoken_) c->OnDestroy();
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            b->StopAllCoroutines();
            // The slot is nulled, not erased, because the callback lists and running loops hold
            // indices; Compact closes the gap.
            if (b->registryIndex_ >= 0) { behaviours_[static_cast<size_t>(b->registryIndex_)] = nullptr; behavioursDirty_ = true; }
        }
        c->MarkDead();
        GameObject* go = c->gameObject();
        auto& list = go->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                // Keep the object alive until the end of this call in case it is running.
                std::unique_ptr<Component> hold = std::move(*it);
                list.erase(it);
                go->ComponentsChanged();
                hold.reset();
                break;
            }
        return;
    }

    auto* root = dynamic_cast<GameObject*>(object);
    if (!root || root->destroyQueued_) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The whole tree is marked before the first callback, so a callback that destroys one of its
    // objects returns at the check above.
    for (GameObject* go : tree) go->destroyQueued_ = true;
    // Separate passes over the tree: OnDisable throughout, then OnDestroy throughout, and only
    // then are objects marked dead, so callbacks can still reach the rest of the tree.
    for (GameObject* go : tree) {
        for (auto& c : go->components_) {
            if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllCoroutines();
        }
    }
    for (GameObject* go : tree) {
        go->activeInHierarchy_ = false;
        for (auto& c : go->components_) {
            c->destroying_ = true;
            go->ComponentsChanged();
            if (c->awoken_) c->OnDestroy();
        }
    }
    for (GameObject* go : tree) {
        for (auto& c : go->components_) {
            c->MarkDead();
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->registryIndex_ >= 0) {
                behaviours_[static_cast<size_t>(b->registryIndex_)] = nullptr;
                behavioursDirty_ = true;
            }
        }
        go->MarkDead();
    }
    // The parent survives, so its child list must lose the pointer before the object is freed.
    if (Transform* p = root->transform()->parent()) std::erase(p->children_, root->transform());
    root->transform()->parent_ = nullptr;
    ++Transform::hierarchyVersion_;
    root->transform()->Invalidate();
    std::unordered_set<GameObject*> doomed(tree.begin(), tree.end());
    // Ownership is gathered here first and released at the end, when the scene lists no longer
    // contain empty entries.
    std::vector<std::unique_ptr<GameObject>> hold;
    for (auto& s : scenes_) {
        auto& objs = s->objects_;
        for (auto& o : objs)
            if (doomed.count(o.get())) hold.push_back(std::move(o));
        std::erase_if(objs, [](auto& o) { return !o; });
    }
    hold.clear();
}

void Engine::Compact() {
    if (!behavioursDirty_) return;
    behavioursDirty_ = false;
    std::erase(behaviours_, nullptr);
    // Closing gaps shifts the indices: with slots A, null, B, the last goes from 2 to 1. The
    // coroutine owners are therefore rebuilt, like the three callback lists below.
    ownersDirty_ = true;
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->registryIndex_ = static_cast<int>(i);
        AddToCallbackLists(behaviours_[i]);
    }
}

void Engine::MoveToScene(GameObject* root, Scene* scene) {
    if (!root || !scene || root->scene_ == scene) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    Scene* from = root->scene_;
    // A parent left behind in another scene would tie the two scenes together, so the root is
    // detached from it; a parent already in the target scene is kept.
    if (Transform* p = root->transform()->parent(); p && p->gameObject()->scene_ != scene) {
        std::erase(p->children_, root->transform());
        root->transform()->parent_ = nullptr;
        ++Transform::hierarchyVersion_;
        root->transform()->Invalidate();
    }
    std::unordered_set<GameObject*> set(tree.begin(), tree.end());
    if (from) {
        for (auto& o : from->objects_)
            if (set.count(o.get())) {
                o->scene_ = scene;
                // Only ownership moves; the objects keep their addresses, so pointers to them stay
                // valid.
                scene->objects_.push_back(std::move(o));
            }
        std::erase_if(from->objects_, [](auto& o) { return !o; });
    }
}

// ---------------------------------------------------------------------------
// Scene loading

std::shared_ptr<SceneLoadOperation> Engine::QueueLoad(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    op->mode = mode;
    op->priority = static_cast<int>(SceneManager::backgroundLoadingPriority());
    loads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> Engine::QueueUnload(const std::string& name) {
    struct UnloadOp : AsyncOperation {
        void Finish() { done_ = true; progress_ = 1; }
    };
    auto op = std::make_shared<UnloadOp>();
    unloads_.push_back({name, op});
    return op;
}

void Engine::ProcessSceneOps() {
    if (!unloads_.empty()) {
        auto list = std::move(unloads_);
        unloads_.clear();
        for (auto& u : list) {
            for (auto& s : scenes_)
                if (s->kind() == Scene::Kind::Normal && s->name() == u.name && s->loaded_) {
                    UnloadScene(s.get());
                    break;
                }
            std::erase_if(scenes_, [](auto& s) { return !s->loaded_; });
            struct Access : AsyncOperation {
                static void Done(AsyncOperation& o) { static_cast<Access&>(o).done_ = true; static_cast<Access&>(o).progress_ = 1; }
            };
            // Reported done even if no loaded scene had that name, so a coroutine awaiting it goes
            // on.
            Access::Done(*u.op);
        }
        if (!active_ || !active_->loaded_) {
            active_ = nullptr;
            for (auto& s : scenes_)
                if (s->kind() == Scene::Kind::Normal) { active_ = s.get(); break; }
            if (!active_) active_ = CreateScene("Untitled");
        }
    }
    if (loads_.empty()) return;
    // Loads requested by a scene's builder or its callbacks go into the emptied list and start
    // with the next frame.
    auto list = std::move(loads_);
    loads_.clear();
    for (auto& op : list) {
        // A load takes at least two frame ends: the first brings progress to 0.9, and a later one
        // builds the scene, once activation is allowed.
        if (op->stage == 0) {
            op->stage = 1;
            op->progress_ = 0.9f;
            loads_.push_back(op);
            continue;
        }
        if (!op->allowSceneActivation) {
            loads_.push_back(op);
            continue;
        }
        BuildScene(*op);
    }
}

void Engine::UnloadScene(Scene* scene) {
    if (!scene->loaded_) return;
    // The roots are collected first, because destroying them changes the scene's object list, and
    // as references, because one root's callbacks may destroy another.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* r : scene->GetRootGameObjects()) roots.emplace_back(r);
    for (auto& r : roots)
        if (r) DestroyNow(r.get());
    scene->objects_.clear();
    scene->loaded_ = false;
    // Told after the objects are gone but while the scene itself still exists.
    for (Subsystem* s : orderedSubsystems_) s->OnSceneUnloaded(scene);
}

void Engine::BuildScene(SceneLoadOperation& op) {
    auto builder = SceneManager::FindBuilder(op.sceneName);
    if (!builder) {
        Log::Error("Scene '" + op.sceneName + "' couldn't be loaded because it has not been registered");
        // A failed load also counts as done, so nobody waits for it forever; failed tells the two
        // apart.
        op.failed = true;
        op.done_ = true;
        op.progress_ = 1;
        return;
    }
    if (op.mode == LoadSceneMode::Single) {
        for (auto& s : scenes_)
            if (s->kind() == Scene::Kind::Normal) UnloadScene(s.get());
        std::erase_if(scenes_, [](auto& s) { return !s->loaded_; });
        active_ = nullptr;
    }
    Scene* scene = CreateScene(op.sceneName);
    scene->loaded_ = false;
    if (op.mode == LoadSceneMode::Single || !active_) active_ = scene;
    Scene* previousBuilding = buildingScene_;
    // Objects made by the builder go to this scene through targetScene, even in an additive load,
    // where another scene stays active.
    buildingScene_ = scene;
    BeginBuild();
    builder(*scene);
    // Set before EndBuild, so the callbacks that it triggers already see a loaded scene; objects
    // they create still land in it, as buildingScene_ is restored only afterwards.
    scene->loaded_ = true;
    EndBuild();
    buildingScene_ = previousBuilding;
    op.done_ = true;
    op.progress_ = 1;
    SceneManager::NotifyLoaded(scene, op.mode);
}

}  // namespace qe
