/*
 * Draws the dark layer with a rectangular hole in it, and builds the whole instructor screen in
 * code. Build creates the objects under an inactive root, connects them to an Instructor and only
 * then activates it. The hole is one shared rectangle: the Instructor moves it, the overlay draws
 * around it and the raycaster is given the same one, so what is seen and what can be tapped stay
 * together. The two animation tables refer to objects and triggers by name, so a renamed object or
 * trigger has to be changed there as well.
 */
#include "game/tutorial/InstructorOverlay.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/HudSprites.h"
#include "game/tutorial/Instructor.h"
#include "game/tutorial/InstructorRaycaster.h"
#include "game/tutorial/Tip.h"

namespace qx {

QE_REGISTER_COMPONENT(InstructorOverlay);

namespace {

// Slides and fades in on "Enter"; fades out on "Exit" and reports the end of
// the exit to the instructor, which waits for it before the next step.
const char* kInstructorController = R"({
  "parameters": [{"name": "Enter", "type": "Trigger"}, {"name": "Exit", "type": "Trigger"}],
  "defaultState": "hidden",
  "states": [
    {"name": "hidden", "length": 1, "loop": true,
     "tweens": [{"property": "alpha", "from": [0, 0, 0, 0], "to": [0, 0, 0, 0], "duration": 0}]},
    {"name": "enter", "length": 0.3,
     "tweens": [{"property": "alpha", "from": [0, 0, 0, 0], "to": [1, 0, 0, 0], "duration": 0.3, "easing": "OutCubic"},
                {"target": "ArrowPosition/ArrowOffset/Arrow", "property": "scale", "from": [0.4, 0.4, 1, 0], "to": [1, 1, 1, 0],
                 "duration": 0.3, "easing": "OutBack"}]},
    {"name": "shown", "length": 1, "loop": true},
    {"name": "exit", "length": 0.2,
     "tweens": [{"property": "alpha", "fromCurrent": true, "to": [0, 0, 0, 0], "duration": 0.2}],
     "events": [{"functionName": "OnAnimationExit", "atEnd": true}]},
    {"name": "gone", "length": 1, "loop": true,
     "tweens": [{"property": "alpha", "from": [0, 0, 0, 0], "to": [0, 0, 0, 0], "duration": 0}]}
  ],
  "transitions": [
    {"from": "hidden", "to": "enter", "conditions": [{"parameter": "Enter", "mode": "If"}]},
    {"from": "gone", "to": "enter", "conditions": [{"parameter": "Enter", "mode": "If"}]},
    {"from": "enter", "to": "shown", "hasExitTime": true, "exitTime": 1},
    {"from": "enter", "to": "exit", "conditions": [{"parameter": "Exit", "mode": "If"}]},
    {"from": "shown", "to": "exit", "conditions": [{"parameter": "Exit", "mode": "If"}]},
    {"from": "exit", "to": "gone", "hasExitTime": true, "exitTime": 1}
  ]
})";

// The tip is driven by a lasting Bool, not by triggers, so it settles in whichever state was asked
// for last. Both fades start from the current alpha, so a change of mind halfway does not make the
// bubble jump.
const char* kTipController = R"({
  "parameters": [{"name": "Hide", "type": "Bool"}],
  "defaultState": "shown",
  "states": [
    {"name": "shown", "length": 1, "loop": true,
     "tweens": [{"property": "alpha", "fromCurrent": true, "to": [1, 0, 0, 0], "duration": 0.2}]},
    {"name": "hidden", "length": 1, "loop": true,
     "tweens": [{"property": "alpha", "fromCurrent": true, "to": [0, 0, 0, 0], "duration": 0.2}]}
  ],
  "transitions": [
    {"from": "shown", "to": "hidden", "conditions": [{"parameter": "Hide", "mode": "If"}]},
    {"from": "hidden", "to": "shown", "conditions": [{"parameter": "Hide", "mode": "IfNot"}]}
  ]
})";

// With equal anchors `size` is the real size; with anchors at 0 and 1 it is added to the parent's,
// so zero fills the parent exactly.
qe::RectTransform* Rect(qe::GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* r = go->AddComponent<qe::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

qe::Image* Picture(qe::GameObject* go, const std::string& shape, glm::vec4 color) {
    auto* img = go->AddComponent<qe::Image>();
    if (!shape.empty()) img->SetSprite(HudSprites::Get(shape));
    // These two shapes are stretched to many sizes, and slicing keeps their corners from being
    // distorted.
    if (shape == "hud:round" || shape == "hud:pill") img->type = qe::Image::Type::Sliced;
    img->color = color;
    // Pictures do not take pointers; otherwise the one drawn in the hole would catch the tap meant
    // for the control below.
    img->raycastTarget = false;
    return img;
}

}  // namespace

InstructorOverlay::InstructorOverlay() {
    // The dark layer only draws. Taps are left to the raycaster, which knows about the hole.
    raycastTarget = false;
    color = {0.0f, 0.0f, 0.0f, 0.62f};
}

void InstructorOverlay::Fields(qe::FieldVisitor& v) {
    qe::Graphic::Fields(v);
    QE_FIELD(v, clearMask);
}

