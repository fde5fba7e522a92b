// The in-level HUD scene "GameUI": a screen-space canvas scaled to 1280×720
// with the run display, the pedals, pause, refuel offers, the start panels
// and the end-of-run and duel screens, all wired to the scene's UIScript.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MenuUi.h"
#include "game/platform/SafeAreaRoot.h"
#include "game/hud/GaugeScript.h"
#include "game/hud/HudSprites.h"
#include "game/hud/HudText.h"
#include "game/hud/KeyBinding.h"
#include "game/ui/ButtonFeel.h"
#include "game/hud/Star.h"
#include "game/hud/Stars.h"
#include "game/hud/UIScript.h"
#include "game/monetization/MonetizationManager.h"
#include "game/monetization/WatchAdButton.h"
#include "game/run/LevelManager.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/InstructorOverlay.h"
#include "game/tutorial/TutorialStep.h"
#include "game/tutorial/UpgradeTutorial.h"

namespace qx {
namespace {

using glm::vec2;
using glm::vec4;

// Palette.
const vec4 kPanel{0.07f, 0.09f, 0.13f, 0.82f};
// Nearly opaque, 0.97 against the 0.82 of kPanel, for cards whose text has to stay readable over
// the scene behind them.
const vec4 kCard{0.11f, 0.13f, 0.19f, 0.97f};
const vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
const vec4 kWhite{1, 1, 1, 1};
const vec4 kMuted{0.72f, 0.76f, 0.84f, 1};
const vec4 kAccent{1.0f, 0.66f, 0.12f, 1};
const vec4 kGas{0.27f, 0.74f, 0.33f, 1};
const vec4 kBrake{0.86f, 0.27f, 0.22f, 1};
const vec4 kBlue{0.25f, 0.55f, 0.95f, 1};
[[maybe_unused]] const vec4 kGem{0.38f, 0.85f, 0.95f, 1};
const vec4 kGold{1.0f, 0.82f, 0.2f, 1};

// Pop-in of an earned star; its event plays the star's sound.
const char* kStarController = R"({
  "parameters": [{"name": "On", "type": "Bool"}],
  "defaultState": "off",
  "states": [
    {"name": "off", "length": 0.01, "loop": true},
    {"name": "pop", "length": 0.45,
     "tweens": [{"target": "Fill", "property": "scale", "from": [0.1, 0.1, 1, 0], "to": [1, 1, 1, 0],
                 "duration": 0.45, "easing": "OutBack"},
                {"target": "Fill", "property": "rotation", "from": [-40, 0, 0, 0], "to": [0, 0, 0, 0],
                 "duration": 0.45, "easing": "OutCubic"}],
     "events": [{"functionName": "Star", "time": 0.2}]},
    {"name": "on", "length": 1, "loop": true}
  ],
  "transitions": [
    {"from": "off", "to": "pop", "conditions": [{"parameter": "On", "mode": "If"}]},
    {"from": "pop", "to": "on", "hasExitTime": true, "exitTime": 1},
    {"from": "pop", "to": "off", "conditions": [{"parameter": "On", "mode": "IfNot"}]},
    {"from": "on", "to": "off", "conditions": [{"parameter": "On", "mode": "IfNot"}]}
  ]
})";

// Start panels fade out once "Hidden" is set.
const char* kHiddenController = R"({
  "parameters": [{"name": "Hidden", "type": "Bool"}],
  "defaultState": "shown",
  "states": [
    {"name": "shown", "length": 1, "loop": true},
    {"name": "hide", "length": 0.35,
     "tweens": [{"property": "alpha", "fromCurrent": true, "to": [0, 0, 0, 0], "duration": 0.35}]},
    {"name": "gone", "length": 1, "loop": true,
     "tweens": [{"property": "alpha", "from": [0, 0, 0, 0], "to": [0, 0, 0, 0], "duration": 0}]}
  ],
  "transitions": [
    {"from": "shown", "to": "hide", "conditions": [{"parameter": "Hidden", "mode": "If"}]},
    {"from": "hide", "to": "gone", "hasExitTime": true, "exitTime": 1},
    {"from": "gone", "to": "shown", "conditions": [{"parameter": "Hidden", "mode": "IfNot"}]}
  ]
})";

// Small builders over the UI toolkit: the menu's layout helpers, with the HUD's own panel defaults and plain buttons.
struct Ui : MenuUi {
    // Adds a flat tinted image that ignores raycasts, so decoration does not swallow presses meant
    // for something beneath it. The full-screen dims use the returned pointer to turn raycasts
    // back on.
    static qe::Image* Plain(qe::GameObject* go, vec4 color) {
        auto* img = go->AddComponent<qe::Image>();
        img->color = color;
        img->raycastTarget = false;
        return img;
    }
    // Forwards to the shared Panel_ helper and adds only the HUD defaults: the translucent kPanel
    // colour and the rounded shape. Button builds on it too, so a change to the forwarding reaches
    // every panel and button of the HUD.
    static qe::GameObject* Panel(qe::GameObject* parent, const std::string& name, vec2 anchor, vec2 pivot, vec2 pos,
                                 vec2 size, vec4 color = kPanel, const std::string& shape = "hud:round") {
        return Panel_(parent, name, anchor, pivot, pos, size, color, shape);
    }
    // A button is a panel whose own image serves as the target graphic. With an empty text no
    // Label child is made, which callers use when they add an icon or a label placed in their own
    // way. Otherwise the label gets the full size of the button and is centred.
    static qe::Button* Button(qe::GameObject* parent, const std::string& name, const std::string& text, vec2 anchor,
                              vec2 pivot, vec2 pos, vec2 size, vec4 color, float fontSize = 26,
                              const std::string& shape = "hud:pill") {
        auto* go = Panel(parent, name, anchor, pivot, pos, size, color, shape);
        auto* b = go->AddComponent<qe::Button>();
        b->targetGraphic = go->GetComponent<qe::Image>();
        if (!text.empty())
            Label(go, "Label", text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, fontSize, qe::TextAlign::MiddleCenter);
        return b;
    }
    // Gives an object what kHiddenController needs: a CanvasGroup for the alpha tween, added only
    // if there is none yet, and an animator. Setting Hidden fades the alpha from its current value
    // to 0 within 0.35 seconds. The controller changes nothing but alpha, so it does not
    // deactivate the object.
    static qe::Animator* Hideable(qe::GameObject* go) {
        if (!go->GetComponent<qe::CanvasGroup>()) go->AddComponent<qe::CanvasGroup>();
        auto* a = go->AddComponent<qe::Animator>();
        // Unscaled time lets the fade run to its end even while the game's time scale is 0.
        a->updateMode = qe::Animator::UpdateMode::UnscaledTime;
        a->SetController(qe::AnimatorController::FromJson(kHiddenController, "hud-hidden"));
        return a;
    }
};

