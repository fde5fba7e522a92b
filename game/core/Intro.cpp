#include "game/core/Intro.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/Wait.h"
#include "game/ghosts/GhostManager.h"
#include "game/monetization/MonetizationManager.h"
#include "game/notifications/NotificationManager.h"
#include "game/online/ServerManager.h"

namespace qx {

QE_REGISTER_COMPONENT(Intro);

Intro::Intro(const Intro& other)
    : qe::Behaviour(other),
      privacyTimeout(other.privacyTimeout),
      authTimeout(other.authTimeout),
      serverTimeout(other.serverTimeout),
      serverManager(other.serverManager),
      audioManager(other.audioManager),
      loadingSceneName(other.loadingSceneName),
      mainSceneName(other.mainSceneName),
      sleep(other.sleep),
      progressBarSize(other.progressBarSize) {}

void Intro::Start() {
    qe::DontDestroyOnLoad(gameObject());
    progressBarHeight = progressBarSize.y;
    // A bar of zero progress is a square.
    progressBarMinWidth = progressBarSize.y;
    progressBarWidthDelta = progressBarSize.x - progressBarSize.y;
    StartCoroutine(Load());
}

qe::Routine Intro::Load() {
    // 1. Server client and privacy state.
    qe::SceneManager::SetBackgroundLoadingPriority(qe::ThreadPriority::Low);
    if (qe::GameObject* tpl = serverManager.get()) qe::Instantiate(tpl);
    ServerManager::LoadPrivacy();
    // Without a client no request is made, so there is nothing to wait for.
    co_await Wait([] { return ServerManager::Privacy().has_value() || !ServerManager::instance(); }, privacyTimeout);

    // 2. Adverts and push notifications; a new profile waits for its sign-in.
    MonetizationManager::Initialize();
    NotificationManager::Initialize();
    if (GameManager::newProfile())
        co_await Wait([] { return GameManager::ready(); }, authTimeout, [this](float p) { authProgress = p; });

    // 3. Start request, the real audio manager and the loading overlay.
    ServerManager::SendStart(GameManager::HandleUrl());
    if (qe::GameObject* tpl = audioManager.get()) AudioManager::SetTemplate(tpl);
    loadingLoadAsync = qe::SceneManager::LoadSceneAsync(loadingSceneName, qe::LoadSceneMode::Additive);
    co_await loadingLoadAsync;
    if (loadingLoadAsync->failed) qe::Log::Error("Intro: the loading scene " + loadingSceneName + " is missing");

    // 4. Ghost cache clean-up and the server hand-shake.
    GhostManager::CheckCache();
    co_await Wait([] { return ServerManager::Initialized() || !ServerManager::instance(); }, serverTimeout,
                  [this](float p) { serverProgress = p; });

    // 5. The target scene replaces everything else.
    targetScene = GameManager::FirstLevelCompleted() ? mainSceneName : GameManager::StartNewGame();
    if (targetScene.empty() || !qe::SceneManager::Exists(targetScene)) {
        qe::Log::Error("Intro: scene \"" + targetScene + "\" does not exist; opening " + mainSceneName);
        targetScene = mainSceneName;
    }
    mainLoadAsync = qe::SceneManager::LoadSceneAsync(targetScene, qe::LoadSceneMode::Single);
    co_await mainLoadAsync;

    // 6. Activate it and let it settle.
    qe::SceneManager::SetActiveScene(qe::SceneManager::GetSceneByName(targetScene));
    // Its first frame is drawn at the end of this one; the start benchmark times this line.
    qe::Log::Info("Intro: opened " + targetScene + " " + std::to_string(qe::Time::realtimeSinceStartup()) + " s after launch");
    co_await qe::WaitForSeconds{sleep};

    // 7. Exit.
    if (animator) animator(true);
    else OnAnimationExit();
}

void Intro::Update() {
    float auth = (!GameManager::ready() && GameManager::newProfile()) ? authProgress : 1.0f;
    float server = ServerManager::Initialized() ? 1.0f : serverProgress;
    float loading = loadingLoadAsync ? loadingLoadAsync->progress() : 0.0f;
    float target = mainLoadAsync ? mainLoadAsync->progress() : 0.0f;
    // Grows by at most 0.01 of the range per frame, follows a fall at once.
    smoothProgress = std::min((auth + server + loading + target) * 0.25f, smoothProgress + 0.01f);
    if (onProgressBarSize)
        onProgressBarSize({progressBarMinWidth + smoothProgress * progressBarWidthDelta, progressBarHeight});
}

void Intro::OnAnimationExit() { qe::Destroy(gameObject()); }

}  // namespace qx