void InstructorOverlay::Populate(qe::DrawList& list, float groupAlpha) {
    auto* rt = rectTransform();
    if (!rt) return;
    glm::mat3 m;
    qe::Rect r = rt->rect(m);
    const glm::vec4 c = finalColor(groupAlpha);
    // Without an active hole the whole rectangle is darkened by a single quad.
    if (!clearMask || !clearMask->gameObject()->activeInHierarchy()) {
        EmitQuad(list, m, r.min, r.max, {0, 0}, {1, 1}, c, 0);
        return;
    }
    // The overlay and the hole hang from the same centre, so the hole's
    // rectangle in the overlay's units is its position and size.
    glm::vec2 h = clearMask->sizeDelta * 0.5f;
    // Clamping keeps a hole that hangs over the edge inside the overlay. One that lies wholly
    // outside shrinks to nothing at the edge, and the bands then cover everything.
    glm::vec2 lo = glm::clamp(clearMask->anchoredPosition - h, r.min, r.max);
    glm::vec2 hi = glm::clamp(clearMask->anchoredPosition + h, r.min, r.max);
    auto band = [&](glm::vec2 a, glm::vec2 b) {
        // Empty bands are dropped, as when the hole touches an edge.
        if (b.x > a.x && b.y > a.y) EmitQuad(list, m, a, b, {0, 0}, {1, 1}, c, 0);
    };
    // Top and bottom bands take the full width, and left and right fill only the hole's height.
    // With an overlay from (-640, -360) to (640, 360) and a 120 unit hole at (300, 100), the hole
    // spans 240 to 360 across and 40 to 160 up, so the side bands run from -640 to 240 and from
    // 360 to 640. The bands must not overlap, because the colour is translucent and would be
    // darker where two meet.
    band({r.min.x, hi.y}, r.max);
    band(r.min, {r.max.x, lo.y});
    band({r.min.x, lo.y}, {lo.x, hi.y});
    band({hi.x, lo.y}, {r.max.x, hi.y});
}

Instructor* InstructorOverlay::Build(int sortingOrder) {
    auto* root = qe::GameObject::Create("Instructor");
    root->SetActive(false);  // wakes once its parts are in place
    auto* canvas = root->AddComponent<qe::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = sortingOrder;
    root->AddComponent<qe::CanvasGroup>();
    auto* animator = root->AddComponent<qe::Animator>();
    // Runs on unscaled time so the steps still move while the game is paused. On stopped time the
    // exit would not reach its end, and the instructor would go on waiting for that event.
    animator->updateMode = qe::Animator::UpdateMode::UnscaledTime;
    animator->SetController(qe::AnimatorController::FromJson(kInstructorController, "instructor"));

    // Takes every tap outside the hole.
    auto* catcher = Rect(root, "Raycaster", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* raycaster = catcher->gameObject()->AddComponent<InstructorRaycaster>();

    auto* overlay = Rect(root, "Overlay", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The size and position are only starting values, which Place overwrites for each step. The
    // centred anchors matter, though: Populate reads the position as an offset from the overlay's
    // centre.
    auto* hole = Rect(root, "ClearMask", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    Picture(hole->gameObject(), "hud:round", {1.0f, 0.85f, 0.3f, 0.35f});
    raycaster->clearMask = hole;
    overlay->gameObject()->AddComponent<InstructorOverlay>()->clearMask = hole;

    // The arrow sits left of the hole pointing at it; mirrored for holes in the left half.
    auto* arrowPosition = Rect(root, "ArrowPosition", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Two empty nodes are nested so that mirroring the outer one also flips the shift of the inner
    // one. The three names form the path that the enter animation uses to find the arrow.
    auto* arrowOffset = Rect(arrowPosition->gameObject(), "ArrowOffset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                             {0, 0}, {0, 0});
    // The pivot is in the middle of the right edge, so the arrow ends 8 units short of the rim and
    // grows from that end as it scales in. Beside a hole of 120 it covers -132 to -68 from the
    // hole's centre.
    auto* arrow = Rect(arrowOffset->gameObject(), "Arrow", {0.5f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {-8, 0}, {64, 64});
    Picture(arrow->gameObject(), "hud:arrow", {1.0f, 0.82f, 0.2f, 1});

    // The tip bubble, under the top bar.
    auto* tipRect = Rect(root, "Tip", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {640, 70});
    Picture(tipRect->gameObject(), "hud:round", {0.11f, 0.13f, 0.19f, 0.97f});
    // The group lets the bubble and its text fade as one.
    tipRect->gameObject()->AddComponent<qe::CanvasGroup>();
    auto* tipAnimator = tipRect->gameObject()->AddComponent<qe::Animator>();
    tipAnimator->updateMode = qe::Animator::UpdateMode::UnscaledTime;
    tipAnimator->SetController(qe::AnimatorController::FromJson(kTipController, "instructor-tip"));
    // Leaves a margin of 16 at the sides and 6 above and below, so the text has 608 by 58 of the
    // bubble's 640 by 70.
    auto* tipText = Rect(tipRect->gameObject(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, -12});
    auto* text = tipText->gameObject()->AddComponent<qe::Text>();
    text->font = "DejaVuSans-Bold";
    text->fontSize = 24;
    text->alignment = qe::TextAlign::MiddleCenter;
    text->wrap = true;
    text->color = {1, 1, 1, 1};
    text->raycastTarget = false;
    auto* tip = tipRect->gameObject()->AddComponent<Tip>();
    tip->animator = tipAnimator;
    tip->text = text;
    // The instructor's Awake hides the overlay and the hole but not the tip, so the bubble is
    // switched off here.
    tipRect->gameObject()->SetActive(false);

    auto* instructor = root->AddComponent<Instructor>();
    instructor->overlay = overlay->gameObject();
    instructor->clearMask = hole;
    instructor->arrowPosition = arrowPosition;
    instructor->arrowOffset = arrowOffset;
    instructor->tip = tip;
    instructor->canvas = canvas;
    instructor->animator = animator;
    // Awake runs now and finds every field set. Had the root been active from the start, it would
    // have met a null canvas and left it switched on.
    root->SetActive(true);
    return instructor;
}

}  // namespace qx