// A pedal with its keys and pad buttons.
qe::Button* Pedal(qe::GameObject* parent, const std::string& name, const std::string& text, vec2 anchor, vec2 pivot,
                  vec2 pos, vec2 size, vec4 color, const std::string& arrow, float arrowAngle,
                  std::vector<std::string> keys, std::vector<std::string> pads) {
    // The empty text leaves out the centred label, as the caption goes to the lower edge below.
    // The product changes only the alpha: kGas with alpha 1 becomes 0.88, so the road stays
    // faintly visible through the pedal.
    auto* b = Ui::Button(parent, name, "", anchor, pivot, pos, size, color * vec4(1, 1, 1, 0.88f), 24, "hud:round");
    auto* go = b->gameObject();
    auto* icon = Ui::Icon(go, "Icon", arrow, {0.5f, 0.6f}, {0, 0}, size.x * 0.42f, {1, 1, 1, 0.95f});
    // One arrow shape serves all the pedals. Gas uses it unturned, brake turns it by 180 degrees
    // to point the opposite way, and the two tilts use 45 and 135.
    icon->transform()->SetLocalEulerAngles({0, 0, arrowAngle});
    // The narrower pedals of the extended layout take a smaller caption ("LEAN FORWARD" fits).
    Ui::Label(go, "Label", text, {0.5f, 0}, {0.5f, 0}, {0, 14}, {size.x, 30}, size.x < 160 ? 16.0f : 20.0f,
              qe::TextAlign::MiddleCenter, {1, 1, 1, 0.9f});
    // Carries the key and pad names that act for this button. The two vectors arrive by value, so
    // they can be moved in, and they must not be read again afterwards.
    auto* binding = go->AddComponent<KeyBinding>();
    binding->keys = std::move(keys);
    binding->gamepadButtons = std::move(pads);
    binding->target = b;
    return b;
}

// Builds one slot of the star row and wires its Star component. The index runs from 0 to 2 and
// (index - 1) * 150 puts the slots at -150, 0 and 150. The middle star is larger, 120 against 104,
// and since the vertical offset is half the size, the two sizes sit 60 and 52 below the top of the
// slot.
Star* MakeStarItem(qe::GameObject* row, int index) {
    float x = (static_cast<float>(index) - 1) * 150;
    auto* r = Ui::Rect(row, "Star" + std::to_string(index + 1), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {130, 170});
    auto* go = r->gameObject();
    auto* star = go->AddComponent<Star>();
    float size = index == 1 ? 120.0f : 104.0f;
    Ui::Icon(go, "Empty", "hud:star", {0.5f, 1}, {0, -size * 0.5f}, size, {0.0f, 0.0f, 0.0f, 0.45f});
    auto* outline = Ui::Icon(go, "Outline", "hud:star", {0.5f, 1}, {0, -size * 0.5f}, size, {1, 1, 1, 0.28f});
    // The name Fill is part of the contract with kStarController, whose scale and rotation tweens
    // address the child by it. Shine is a child of Fill, so it grows, turns and hides together
    // with the star.
    auto* fill = Ui::Icon(go, "Fill", "hud:star", {0.5f, 1}, {0, -size * 0.5f}, size, kGold);
    Ui::Icon(fill, "Shine", "hud:star", {0.5f, 0.5f}, {0, 6}, size * 0.55f, {1, 1, 0.8f, 0.45f});
    auto* icon = Ui::Icon(go, "Criterion", "hud:flag", {0, 0}, {22, 18}, 28, kMuted);
    auto* text = Ui::Label(go, "Value", "", {0, 0}, {0, 0.5f}, {40, 18}, {96, 30}, 20, qe::TextAlign::MiddleLeft, kMuted);
    star->star = fill;
    star->starOutline = outline;
    star->image = icon->GetComponent<qe::Image>();
    star->text = text;
    star->finishSprite = "hud:flag";
    star->checkpointSprite = "hud:flag";
    star->timeSprite = "hud:clock";
    star->coinsSprite = "hud:coin";
    auto* animator = go->AddComponent<qe::Animator>();
    // The result card can appear while game time stands still, and the star animation then still
    // has to run.
    animator->updateMode = qe::Animator::UpdateMode::UnscaledTime;
    animator->SetController(qe::AnimatorController::FromJson(kStarController, "hud-star"));
    star->animator = animator;
    // A slot starts with just the dark Empty shape, the criterion icon and a blank value. Fill and
    // Outline are switched on later through the references stored in Star.
    fill->SetActive(false);
    outline->SetActive(false);
    return star;
}

