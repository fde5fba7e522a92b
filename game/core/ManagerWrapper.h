#pragma once
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

namespace qx {

// Lazily created, process-wide manager component behind a static facade. `I`
// is the type callers reach; `D` is attached when the holder object has no
// `I` of its own. A destroyed holder makes the manager absent, and the next
// access creates a new one.
template <class I, class D>
class ManagerWrapper {
public:
    static I* instance() {
        std::lock_guard lock(_lock);
        if (_instance) return _instance.get();
        qe::GameObject* holder = nullptr;
        if (_template) holder = qe::Instantiate(_template.get());
        if (!holder) holder = qe::GameObject::Create("");
        I* manager = holder->GetComponent<I>();
        if (!manager) manager = holder->AddComponent<D>();
        _instance = manager;
        if (_instance) {
            holder->name = manager->TypeName();
            // Design-time tools keep the holder in the scene they work on.
            if (qe::Application::isPlaying()) qe::DontDestroyOnLoad(holder);
        }
        return _instance.get();
    }

    static bool HasInstance() { return static_cast<bool>(_instance); }

    // Replaces the template; a live manager is destroyed (with its holder) first.
    static void SetTemplate(qe::GameObject* templateObject) {
        std::lock_guard lock(_lock);
        if (_instance) {
            qe::DestroyImmediate(_instance->gameObject());
            _instance = nullptr;
        }
        _template = templateObject;
    }

protected:
    static inline qe::Ref<I> _instance;
    static inline qe::Ref<qe::GameObject> _template;
    static inline std::recursive_mutex _lock;
};

}  // namespace qx
