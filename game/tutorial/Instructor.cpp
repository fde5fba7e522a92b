/*
 * Swaps the tutorial step on screen by means of a coroutine. Trigger starts Evaluate, which asks
 * the tutorials for a step, plays the current one out, waits for the animation event that reports
 * the end, then places the hole and arrow and plays the new step in. Several evaluations may
 * overlap; a running number lets the newest finish and makes older ones stop when they next wake.
 * Until the new step is placed, IsActive still answers for the old one.
 */
#include "game/tutorial/Instructor.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/localization/Localization.h"
#include "game/online/ServerManager.h"
#include "game/tutorial/Tip.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialStep.h"

namespace qx {

QE_REGISTER_COMPONENT(Instructor);

namespace {
// Set by the latest Awake. Both the destructor and OnDestroy clear it only when it still points to
// their own object, so an old instructor that goes late does not wipe out its successor.
Instructor* g_instance = nullptr;
}

Instructor::~Instructor() {
    if (g_instance == this) g_instance = nullptr;
}

Instructor* Instructor::current() { return g_instance; }

void Instructor::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, overlay);
    QE_FIELD(v, clearMask);
    QE_FIELD(v, arrowPosition);
    QE_FIELD(v, arrowOffset);
    QE_FIELD(v, tip);
    QE_FIELD(v, canvas);
    QE_FIELD(v, animator);
}

void Instructor::Awake() {
    g_instance = this;
    // Only the canvas is switched off here. The instructor has to stay active, since Trigger
    // passes over an inactive one.
    if (canvas) canvas->SetEnabled(false);
    CollectTutorials();
    if (overlay) overlay->SetActive(false);
    if (clearMask) clearMask->gameObject()->SetActive(false);
}

// Scenes built in code add their tutorials after the instructor wakes, so
// the list is taken again on the first frame.
void Instructor::Start() { CollectTutorials(); }

void Instructor::CollectTutorials() {
    tutorials.clear();
    for (Tutorial* t : qe::FindObjectsOfType<Tutorial>()) tutorials.emplace_back(t);
    // Highest priority first; tutorials of equal priority keep the order in which they were found.
    std::stable_sort(tutorials.begin(), tutorials.end(),
                     [](const qe::Ref<Tutorial>& a, const qe::Ref<Tutorial>& b) { return a->priority > b->priority; });
}

// Stopping the object stops its evaluations with it.
void Instructor::OnDisable() { inFlight = false; }

void Instructor::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void Instructor::Trigger() {
    if (Instructor* i = g_instance; i && i->isActiveAndEnabled()) i->StartCoroutine(i->Evaluate());
}

bool Instructor::IsActive(const TutorialStep* step) {
    Instructor* i = g_instance;
    if (!i) return step == nullptr;
    return i->lastStepShown() == step;
}

bool Instructor::IsTutorialCompleted() {
    return GameManager::CompletedLevelCount() >= ServerManager::RemoteConfiguration().tutorialLength;
}

// The separate flag tells "no step shown" from "the shown step's object is gone". Both give null
// here, but in the second case Evaluate still has a screen to clear.
TutorialStep* Instructor::lastStepShown() const { return hasLastStep ? lastStep.get() : nullptr; }

void Instructor::OnAnimationExit() {
    animationExited = true;
    exiting = false;
}

void Instructor::OnAnimationEvent(const qe::AnimationEvent& e) {
    if (e.functionName == "OnAnimationExit") OnAnimationExit();
}

TutorialStep* Instructor::AskTutorials() {
    // The first tutorial that offers a step ends the search, so lower priorities are not asked at
    // all.
    for (auto& t : tutorials)
        if (t && t->isActiveAndEnabled())
            if (TutorialStep* s = t->Next()) return s;
    return nullptr;
}