// Builds what is seen while driving, all under one HudPanel, so switching that object off hides
// the whole display. Whatever has to change during a run is stored in a field of the UIScript.
// BuildRefuelPrompt later appends to the same gemPriceTexts and advertRefuelButtons lists, so
// these must be added to and not replaced.
void BuildRunDisplay(qe::GameObject* root, UIScript* ui) {
    auto* hud = Ui::Stretch(root, "HudPanel")->gameObject();
    ui->hudPanel = hud;

    // Fuel gauge, top left.
    auto* fuelPanel = Ui::Panel(hud, "FuelGauge", {0, 1}, {0, 1}, {24, -22}, {330, 62});
    Ui::Icon(fuelPanel, "FuelIcon", "hud:fuel", {0, 0.5f}, {34, 0}, 38, kAccent);
    auto* gauge = fuelPanel->AddComponent<GaugeScript>();
    // Ten slots, 25 apart, starting at x = 66. The last one starts at 66 + 225 = 291 and ends at
    // 310, inside the panel's width of 330. More slots or wider ones need a wider panel.
    for (int i = 0; i < 10; ++i) {
        float t = static_cast<float>(i) / 9.0f;
        // Blends from orange to green and gets there early: segment 5 has a factor of 0.89,
        // segment 6 would have 1.07. The min holds it at 1, since mix would otherwise run past the
        // green for segments 6 to 9.
        vec4 c = glm::mix(vec4(0.95f, 0.55f, 0.15f, 1), vec4(0.35f, 0.85f, 0.35f, 1), std::min(1.0f, t * 1.6f));
        auto* back = Ui::Rect(fuelPanel, "Slot" + std::to_string(i), {0, 0.5f}, {0, 0.5f}, {66 + i * 25.0f, 0}, {19, 34});
        Ui::Shape(back->gameObject(), "hud:round", {1, 1, 1, 0.1f});
        // The segment is a child of its faint slot, so the slot remains as an empty mark when the
        // segment is switched off.
        auto* seg = Ui::Rect(back->gameObject(), "Segment", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {19, 34});
        Ui::Shape(seg->gameObject(), "hud:round", c);
        gauge->indicators.emplace_back(seg->gameObject());
        // Segments 0 to 2 also get a red shape of the same size in the same place. It goes into a
        // list of its own, so the gauge can switch the alarm separately from the fill. Its index
        // in that list equals the segment's index.
        if (i < 3) {
            auto* alarm = Ui::Rect(back->gameObject(), "Alarm", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {19, 34});
            Ui::Shape(alarm->gameObject(), "hud:round", kBrake);
            gauge->alarmIndicators.emplace_back(alarm->gameObject());
        }
    }
    ui->fuelGauge = gauge;
    // This label is also the parent of the gem and advert refuel buttons made further down.
    // Activating it brings up the warning and the offers together, and hiding it takes both away.
    auto* lowFuel = Ui::Label(hud, "LowFuel", HudText::GetUpper("hud.lowFuel", "Low fuel"), {0, 1}, {0, 1}, {30, -92},
                              {200, 30}, 22, qe::TextAlign::MiddleLeft, kBrake);
    ui->lowFuelText = lowFuel->gameObject();
    lowFuel->gameObject()->SetActive(false);
    // Uses the same place as the low-fuel label, 30 from the left and 92 from the top, so the two
    // texts would overlap if both were active.
    auto* alarm = Ui::Label(hud, "OutOfFuelAlarm", HudText::GetUpper("hud.outOfFuel", "Out of fuel"), {0, 1}, {0, 1},
                            {30, -92}, {260, 30}, 22, qe::TextAlign::MiddleLeft, kBrake);
    ui->outOfFuelAlarm = alarm->gameObject();
    alarm->gameObject()->SetActive(false);

    // Progress bar, top centre.
    auto* bar = Ui::Rect(hud, "Progress", {0.5f, 1}, {0.5f, 1}, {-30, -44}, {440, 14});
    Ui::Shape(bar->gameObject(), "hud:pill", {1, 1, 1, 0.35f});
    auto* track = Ui::Stretch(bar->gameObject(), "Track");
    Ui::Icon(bar->gameObject(), "StartIcon", "hud:circle", {0, 0.5f}, {0, 0}, 18, kMuted);
    Ui::Icon(bar->gameObject(), "FinishIcon", "hud:flag", {1, 0.5f}, {14, 16}, 40, kWhite);
    // Makes a marker anchored to the left edge of the track with its pivot in the centre. Its x is
    // therefore the distance from the start of the bar to the middle of the marker: on the 440
    // wide bar, x = 220 is halfway, whatever the marker's size.
    auto marker = [&](const std::string& name, const std::string& shape, float size, vec4 color) {
        auto* r = Ui::Rect(track->gameObject(), name, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
        Ui::Shape(r->gameObject(), shape, color);
        return r;
    };
    ui->bestMarker = marker("BestMarker", "hud:star", 26, kGold);
    ui->ghostMarker = marker("GhostMarker", "hud:circle", 24, vec4(kBlue.x, kBlue.y, kBlue.z, 0.8f));
    ui->playerMarker = marker("PlayerMarker", "hud:circle", 28, kAccent);
    Ui::Icon(ui->playerMarker->gameObject(), "Dot", "hud:circle", {0.5f, 0.5f}, {0, 0}, 12, kWhite);

    // Distance, time and coins, top right.
    auto* stats = Ui::Panel(hud, "Stats", {1, 1}, {1, 1}, {-116, -22}, {300, 62});
    ui->distanceText = Ui::Label(stats, "distance", "0m", {0, 0.5f}, {0, 0.5f}, {20, 0}, {130, 44}, 30,
                                 qe::TextAlign::MiddleLeft);
    Ui::Icon(stats, "ClockIcon", "hud:clock", {0, 0.5f}, {168, 0}, 26, kMuted);
    ui->timeText = Ui::Label(stats, "time", "0.0", {0, 0.5f}, {0, 0.5f}, {186, 0}, {100, 44}, 26,
                             qe::TextAlign::MiddleLeft, kMuted);
    // The offset of 116 from the right, here and in the stats panel, keeps clear of the pause
    // button, which covers 24 to 100 from that edge.
    auto* coinPanel = Ui::Panel(hud, "CoinCounter", {1, 1}, {1, 1}, {-116, -92}, {160, 50});
    Ui::Icon(coinPanel, "CoinIcon", "hud:coin", {0, 0.5f}, {28, 0}, 30, kGold);
    ui->coinText = Ui::Label(coinPanel, "coin_count", "0", {0, 0.5f}, {0, 0.5f}, {52, 0}, {100, 40}, 26,
                             qe::TextAlign::MiddleLeft, kGold);
    ui->coinCounter = coinPanel;

    // Pause button.
    auto* pause = Ui::Button(hud, "PauseButton", "", {1, 1}, {1, 1}, {-24, -22}, {76, 76}, kPanel, 20, "hud:circle");
    Ui::Icon(pause->gameObject(), "Icon", "hud:pause", {0.5f, 0.5f}, {0, 0}, 40, kWhite);
    // The click handlers capture this reference and not the raw pointer. The UIScript sits on the
    // EventSystem object, apart from the canvas that holds the buttons, so it can be destroyed
    // while a button still exists. The test in each handler then turns the click into nothing.
    qe::Ref<UIScript> self(ui);
    pause->onClick.AddListener([self] {
        if (self) self->Pause();
    });

    // Pedals: the classic layout has brake and gas; the extended one adds the tilts.
    auto* classic = Ui::Stretch(hud, "ClassicControls")->gameObject();
    // In this layout the arrows, the letter keys and the shoulder buttons all serve the two
    // pedals, since there is nothing else to control. Brake sits in the lower left corner and gas
    // in the lower right, both 28 from the edges.
    auto* brake = Pedal(classic, "Brake", HudText::GetUpper("hud.brake", "Brake"), {0, 0}, {0, 0}, {28, 28}, {170, 210},
                        kBrake, "hud:arrow", 180, {"left", "a", "down", "s"}, {"dpleft", "leftshoulder"});
    auto* gas = Pedal(classic, "Gas", HudText::GetUpper("hud.gas", "Gas"), {1, 0}, {1, 0}, {-28, 28}, {170, 210}, kGas,
                      "hud:arrow", 0, {"right", "d", "up", "w", "space"}, {"dpright", "rightshoulder", "a"});
    ui->classicControlsPanel = classic;
    auto* extended = Ui::Stretch(hud, "ExtendedControls")->gameObject();
    // Here a, d and the shoulder buttons belong to the tilts, so brake and gas keep fewer bindings
    // than in the classic layout. No key or pad button appears twice within this layout; a new
    // binding has to respect that, or one press would act on two pedals.
    auto* xBrake = Pedal(extended, "Brake", HudText::GetUpper("hud.brake", "Brake"), {0, 0}, {0, 0}, {28, 28},
                         {150, 190}, kBrake, "hud:arrow", 180, {"left", "s"}, {"dpleft"});
    // Brake is 150 wide here and ends at 28 + 150 = 178, so starting at 196 leaves a gap of 18.
    // The right-hand pair mirrors these numbers.
    auto* xBack = Pedal(extended, "TiltBack", HudText::GetUpper("hud.tiltBack", "Lean back"), {0, 0}, {0, 0},
                        {196, 28}, {150, 150}, kBlue, "hud:arrow", 135, {"a", "q"}, {"leftshoulder"});
    auto* xForward = Pedal(extended, "TiltForward", HudText::GetUpper("hud.tiltForward", "Lean forward"), {1, 0},
                           {1, 0}, {-196, 28}, {150, 150}, kBlue, "hud:arrow", 45, {"d", "e"}, {"rightshoulder"});
    auto* xGas = Pedal(extended, "Gas", HudText::GetUpper("hud.gas", "Gas"), {1, 0}, {1, 0}, {-28, 28}, {150, 190}, kGas,
                       "hud:arrow", 0, {"right", "w", "space"}, {"dpright", "a"});
    // Classic starts as the visible layout. The two must not be active together: the key a brakes
    // in one and leans back in the other.
    extended->SetActive(false);
    ui->extendedControlsPanel = extended;
    // The pedals of both layouts go into the same lists, so gas and brake can be handled alike
    // whichever layout is showing. Tilt buttons exist only in the extended one. The lists have to
    // be complete before BuildGameUI calls BindControls.
    ui->goButtons = {gas, xGas};
    ui->stopButtons = {brake, xBrake};
    ui->tiltForwardsButtons = {xForward};
    ui->tiltBackwardsButtons = {xBack};

    // Low-fuel offers under the gauge.
    auto* gemRefuel = Ui::Button(lowFuel->gameObject(), "GemRefuel", "", {0, 0}, {0, 1}, {-6, -6}, {150, 54}, kAccent, 22);
    Ui::Icon(gemRefuel->gameObject(), "GemIcon", "hud:gem", {0, 0.5f}, {32, 0}, 30, kWhite);
    // The label shows 5 until a price is written to it. It shares the list with the price on the
    // refuel prompt, so that one pass over the list can keep both in step.
    ui->gemPriceTexts.emplace_back(Ui::Label(gemRefuel->gameObject(), "Price", "5", {0, 0.5f}, {0, 0.5f}, {56, 0},
                                             {80, 40}, 26, qe::TextAlign::MiddleLeft));
    gemRefuel->onClick.AddListener([self] {
        if (self) self->RefuelWithJams();
    });
    // The gem button covers x from -6 to 144, so this one starts at 156 with a gap of 12. The
    // arrow that follows stands to the right of its end at 326.
    auto* adRefuel = Ui::Button(lowFuel->gameObject(), "AdRefuel", HudText::GetUpper("hud.adRefuel", "Free fuel"),
                                {0, 0}, {0, 1}, {156, -6}, {170, 54}, kBlue, 20);
    adRefuel->onClick.AddListener([self] {
        if (self) self->RefuelWithAd();
    });
    ui->advertRefuelButtons.emplace_back(adRefuel->gameObject());
    // The height of -33 is the middle of the two buttons: their top is at -6 and half of their
    // height of 54 is 27. Stored separately from the button, so both have to be switched when the
    // advert offer comes or goes.
    ui->advertRefuelArrow = Ui::Icon(lowFuel->gameObject(), "AdArrow", "hud:arrow", {0, 0}, {346, -33}, 26, kBlue);

    auto* deferred = Ui::Panel(hud, "DeferredAdvert", {0.5f, 1}, {0.5f, 1}, {0, -130}, {520, 56}, kCard);
    Ui::Label(deferred, "Text", HudText::Get("hud.refuelDeferred", "Refuelled! The advert plays after the run."),
              {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 40}, 20, qe::TextAlign::MiddleCenter);
    deferred->SetActive(false);
    ui->deferredAdvertMessage = deferred;
}

// Builds two nested parts that are stored separately. refuelPromptPanel is the full overlay, and
// refuelPrompt is the card with the offers inside it. Restart hangs on the panel and not on the
// card, so it can stay on show while the card is hidden.
void BuildRefuelPrompt(qe::GameObject* root, UIScript* ui) {
    qe::Ref<UIScript> self(ui);
    auto* panel = Ui::Stretch(root, "RefuelPromptPanel")->gameObject();
    auto* prompt = Ui::Panel(panel, "RefuelPrompt", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {520, 300}, kCard);
    Ui::Icon(prompt, "FuelIcon", "hud:fuel", {0.5f, 1}, {0, -52}, 64, kBrake);
    Ui::Label(prompt, "Title", HudText::GetUpper("hud.outOfFuel", "Out of fuel"), {0.5f, 1}, {0.5f, 1}, {0, -92},
              {480, 44}, 34, qe::TextAlign::MiddleCenter);
    // The two offers stand side by side: 220 wide with their centres at -120 and 120, which leaves
    // 20 between them. Give up lies below, from 22 to 74 above the card's lower edge, while the
    // offers start at 96.
    auto* gems = Ui::Button(prompt, "RefuelGems", "", {0.5f, 0}, {0.5f, 0}, {-120, 96}, {220, 64}, kAccent);
    Ui::Icon(gems->gameObject(), "GemIcon", "hud:gem", {0, 0.5f}, {40, 0}, 34, kWhite);
    ui->gemPriceTexts.emplace_back(Ui::Label(gems->gameObject(), "Price", "5", {0, 0.5f}, {0, 0.5f}, {70, 0},
                                             {130, 44}, 28, qe::TextAlign::MiddleLeft));
    gems->onClick.AddListener([self] {
        if (self) self->RefuelWithJams();
    });
    auto* ad = Ui::Button(prompt, "RefuelAd", HudText::GetUpper("hud.watchAd", "Watch advert"), {0.5f, 0}, {0.5f, 0},
                          {120, 96}, {220, 64}, kBlue, 20);
    ad->onClick.AddListener([self] {
        if (self) self->RefuelWithAd();
    });
    ui->advertRefuelButtons.emplace_back(ad->gameObject());
    auto* giveUp = Ui::Button(prompt, "GiveUp", HudText::GetUpper("hud.giveUp", "Give up"), {0.5f, 0}, {0.5f, 0},
                              {0, 22}, {200, 52}, {1, 1, 1, 0.14f}, 20);
    giveUp->onClick.AddListener([self] {
        if (self) self->GiveUp();
    });
    // Starting over is always on offer once the tank is dry (the way out
    // before refuels are offered).
    auto* restart = Ui::Button(panel, "Restart", HudText::GetUpper("pause.restart", "Restart"), {0.5f, 0.5f},
                               {0.5f, 1}, {0, -126}, {240, 60}, kAccent, 24);
    // Passes true, as the pause menu does, while Retry on the result card passes false.
    // BuildTutorials looks this button up under the panel by the name Restart, so a new name would
    // leave out its tutorial step.
    restart->onClick.AddListener([self] {
        if (self) self->Restart(true);
    });
    panel->SetActive(false);
    ui->refuelPromptPanel = panel;
    ui->refuelPrompt = prompt;
}

// Builds the pause overlay: a dim over the full canvas and a card with the three ways on. The
// panel starts inactive, and since everything hangs below it, activating that one object shows the
// whole menu.
void BuildPause(qe::GameObject* root, UIScript* ui) {
    qe::Ref<UIScript> self(ui);
    auto* panel = Ui::Stretch(root, "PausePanel")->gameObject();
    // Raycasts are turned back on so the dim catches presses that miss the card. Without this they
    // would reach the pedals and the pause button behind it.
    Ui::Plain(panel, kDim)->raycastTarget = true;
    auto* card = Ui::Panel(panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 380}, kCard);
    Ui::Label(card, "Title", HudText::GetUpper("pause.title", "Paused"), {0.5f, 1}, {0.5f, 1}, {0, -30}, {420, 56}, 44,
              qe::TextAlign::MiddleCenter);
    auto* resume = Ui::Button(card, "Resume", HudText::GetUpper("pause.resume", "Resume"), {0.5f, 1}, {0.5f, 1},
                              {0, -118}, {320, 68}, kGas, 28);
    resume->onClick.AddListener([self] {
        if (self) self->Resume();
    });
    auto* restart = Ui::Button(card, "Restart", HudText::GetUpper("pause.restart", "Restart"), {0.5f, 1}, {0.5f, 1},
                               {0, -202}, {320, 60}, kAccent, 24);
    restart->onClick.AddListener([self] {
        if (self) self->Restart(true);
    });
    auto* giveUp = Ui::Button(card, "GiveUp", HudText::GetUpper("pause.giveUp", "Give up"), {0.5f, 1}, {0.5f, 1},
                              {0, -280}, {320, 60}, {1, 1, 1, 0.14f}, 24);
    giveUp->onClick.AddListener([self] {
        if (self) self->GiveUp();
    });
    panel->SetActive(false);
    ui->pausePanel = panel;
    // Only this Restart button is stored by itself. The refuel panel and the result card have
    // their own, which this field does not control.
    ui->restartButton = restart->gameObject();
}

