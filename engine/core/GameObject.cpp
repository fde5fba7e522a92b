/*
 * Builds scene objects, keeps their active state in step with the hierarchy, copies object trees
 * and holds the table of layer names. An object gets its Transform in the constructor, Create
 * hands ownership to a scene, and later components go through Attach, which refreshes the cached
 * callback bits. RefreshActive pushes activation changes from parent to child. While the engine is
 * building, it only clears flags, and component callbacks wait until the build ends.
 */
#include "engine/core/GameObject.h"

#include <array>
#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace qe {

// The Transform is linked by hand because Attach copies transform_ into each new component, so the
// pointer has to exist before the first Attach.
GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->transform_ = transform_;
    t->callbacks_ = t->OverriddenCallbacks();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), nullptr); }

GameObject* GameObject::Create(std::string name, Scene* scene) {
    Engine& e = Engine::Get();
    if (!scene) scene = e.targetScene();
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = std::move(name);
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(go));
    // During a build the engine is only told of the object. Otherwise activeInHierarchy_ still
    // holds its initial false, so this refresh sees a change and activates it.
    if (e.building()) e.NotifyBuilt(raw);
    else raw->RefreshActive(true);
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer must be in the range 0 to 31");
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    // A layer change is reported through the same callback as a move.
    if (notifiedOfMoves_) NotifyPlacementChanged();
}

void GameObject::ComponentsChanged() {
    ++componentsVersion_;
    // Lookups hold raw component pointers and also remembered misses, so both removal and addition
    // make them stale.
    lookups_.clear();
    callbacks_ = 0;
    notifiedOfMoves_ = false;
    for (auto& c : components_) {
        // Components on their way out no longer contribute callback bits or move notifications.
        if (c->destroying_) continue;
        callbacks_ |= c->callbacks_;
        notifiedOfMoves_ = notifiedOfMoves_ || c->notifiedOfMoves_;
    }
}

void GameObject::NotifyPlacementChanged() {
    // Indexing with a fresh size check tolerates a callback that adds a component and makes the
    // vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->notifiedOfMoves_ && !c->destroying_) c->OnPlacementChanged();
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(!Engine::Get().building());
}

bool GameObject::isPrefab() const { return scene_ && !scene_->isLive(); }

void GameObject::OnParentChanged() {
    Transform* p = transform_->parent();
    // The scene has to be settled before RefreshActive, which derives liveness from scene_.
    if (p && p->gameObject()->scene_ != scene_) {
        // A child lives in its parent's scene.
        Engine::Get().MoveToScene(this, p->gameObject()->scene_);
    }
    RefreshActive(!Engine::Get().building());
}

// An object is active when its own flag is set, its parent is active, its scene is live and it is
// not queued for destruction. With activeSelf_ true under an inactive parent, the result is false.
// The object's own flag is updated before the children are visited, since they read it as
// parentActive.
void GameObject::RefreshActive(bool notify) {
    Transform* p = transform_->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    bool live = scene_ && scene_->isLive() && !destroyQueued_;
    bool now = activeSelf_ && parentActive && live;
    if (!notify) {
        // Inside a build: remember the state, callbacks come at EndBuild.
        activeInHierarchy_ = false;
        // With the flag cleared through the whole subtree, a later notifying refresh sees every
        // object that should be active as changed.
        for (Transform* c : transform_->children()) c->gameObject()->RefreshActive(false);
        return;
    }
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed || now) {
        // Components are visited even when the flag did not change, so that
        // components added during a build get their callbacks.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (now) Engine::Get().OnComponentAttached(c);
        }
    }
    if (changed && !now) {
        for (auto& c : components_) {
            if (c->enableCalled_) {
                // Cleared before the call, so a nested refresh started from OnDisable does not
                // disable the component twice.
                c->enableCalled_ = false;
                c->OnDisable();
            }
            if (c->isBehaviour_) static_cast<Behaviour*>(c.get())->StopAllCoroutines();
        }
    }
    auto children = transform_->children();
    for (Transform* c : children) c->gameObject()->RefreshActive(true);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    raw->isBehaviour_ = dynamic_cast<Behaviour*>(raw) != nullptr;
    // ComponentsChanged merges these bits into the object's own, so they must be filled in first.
    raw->callbacks_ = raw->OverriddenCallbacks();
    components_.push_back(std::move(component));
    ComponentsChanged();
    // In a build or on an inactive object nothing is announced here; RefreshActive does it once
    // the object becomes active.
    if (!Engine::Get().building() && activeInHierarchy_) Engine::Get().OnComponentAttached(raw);
}

