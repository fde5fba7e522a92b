#pragma once
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// The app's first scene: starts the server client, waits (each wait with a
// time-out) for the privacy state, a new profile's sign-in and the server
// hand-shake, loads the loading overlay, then the main menu or, for a player
// who has not completed the first level, the first level; meanwhile it
// drives a progress bar.
class Intro : public qe::Behaviour {
    QE_COMPONENT(Intro)

    float privacyTimeout = 3;
    float authTimeout = 10;
    float serverTimeout = 5;
    // Template of the game-server client, cloned at start.
    qe::PrefabRef serverManager;
    // Template of the audio manager, handed to the audio facade.
    qe::PrefabRef audioManager;
    std::string loadingSceneName = "Loading";
    std::string mainSceneName = "Main";
    // Pause after the target scene is active, before the exit.
    float sleep = 0.25f;
    // Plays the exit when "Done" becomes true and reports its end through
    // OnAnimationExit; without one the intro leaves at once.
    std::function<void(bool done)> animator;
    // The progress bar's size: its width is driven, its height kept.
    glm::vec2 progressBarSize{400, 24};

    float authProgress = 0;
    float serverProgress = 0;
    std::shared_ptr<qe::SceneLoadOperation> loadingLoadAsync;
    std::shared_ptr<qe::SceneLoadOperation> mainLoadAsync;
    float progressBarHeight = 0;
    float progressBarMinWidth = 0;
    float progressBarWidthDelta = 0;
    float smoothProgress = 0;
    // The scene the intro went to; empty until chosen.
    std::string targetScene;
    // The bar's size, written every frame for whatever draws it.
    std::function<void(glm::vec2)> onProgressBarSize;

    Intro() = default;
    Intro(const Intro& other);

    void Start() override;
    void Update() override;
    void OnAnimationExit();

    void Fields(qe::FieldVisitor& v) override {
        Behaviour::Fields(v);
        QE_FIELD(v, privacyTimeout);
        QE_FIELD(v, authTimeout);
        QE_FIELD(v, serverTimeout);
        QE_FIELD(v, serverManager);
        QE_FIELD(v, audioManager);
        QE_FIELD(v, loadingSceneName);
        QE_FIELD(v, mainSceneName);
        QE_FIELD(v, sleep);
        QE_FIELD(v, progressBarSize);
    }

private:
    qe::Routine Load();
};

}  // namespace qx