void BuildStartPanels(qe::GameObject* root, UIScript* ui) {
    // Touch instructions beside the pedals, clear of the vehicle at the start.
    auto* mobile = Ui::Stretch(root, "MobileInstructions")->gameObject();
    // Builds one hint card. The horizontal offset of 226 in the calls below is the pedal's margin
    // of 28, its width of 170 and a gap of 28, so it has to follow when the classic pedals are
    // moved or resized.
    auto hint = [&](qe::GameObject* parent, const std::string& name, const std::string& text, vec2 anchor, vec2 pivot,
                    vec2 pos) {
        auto* card = Ui::Panel(parent, name, anchor, pivot, pos, {300, 60}, kCard);
        Ui::Label(card, "Text", text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 44}, 22, qe::TextAlign::MiddleCenter);
    };
    hint(mobile, "BrakeHint", HudText::Get("instructions.brake", "Hold to brake"), {0, 0}, {0, 0}, {226, 118});
    hint(mobile, "GasHint", HudText::Get("instructions.gas", "Hold to accelerate"), {1, 0}, {1, 0}, {-226, 118});
    // The fade sits on the common parent, so one Hidden parameter takes both hints away together.
    Ui::Hideable(mobile);
    mobile->SetActive(false);
    ui->mobileInstructions = mobile;
    // Builds the key instructions for desktop and TV. Both cards take the same place and differ
    // only in name and text, so just one of them should be activated. Each has its own fade and
    // starts inactive.
    auto keysCard = [&](const std::string& name, const std::string& text) {
        auto* card = Ui::Panel(root, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {620, 120}, kCard);
        Ui::Label(card, "Text", text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {580, 90}, 24, qe::TextAlign::MiddleCenter);
        Ui::Hideable(card);
        card->SetActive(false);
        return card;
    };
    ui->desktopInstructions = keysCard("DesktopInstructions", HudText::Get("instructions.desktop",
                                                                          "Right arrow to drive, left arrow to brake"));
    ui->tvInstructions = keysCard("TvInstructions", HudText::Get("instructions.tv", "Right to drive, left to brake"));

    // Versus panel under the progress bar.
    auto* versus = Ui::Panel(root, "VersusPanel", {0.5f, 1}, {0.5f, 1}, {0, -76}, {440, 92}, kCard);
    // The animator is stored for this panel alone. For the instruction cards the return value of
    // Hideable is dropped, so code that hides them has to fetch the animator from the object.
    ui->versusAnimator = Ui::Hideable(versus);
    ui->versusLabel = Ui::Label(versus, "Label", "VS", {0, 0.5f}, {0, 0.5f}, {18, 0}, {60, 50}, 30,
                                qe::TextAlign::MiddleLeft, kAccent)
                          ->gameObject();
    auto* avatar = Ui::Icon(versus, "AvatarImage", "hud:circle", {0, 0.5f}, {112, 0}, 60, kBlue);
    ui->versusAvatar = avatar->GetComponent<qe::Image>();
    // The personal-best cup, filled from the bottom to the ride's progress:
    // a mask growing upwards over a gold cup.
    auto* cup = Ui::Icon(versus, "CupIcon", "hud:cup", {0, 0.5f}, {60, 0}, 64, {1, 1, 1, 0.2f});
    // The mask starts with height 0 and has its pivot at the bottom, so raising the height
    // uncovers the cup from the base upwards. The gold fill inside is anchored to the same edge
    // and keeps its full height of 64, so it is cut off by the mask and not squashed.
    auto* cupMask = Ui::Rect(cup, "Mask", {0.5f, 0}, {0.5f, 0}, {0, 0}, {64, 0});
    cupMask->gameObject()->AddComponent<qe::RectMask>();
    auto* mask = cupMask->gameObject()->AddComponent<LevelCupMask>();
    // The four heights increase and end at 64, the size of the cup icon. They are measured on this
    // shape at this size, so resizing the cup or changing its sprite means setting all of them
    // again.
    mask->height0 = 0;
    mask->height1 = 31;  // base and stem; the bowl fills with the progress
    mask->height99 = 58;  // just below the rim
    mask->height100 = 64;
    auto* cupFill = Ui::Rect(cupMask->gameObject(), "Fill", {0.5f, 0}, {0.5f, 0}, {0, 0}, {64, 64});
    Ui::Shape(cupFill->gameObject(), "hud:cup", kGold);
    ui->versusCup = cup;
    ui->versusCupMask = mask;
    // The cup takes up the space of the VS label at the left end of the panel, so only one of the
    // two should show. It starts hidden and the label visible.
    cup->SetActive(false);
    ui->versusName = Ui::Label(versus, "Name", "", {0, 1}, {0, 1}, {156, -12}, {270, 34}, 24, qe::TextAlign::MiddleLeft);
    ui->versusDistance = Ui::Label(versus, "Distance", "", {0, 0}, {0, 0}, {156, 12}, {120, 30}, 20,
                                   qe::TextAlign::MiddleLeft, kMuted);
    ui->versusTime = Ui::Label(versus, "Time", "", {0, 0}, {0, 0}, {290, 12}, {130, 30}, 20, qe::TextAlign::MiddleLeft,
                               kMuted);
    versus->SetActive(false);
    ui->versusPanel = versus;
}

