#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace qe {

class Scene;

// A named node of a scene with a transform and components.
class GameObject final : public Object {
public:
    // A new active object in the active scene (or the scene being built).
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Create(std::string name, Scene* scene);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool CompareTag(const std::string& t) const { return tag == t; }

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(const std::string& typeName);

    // Answers are remembered per type until a component is added or removed.
    template <class T>
    T* GetComponent() const {
        const void* key = &detail::kTypeKey<T>;
        for (const Lookup& l : lookups_)
            if (l.key == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) { found = t; break; }
        lookups_.push_back({key, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Callback bits of all its live components together.
    uint32_t callbacks() const { return callbacks_; }
    // Changes whenever a component is added, starts being destroyed or is removed.
    uint32_t componentsVersion() const { return componentsVersion_; }

    // Engine use.
    void OnParentChanged();
    // Components were added, removed or are being destroyed.
    void ComponentsChanged();
    void NotifyPlacementChanged();
    void AddComponentClone(Component* c);
    bool isPrefab() const;

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    GameObject();
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool notify);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_->children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    struct Lookup {
        const void* key;
        void* found;
    };
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    uint32_t callbacks_ = 0;
    uint32_t componentsVersion_ = 0;
    bool notifiedOfMoves_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
};

template <class T>
T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr; }

// A handle field: documents name the object by its path inside the template or
// scene ("Body/Head"), "." for the component's own object.
template <class T>
void VisitField(FieldVisitor& v, const char* n, Ref<T>& r) {
    v.RefField(n, r, [](GameObject* go) -> Object* {
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return go;
        else if constexpr (std::is_base_of_v<Object, T>) return go->GetComponent<T>();
        else return dynamic_cast<Object*>(go->GetComponent<T>());
    });
}

// Destroys an object (with its children) or a component at the end of the
// frame, or after `delay` seconds of game time.
void Destroy(Object* object, float delay = 0.0f);
void DestroyImmediate(Object* object);
// Moves a root object (and its children) to the scene that survives loads.
void DontDestroyOnLoad(GameObject* object);
// Deep copy of an object and its children with handles inside the copy
// pointing at the copies.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent->gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
// Finds an active object by name in the loaded scenes.
GameObject* FindGameObject(const std::string& name);
GameObject* FindWithTag(const std::string& tag);
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

// Named collision/render layers 0-31.
class LayerMask {
public:
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, const std::string& name);
    // Mask with the bits of the named layers.
    static uint32_t GetMask(std::initializer_list<std::string> names);
};

}  // namespace qe