// Returns null, after logging, when the registry does not know the type name.
Component* GameObject::AddComponent(const std::string& typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) {
        Log::Error("Unknown component type \"" + typeName + "\"");
        return nullptr;
    }
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

// ---------------------------------------------------------------------------

void Destroy(Object* object, float delay) {
    // Without a current engine the request is dropped, as it is for a null object.
    if (object && Engine::current()) Engine::current()->QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (object && Engine::current()) Engine::current()->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Engine& e = Engine::Get();
    // Climbs to the root first, so passing a child moves its whole tree.
    GameObject* root = object->transform()->root()->gameObject();
    e.MoveToScene(root, e.persistentScene());
}

namespace {
// Copies one object, then recurses into its children, recording each original object, Transform
// and component with its copy in `map`. Instantiate needs the complete map to redirect handles.
// Only the root gets the suffix: "Car" with child "Wheel" becomes "Car(Clone)" with child "Wheel".
GameObject* CloneTree(const GameObject* src, Scene* scene, std::unordered_map<Object*, Object*>& map,
                      bool isRoot) {
    GameObject* copy = GameObject::Create(isRoot ? src->name + "(Clone)" : src->name, scene);
    copy->tag = src->tag;
    copy->SetLayer(src->layer());
    if (!src->activeSelf()) copy->SetActive(false);
    Transform* st = src->transform();
    copy->transform()->SetLocalPosition(st->localPosition());
    copy->transform()->SetLocalRotation(st->localRotation());
    copy->transform()->SetLocalScale(st->localScale());
    map[const_cast<GameObject*>(src)] = copy;
    map[st] = copy->transform();
    for (auto& c : src->components()) {
        // The copy already has a Transform from its constructor, and its local values were set
        // above.
        if (c.get() == st) continue;
        Component* cc = c->CloneComponent();
        map[c.get()] = cc;
        copy->AddComponentClone(cc);
    }
    for (Transform* child : st->children()) {
        GameObject* cc = CloneTree(child->gameObject(), scene, map, false);
        cc->transform()->SetParent(copy->transform(), false);
    }
    return copy;
}
}  // namespace

// Takes ownership of the raw pointer.
void GameObject::AddComponentClone(Component* c) { Attach(std::unique_ptr<Component>(c)); }

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the object to copy is null or destroyed");
        return nullptr;
    }
    Engine& e = Engine::Get();
    Scene* scene = parent ? parent->gameObject()->scene() : e.targetScene();
    e.BeginBuild();
    std::vector<RefBase*> fixups;
    // The previous list is put back after cloning, so an enclosing collection is not lost.
    auto* previous = detail::g_refFixups;
    detail::g_refFixups = &fixups;
    std::unordered_map<Object*, Object*> map;
    GameObject* copy = CloneTree(original, scene, map, true);
    detail::g_refFixups = previous;
    for (RefBase* r : fixups) {
        Object* target = r->object();
        if (!target) continue;
        auto it = map.find(target);
        // A handle to something inside the copied tree moves to its copy; one pointing outside is
        // not in the map and keeps its target. This runs before EndBuild, so callbacks released
        // there see the corrected handles.
        if (it != map.end()) r->Retarget(it->second);
    }
    if (parent) copy->transform()->SetParent(parent, false);
    e.EndBuild();
    return copy;
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    Engine& e = Engine::Get();
    // This build encloses the one in the other overload, so the pose is set before the outer build
    // ends.
    e.BeginBuild();
    GameObject* copy = Instantiate(original, parent);
    if (copy) copy->transform()->SetPositionAndRotation(position, rotation);
    e.EndBuild();
    return copy;
}

// Linear search returning the first match in scene order; inactive objects and scenes that are not
// live are skipped.
GameObject* FindGameObject(const std::string& name) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    for (auto& s : e->scenes())
        if (s->isLive())
            for (auto& o : s->objects())
                if (o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

GameObject* FindWithTag(const std::string& tag) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    for (auto& s : e->scenes())
        if (s->isLive())
            for (auto& o : s->objects())
                if (o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------------------

namespace {
// Created on first use and shared by all LayerMask functions. Slots without a name hold empty
// strings.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    auto& n = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer <= 31) LayerNames()[static_cast<size_t>(layer)] = name;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (auto& n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit. With the initial table, "Water" and "UI" give 16 | 32 = 48.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace qe