// Builds the end-of-run screen: the picture frame on the left and the result card on the right.
// The frame spans x from -560 to -160 and the card from -130 to 550 about the centre, which fits
// the 1280 wide reference canvas. The parts that depend on the result start blank or hidden, and
// the whole panel is switched off at the end.
void BuildGameOver(qe::GameObject* root, UIScript* ui) {
    qe::Ref<UIScript> self(ui);
    auto* panel = Ui::Stretch(root, "GameOverPanel")->gameObject();
    Ui::Plain(panel, kDim)->raycastTarget = true;
    ui->gameOverPanel = panel;

    // The driver's picture, left.
    auto* frame = Ui::Panel(panel, "PictureFrame", {0.5f, 0.5f}, {0.5f, 0.5f}, {-360, 20}, {400, 470}, kCard);
    auto* picture = Ui::Rect(frame, "Picture", {0.5f, 1}, {0.5f, 1}, {0, -20}, {360, 300});
    ui->pictureImage = Ui::Plain(picture->gameObject(), {0.2f, 0.3f, 0.45f, 1});
    ui->pictureTitle = Ui::Label(frame, "Title", "", {0.5f, 0}, {0.5f, 0}, {0, 102}, {360, 40}, 28,
                                 qe::TextAlign::MiddleCenter);
    // Distance is right-aligned and ends 10 left of the frame's middle, while time is left-aligned
    // and starts 10 right of it. The gap between them therefore stays at 20 however long either
    // text gets.
    ui->pictureDistance = Ui::Label(frame, "Distance", "", {0.5f, 0}, {1, 0}, {-10, 64}, {170, 32}, 22,
                                    qe::TextAlign::MiddleRight, kMuted);
    ui->pictureTime = Ui::Label(frame, "Time", "", {0.5f, 0}, {0, 0}, {10, 64}, {170, 32}, 22, qe::TextAlign::MiddleLeft,
                                kMuted);
    auto* share = Ui::Button(frame, "Share", HudText::GetUpper("gameover.share", "Share"), {0.5f, 0}, {0.5f, 0},
                             {0, 10}, {200, 46}, kBlue, 20);
    share->onClick.AddListener([self] {
        if (self) self->SharePicture();
    });
    ui->shareImage = share->gameObject();
    ui->pictureFrame = frame;

    // The result card, right.
    auto* card = Ui::Panel(panel, "Result", {0.5f, 0.5f}, {0.5f, 0.5f}, {210, 20}, {680, 560}, kCard);
    auto* starsRow = Ui::Rect(card, "Stars", {0.5f, 1}, {0.5f, 1}, {0, -24}, {460, 190})->gameObject();
    auto* stars = starsRow->AddComponent<Stars>();
    stars->star1 = MakeStarItem(starsRow, 0);
    stars->star2 = MakeStarItem(starsRow, 1);
    stars->star3 = MakeStarItem(starsRow, 2);
    // The clips are added in the order of the stars, so position 0 belongs to star1. Reordering
    // one without the other would pair stars with the wrong sounds.
    for (const char* clip : {"Sounds/star1", "Sounds/star2", "Sounds/star3"})
        stars->audioClips.push_back(qe::AudioClip::Load(clip));
    ui->stars = stars;

    // Places an icon at x - 70 and its text from x - 46 on one line, and returns the text. For
    // distance, x = -170, the text covers -216 to -56, just short of the clock icon centred at
    // -30. The name of the icon object is derived from the stat's name.
    auto stat = [&](const std::string& name, const std::string& shape, vec4 color, float x) {
        Ui::Icon(card, name + "Icon", shape, {0.5f, 1}, {x - 70, -254}, 34, color);
        return Ui::Label(card, name, "", {0.5f, 1}, {0, 0.5f}, {x - 46, -254}, {160, 44}, 32, qe::TextAlign::MiddleLeft);
    };
    ui->gameOverDistanceText = stat("Distance", "hud:flag", kWhite, -170);
    ui->gameOverTimeText = stat("Time", "hud:clock", kWhite, 40);
    ui->gameOverCoinsText = stat("Coins", "hud:coin", kGold, 240);
    // Builds a hidden pill below a stat. The two calls use -110 and 100, each 60 to the right of
    // its stat's x of -170 and 40, which centres the pill roughly under the icon and number
    // together.
    auto badge = [&](const std::string& name, const std::string& text, float x) {
        auto* b = Ui::Panel(card, name, {0.5f, 1}, {0.5f, 0.5f}, {x, -296}, {170, 30}, kAccent, "hud:pill");
        Ui::Label(b, "Text", text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 26}, 16, qe::TextAlign::MiddleCenter);
        b->SetActive(false);
        return b;
    };
    ui->bestDistanceBadge = badge("BestDistance", HudText::GetUpper("gameover.bestDistance", "Best distance"), -110);
    ui->bestTimeBadge = badge("BestTime", HudText::GetUpper("gameover.bestTime", "Best time"), 100);

    auto* doubled = Ui::Panel(card, "DoubledCoins", {0.5f, 1}, {0.5f, 0.5f}, {0, -340}, {420, 42}, {1, 0.82f, 0.2f, 0.2f},
                              "hud:pill");
    ui->doubledCoinsText = Ui::Label(doubled, "Text", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 34}, 22,
                                     qe::TextAlign::MiddleCenter, kGold);
    doubled->SetActive(false);
    ui->doubledCoinsPanel = doubled;

    // Double earnings for an advert.
    // Caption on the left, the offer (coin and amount) on the right, apart.
    auto* adButton = Ui::Button(card, "DoubleEarnings", "", {0.5f, 1}, {0.5f, 0.5f}, {0, -392}, {460, 58}, kBlue);
    Ui::Label(adButton->gameObject(), "Label", HudText::GetUpper("gameover.doubleEarnings", "Watch advert: double"),
              {0, 0.5f}, {0, 0.5f}, {22, 0}, {270, 44}, 18, qe::TextAlign::MiddleLeft);
    // Measured from the button's left edge, the caption ends at 292, the coin is centred at 338
    // and the amount runs from 360 to 450 of 460. A longer caption has 270 units to fit into
    // before it nears the coin.
    Ui::Icon(adButton->gameObject(), "CoinIcon", "hud:coin", {1, 0.5f}, {-122, 0}, 30, kGold);
    ui->rewardOfferText = Ui::Label(adButton->gameObject(), "Offer", "", {1, 0.5f}, {0, 0.5f}, {-100, 0}, {90, 44}, 24,
                                    qe::TextAlign::MiddleLeft, kGold);
    auto* bubble = Ui::Icon(adButton->gameObject(), "Bubble", "hud:circle", {1, 1}, {-6, -6}, 20, kAccent);
    // The advert logic sits on the button's own object and is told which placement it serves,
    // which button it belongs to and which bubble marks it.
    auto* watch = adButton->gameObject()->AddComponent<WatchAdButton>();
    watch->placement = MonetizationManager::PlacementDoubleEarnings;
    watch->button = adButton;
    watch->bubble = bubble;
    // Two separate signals are wired here. The click asks the UIScript to start the advert, and
    // onAdShown reports back later with a flag for whether it was completed, so a reward must
    // depend on the second and not on the click.
    adButton->onClick.AddListener([self] {
        if (self) self->WatchDoubleEarningsAdvert();
    });
    watch->onAdShown.AddListener([self](bool completed) {
        if (self) self->OnAdShown(completed);
    });
    ui->watchAdButton = watch;
    // Lies in exactly the place of the advert button, 392 below the top of the card, so it is
    // meant to take the button's place. It starts hidden while the button is active.
    auto* reward = Ui::Label(card, "Reward", "", {0.5f, 1}, {0.5f, 0.5f}, {0, -392}, {460, 44}, 24,
                             qe::TextAlign::MiddleCenter, kGold);
    reward->gameObject()->SetActive(false);
    ui->rewardText = reward;

    // Leaving: restart, garage, next.
    auto* restart = Ui::Button(card, "Restart", HudText::GetUpper("gameover.restart", "Retry"), {0.5f, 0},
                               {0.5f, 0}, {-210, 28}, {190, 64}, kAccent, 24);
    restart->onClick.AddListener([self] {
        if (self) self->Restart(false);
    });
    auto* garage = Ui::Button(card, "Garage", HudText::GetUpper("gameover.garage", "Garage"), {0.5f, 0}, {0.5f, 0},
                              {0, 28}, {190, 64}, {1, 1, 1, 0.16f}, 24);
    garage->onClick.AddListener([self] {
        if (self) self->Exit();
    });
    auto* garageBadge = Ui::Icon(garage->gameObject(), "Badge", "hud:circle", {1, 1}, {-8, -8}, 28, kBrake);
    Ui::Label(garageBadge, "Mark", "!", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {28, 28}, 20, qe::TextAlign::MiddleCenter);
    // Hidden at first, and switched through garageBadge. As a child of the Garage button it moves
    // with it and hides with it.
    garageBadge->SetActive(false);
    ui->garageBadge = garageBadge;
    // The next level's name sits on the Next button, under its caption.
    auto* next = Ui::Button(card, "Next", "", {0.5f, 0}, {0.5f, 0}, {210, 28}, {190, 64}, kGas, 24);
    // The caption is raised by 9 from the centre to make room for the level name, which takes the
    // strip from 4 to 26 above the button's lower edge. Passing an empty text to Button above
    // avoids a second, centred label.
    Ui::Label(next->gameObject(), "Label", HudText::GetUpper("gameover.next", "Next"), {0.5f, 0.5f}, {0.5f, 0.5f},
              {0, 9}, {190, 36}, 24, qe::TextAlign::MiddleCenter);
    next->onClick.AddListener([self] {
        if (self) self->Next();
    });
    ui->nextButton = next->gameObject();
    // The three ways out show the menu's focus glow, for keys and game pads.
    for (qe::Button* b : {restart, garage, next}) {
        // Values above 1 make the selected button brighter than its normal tint. The shape given
        // to Build is the default shape of these buttons, so the two have to be changed together
        // for the glow to follow the outline.
        b->colors.selectedColor = {1.15f, 1.15f, 1.15f, 1};
        b->gameObject()->AddComponent<ButtonFeel>()->Build("hud:pill");
    }
    auto* nextPanel = Ui::Rect(next->gameObject(), "NextLevel", {0.5f, 0}, {0.5f, 0}, {0, 4}, {180, 22})->gameObject();
    ui->nextLevelName = Ui::Label(nextPanel, "Name", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 22}, 15,
                                  qe::TextAlign::MiddleCenter, {1, 1, 1, 0.85f});
    // Only the strip with the name is hidden here. The Next button is stored separately in
    // nextButton, so the button and the name can be shown independently.
    nextPanel->SetActive(false);
    ui->nextLevelPanel = nextPanel;
    ui->leaderboard = Ui::Rect(card, "Leaderboard", {0.5f, 0}, {0.5f, 0}, {0, 110}, {600, 40})->gameObject();
    panel->SetActive(false);
}