qe::Routine Instructor::Evaluate() {
    qe::Ref<TutorialStep> nextStep(AskTutorials());
    const bool found = static_cast<bool>(nextStep);
    if (found && nextStep.get() == lastStepShown()) co_return;
    if (!found && !hasLastStep && !(canvas && canvas->enabled())) co_return;  // nothing shown, nothing to show
    // A later evaluation takes over from this one (the HUD asks every frame
    // while the tank is dry): only the newest goes on to show its step, and
    // one already on its way to the same step is left to finish.
    if (inFlight && pendingStep.get() == nextStep.get() && static_cast<bool>(pendingStep) == found) co_return;
    // If evaluation 1 is waiting when another starts, the count becomes 2; the first then finds
    // its ticket of 1 out of date and leaves without touching the screen.
    const uint64_t ticket = ++evaluations;
    inFlight = true;
    pendingStep = nextStep;
    if (canvas && canvas->enabled()) {
        // An exit begun by an evaluation since replaced is still playing, so it is not triggered
        // twice; this one waits for the same end. Without an animator the exit counts as ended at
        // once, or the loop below would never finish.
        if (!exiting) {
            exiting = true;
            animationExited = false;
            if (animator) animator->SetTrigger("Exit");
            else OnAnimationExit();
        }
    } else {
        animationExited = true;
    }
    // The tip changes right away, while the old step is still fading out.
    if (tip) {
        if (found && !nextStep->textKey.empty()) tip->Show(Localization::GetText(nextStep->textKey));
        else tip->Hide();
    }
    while (true) {
        co_await qe::WaitForEndOfFrame{};
        if (ticket != evaluations) co_return;
        if (!animationExited) continue;
        // Also reached when the step was destroyed during the wait, which clears the screen as if
        // none had been found.
        if (!nextStep) {
            inFlight = false;
            if (canvas) canvas->SetEnabled(false);
            if (overlay) overlay->SetActive(false);
            if (clearMask) clearMask->gameObject()->SetActive(false);
            lastStep = nullptr;
            hasLastStep = false;
            co_return;
        }
        if (canvas) canvas->SetEnabled(true);
        if (overlay) overlay->SetActive(true);
        if (clearMask) clearMask->gameObject()->SetActive(true);
        // The canvas is on for a frame before Place reads its scale and rectangle.
        co_await qe::WaitForEndOfFrame{};
        break;
    }
    if (ticket != evaluations) co_return;  // superseded
    inFlight = false;
    if (!nextStep) co_return;  // the step's object went away meanwhile
    Place(*nextStep);
    lastStep = nextStep;
    hasLastStep = true;
    if (animator) {
        // An Exit trigger left over from the swap would send the new step from its enter state
        // straight to exit.
        animator->ResetTrigger("Exit");
        animator->SetTrigger("Enter");
    }
    // Announced last, so code that answers by calling IsActive or Trigger already finds the new
    // step in place.
    GameManager::StateChanged();
}

void Instructor::Place(TutorialStep& step) {
    auto* root = gameObject()->GetComponent<qe::RectTransform>();
    if (!root || !clearMask) return;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The step's size is in screen pixels and is divided by the full scale: 180 pixels at a scale
    // of 1.5 give a hole of 120 units.
    glm::vec3 lossy = transform()->lossyScale() * scale;
    float s = step.screenSize();
    clearMask->sizeDelta = {s / lossy.x, s / lossy.y};
    glm::vec3 p = step.screenPoint();
    // Positions are set in the instructor's own units, from its centre.
    glm::vec2 local = root->ScreenToLocal({p.x, p.y});
    glm::vec2 centre = root->rect().center();
    clearMask->anchorMin = clearMask->anchorMax = {0.5f, 0.5f};
    clearMask->anchoredPosition = local - centre;
    if (arrowPosition) {
        arrowPosition->anchorMin = arrowPosition->anchorMax = {0.5f, 0.5f};
        arrowPosition->anchoredPosition = local - centre;
        qe::Rect screen = root->screenRect();
        // For a target in the left half the arrow's parent is mirrored, which moves the arrow to
        // the right of the hole and turns it round.
        bool leftHalf = screen.min.x + screen.width() * 0.5f > p.x;
        arrowPosition->transform()->SetLocalScale(leftHalf ? glm::vec3(-1, 1, 1) : glm::vec3(1, 1, 1));
    }
    // Half the hole's width to the left, -60 for a hole of 120. The mirrored parent turns this
    // into +60, so no second case is needed.
    if (arrowOffset) arrowOffset->anchoredPosition = {-0.5f * clearMask->sizeDelta.x, 0};
}

}  // namespace qx
