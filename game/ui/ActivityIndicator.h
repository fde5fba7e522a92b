#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// The busy overlay, one for the whole app: shown while a purchase waits for
// the server. `Show`'s callback runs once the overlay has faded in.
class ActivityIndicator : public qe::Behaviour {
    QE_COMPONENT(ActivityIndicator)

    qe::Ref<qe::GameObject> canvas;
    float fadeTime = 0.2f;

    ActivityIndicator() = default;
    ActivityIndicator(const ActivityIndicator& o) : qe::Behaviour(o), canvas(o.canvas) {}

    static ActivityIndicator* instance() { return _instance.get(); }
    static void Show(std::function<void()> callback);
    static void Hide();
    bool loaded() const { return loaded_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static qe::Ref<ActivityIndicator> _instance;
    std::function<void()> showCallback_;
    bool loaded_ = true;
    float alpha_ = 0;
};

}  // namespace qx