// Builds the result screen of a duel: the status line, one row for each side, the win and loss
// counts and two buttons. It is a separate panel from the game-over screen and covers the canvas
// with its own dim, so only one of the two should be active.
void BuildDuelEnd(qe::GameObject* root, UIScript* ui) {
    qe::Ref<UIScript> self(ui);
    auto* panel = Ui::Stretch(root, "DuelEndPanel")->gameObject();
    Ui::Plain(panel, kDim)->raycastTarget = true;
    auto* card = Ui::Panel(panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 460}, kCard);
    ui->duelStatusText = Ui::Label(card, "Status", "", {0.5f, 1}, {0.5f, 1}, {0, -28}, {600, 60}, 44,
                                   qe::TextAlign::MiddleCenter, kAccent);
    // Fills the DuelRow passed by reference, so both sides share one layout and differ only in
    // height and avatar colour. Counted from the right edge, the star lies around 28, time covers
    // 60 to 170 and distance 190 to 310. The rows are 80 high and 90 apart, which leaves a gap of
    // 10.
    auto row = [&](UIScript::DuelRow& r, const std::string& name, float y, vec4 color) {
        auto* go = Ui::Panel(card, name, {0.5f, 1}, {0.5f, 1}, {0, y}, {580, 80}, {1, 1, 1, 0.06f});
        r.avatar = Ui::Icon(go, "AvatarImage", "hud:circle", {0, 0.5f}, {44, 0}, 56, color)->GetComponent<qe::Image>();
        r.name = Ui::Label(go, "Name", "", {0, 0.5f}, {0, 0.5f}, {84, 0}, {200, 40}, 26, qe::TextAlign::MiddleLeft);
        r.distance = Ui::Label(go, "Distance", "", {1, 0.5f}, {1, 0.5f}, {-190, 0}, {120, 40}, 24,
                               qe::TextAlign::MiddleRight, kMuted);
        r.time = Ui::Label(go, "Time", "", {1, 0.5f}, {1, 0.5f}, {-60, 0}, {110, 40}, 24, qe::TextAlign::MiddleRight,
                           kMuted);
        auto* mark = Ui::Icon(go, "Winner", "hud:star", {1, 0.5f}, {-28, 0}, 34, kGold);
        // The star is hidden in both rows at first, so neither side looks like the winner before
        // the result is known.
        mark->SetActive(false);
        r.winner = mark;
    };
    row(ui->player, "PlayerRow", -110, kAccent);
    row(ui->opponent, "OpponentRow", -200, kBlue);
    // The caption and the number are separate texts that meet near x = -75: the caption is
    // right-aligned up to -80 and the number starts at -70. The count can then change without
    // touching the translated word.
    Ui::Label(card, "WinsLabel", HudText::Get("duel.wins", "Wins"), {0.5f, 0}, {1, 0.5f}, {-80, 150}, {120, 36}, 22,
              qe::TextAlign::MiddleRight, kMuted);
    ui->winsText = Ui::Label(card, "Wins", "0", {0.5f, 0}, {0, 0.5f}, {-70, 150}, {60, 36}, 26, qe::TextAlign::MiddleLeft);
    Ui::Label(card, "LossesLabel", HudText::Get("duel.losses", "Losses"), {0.5f, 0}, {1, 0.5f}, {110, 150}, {120, 36},
              22, qe::TextAlign::MiddleRight, kMuted);
    ui->lossesText = Ui::Label(card, "Losses", "0", {0.5f, 0}, {0, 0.5f}, {120, 150}, {60, 36}, 26,
                               qe::TextAlign::MiddleLeft);
    auto* rematch = Ui::Button(card, "Rematch", HudText::GetUpper("duel.rematch", "Rematch"), {0.5f, 0}, {0.5f, 0},
                               {-130, 36}, {220, 64}, kAccent, 24);
    rematch->onClick.AddListener([self] {
        if (self) self->SendDuel();
    });
    auto* menu = Ui::Button(card, "Menu", HudText::GetUpper("duel.menu", "Menu"), {0.5f, 0}, {0.5f, 0}, {130, 36},
                            {220, 64}, {1, 1, 1, 0.16f}, 24);
    menu->onClick.AddListener([self] {
        if (self) self->Exit();
    });
    panel->SetActive(false);
    ui->duelEndPanel = panel;
    // Loaded while the scene is built and kept on the UIScript, so neither has to be requested at
    // the moment the duel ends.
    ui->winSound = qe::AudioClip::Load("Sounds/win");
    ui->loseSound = qe::AudioClip::Load("Sounds/lose");
}

