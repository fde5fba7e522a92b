#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace qx {

// The loading-screen overlay through which every change of scene goes after
// start-up. It survives scene loads, refuses a second load while one runs
// and stays shown until the newly loaded scene calls Hide.
class SceneLoader : public qe::Behaviour {
    QE_COMPONENT(SceneLoader)

    // The overlay; active while the loading screen shows.
    qe::Ref<qe::GameObject> canvas;
    // Runs the hide animation and reports its end through OnAnimationExit.
    // Without one the overlay hides at once.
    std::function<void(bool loaded)> animator;
    std::shared_ptr<qe::SceneLoadOperation> async;
    bool locked = false;
    std::function<void()> hideCallback;

    SceneLoader() = default;
    SceneLoader(const SceneLoader& other) : qe::Behaviour(other), canvas(other.canvas) {}

    // The one scene loader of the app, or null.
    static SceneLoader* Find();

    void Awake() override;
    void LoadScene(const std::string& name);
    void Show();
    void Hide(std::function<void()> callback = nullptr);
    bool visible() const;
    void OnAnimationExit();

    void Fields(qe::FieldVisitor& v) override {
        Behaviour::Fields(v);
        QE_FIELD(v, canvas);
    }

private:
    qe::Routine LoadSequence(std::string name);
};

}  // namespace qx