// The instructor over the HUD and the tutorials whose steps are on it.
void BuildTutorials(qe::GameObject* root, UIScript* ui) {
    // Attaches a TutorialStep to an existing HUD object instead of creating one, so the step moves
    // with the button it explains. Calling it twice on one object adds two steps.
    auto step = [](qe::GameObject* go, const char* key, float size) {
        auto* s = go->AddComponent<TutorialStep>();
        s->textKey = key;
        s->size = size;
        return s;
    };
    // Follows a slash-separated path of child names and returns null if the parent is missing or
    // the path does not lead to a child. The callers test for null, so a renamed button silently
    // loses its tutorial step instead of crashing.
    auto find = [](qe::GameObject* parent, const std::string& path) -> qe::GameObject* {
        qe::Transform* t = parent ? parent->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    qe::GameObject* outOfFuelRestart = find(ui->refuelPromptPanel.get(), "Restart");
    // Both paths depend on names given in BuildGameOver: the card is called Result and its buttons
    // Restart and Garage. The names have to be changed in both places.
    qe::GameObject* retry = find(ui->gameOverPanel.get(), "Result/Restart");
    qe::GameObject* garage = find(ui->gameOverPanel.get(), "Result/Garage");
    auto* first = root->AddComponent<FirstLevelTutorial>();
    first->priority = 20;
    if (outOfFuelRestart) first->restart = step(outOfFuelRestart, "tutorial.restart", 270);
    if (ui->nextButton) first->next = step(ui->nextButton.get(), "tutorial.next", 220);
    if (retry) {
        first->end = step(retry, "tutorial.end", 220);
        // The Retry button ends up with two steps, this one and the one added for the upgrade
        // tutorial below. The UIScript gets only the first, so it must be taken from here and not
        // by searching the button for a TutorialStep.
        ui->retryTutorialStep = first->end.get();
    }
    auto* upgrade = root->AddComponent<UpgradeTutorial>();
    upgrade->priority = 10;
    upgrade->finish = ui->gameOverPanel;
    if (garage) upgrade->garage = step(garage, "tutorial.garage", 220);
    if (retry) upgrade->restart = step(retry, "tutorial.retry", 220);
    InstructorOverlay::Build(40);
}

// Assembles the scene in an order that matters. The UIScript is created before the builders
// because each of them writes into it. BuildTutorials comes after the refuel prompt and the
// game-over screen, whose panels and Next button it reads back from the UIScript. BindControls and
// SwitchControls run last, when the pedal lists and both layouts have been set.
void BuildGameUI(qe::Scene&) {
    auto* canvasObject = qe::GameObject::Create("GameUI");
    auto* canvas = canvasObject->AddComponent<qe::Canvas>();
    // The offsets and sizes in all the builders are in units of this reference size, not in screen
    // pixels. The factor of 0.5 weighs width and height equally when the canvas is scaled to
    // another screen shape.
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 10;
    canvasObject->AddComponent<SafeAreaRoot>();  // the HUD stays clear of screen cut-outs

    // The input-event object carries the HUD's logic.
    auto* eventObject = qe::GameObject::Create("EventSystem");
    // Keeping the logic off the canvas means that it goes on running whichever panels are switched
    // off.
    auto* ui = eventObject->AddComponent<UIScript>();
    // The picture camera stays off until the end of the run.
    auto* pictureCamera = qe::GameObject::Create("PictureCamera");
    pictureCamera->transform()->SetPosition({0, 0, -8});
    auto* camera = pictureCamera->AddComponent<qe::Camera>();
    camera->fieldOfView = 40;
    camera->depth = -10;
    // Only the component is disabled and the object stays active, so turning the picture on later
    // takes no more than enabling the camera through pictureCamera.
    camera->SetEnabled(false);
    ui->pictureCamera = camera;

    BuildRunDisplay(canvasObject, ui);
    BuildRefuelPrompt(canvasObject, ui);
    BuildStartPanels(canvasObject, ui);
    BuildPause(canvasObject, ui);
    BuildGameOver(canvasObject, ui);
    BuildDuelEnd(canvasObject, ui);
    BuildTutorials(canvasObject, ui);
    ui->BindControls();
    ui->SwitchControls();
}

}  // namespace
}  // namespace qx

// The registration has to stay in this file: BuildGameUI lies in an unnamed namespace inside qx,
// so no other source file can refer to it. The string is the name the scene is registered under.
QE_REGISTER_SCENE("GameUI", qx::BuildGameUI);
