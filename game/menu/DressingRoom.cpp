/*
 * Builds and runs the scene where the player chooses the driver's style and hat, tries looks on
 * and buys them with gems. BuildScene makes the camera, the preview vehicle and the screen; Start
 * then reads the chosen looks, fills both pages with cards and opens the style page. A click on a
 * card puts the look on the driver; an owned look is saved as the chosen one, another stays tried
 * on until it is bought or replaced. Prices and owned looks share keys of the form kind/id.
 */
#include "game/menu/DressingRoom.h"
#include "game/menu/NavigationScript.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/VehicleDescriptor.h"
#include "game/hud/HudText.h"
#include "game/platform/SafeAreaRoot.h"
#include "game/store/StoreScript.h"
#include "game/store/StoreUi.h"
#include "game/ui/UiBuilder.h"
#include "game/vehicles/CarScript.h"

namespace qx {

QE_REGISTER_COMPONENT(DressingRoom);

namespace {

// Width of the choice panel on the right, in reference pixels.
constexpr float kChoicePanelWidth = 600;

// The default "[]" gives a player with nothing stored an empty list, which ReadOwnedLooks accepts
// without its warning about unreadable text.
std::set<std::string> OwnedLooks() {
    return DressingRoom::ReadOwnedLooks(qe::PlayerPrefs::GetString(DressingRoom::OwnedLooksKey, "[]"));
}

// The price table is read once, on the first call, and kept for the rest of the run, so the
// returned reference stays valid and a later change of the file is not seen. Without the file "{}"
// is parsed instead, which leaves the table empty.
const std::map<std::string, int32_t>& Prices() {
    static std::map<std::string, int32_t> prices = [] {
        auto text = qe::ContentStore::ReadText(DressingRoom::PricesPath);
        if (!text) qe::Log::Error(std::string("DressingRoom: no \"") + DressingRoom::PricesPath + "\"; every look is free");
        return DressingRoom::ReadPrices(text.value_or("{}"));
    }();
    return prices;
}

// The preview vehicle: the chosen one, else the last driven one, else the first there is.
qe::GameObject* PreviewTemplate() {
    if (qe::Component* chosen = GameManager::vehicle()) return chosen->gameObject();
    // Candidates in order of preference. An id may appear more than once, which costs at most
    // another load, and the stored last vehicle may be empty, which the loop below skips.
    std::vector<std::string> ids{qe::PlayerPrefs::GetString(PlayerPrefsKeys::LastVehicle)};
    for (auto& id : GameManager::unlockedVehicles()) ids.push_back(id);
    // "Vehicles/" is 9 characters long, so substr(9) leaves the bare id that
    // VehicleDescriptor::Load is given: "Vehicles/abc" becomes "abc". A change of the folder name
    // has to change this number too.
    for (auto& path : qe::ContentStore::List("Vehicles/")) ids.push_back(path.substr(9));
    for (auto& id : ids) {
        if (id.empty()) continue;
        if (auto descriptor = VehicleDescriptor::Load(id))
            if (qe::GameObject* tpl = descriptor->vehicleTemplate.get()) return tpl;
    }
    return nullptr;
}

// The order decides which sprite covers which: the far hills use -20, the near hills -10 and the
// ground -5, so the ground is drawn over both.
qe::GameObject* StageSprite(const std::string& name, const std::string& picture, glm::vec3 position, glm::vec2 scale,
                      int order) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale({scale.x, scale.y, 1});
    auto* r = go->AddComponent<qe::SpriteRenderer>();
    r->sprite = qe::Sprite::Load(picture);
    r->sortingOrder = order;
    return go;
}

}  // namespace

// ---------------------------------------------------------------------------
// The scene

void DressingRoom::BuildScene(qe::Scene&) {
    // The stage: sky, hills and a meadow for the vehicle to stand on.
    auto* cameraGo = qe::GameObject::Create("Main Camera");
    cameraGo->tag = "MainCamera";
    auto* camera = cameraGo->AddComponent<qe::Camera>();
    camera->orthographic = true;
    // Size and position are only starting values here; LateUpdate replaces them as soon as the
    // stage area has a usable size.
    camera->orthographicSize = 1.6f;
    camera->backgroundColor = {0.55f, 0.77f, 0.95f, 1.0f};
    cameraGo->transform()->SetPosition({0, 0.8f, -10});
    StageSprite("HillsFar", "Textures/Sky/hills_far", {0, 0.9f, 8}, {1.6f, 1.6f}, -20);
    StageSprite("HillsNear", "Textures/Sky/hills_near", {1.5f, 0.1f, 6}, {1.3f, 1.3f}, -10);
    auto* ground = StageSprite("Ground", "Textures/Ground/grass", {0, -0.5f, 1}, {8, 1}, -5);
    (void)ground;

    auto* room = qe::GameObject::Create("DressingRoom");
    auto* script = room->AddComponent<DressingRoom>();
    script->previewCamera = camera;

    // The driver on the vehicle, standing still.
    if (qe::GameObject* tpl = PreviewTemplate()) {
        qe::GameObject* car = qe::Instantiate(tpl);
        car->name = "Preview";
        car->transform()->SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
        // The preview is a full copy of a drivable vehicle. Its bodies leave the simulation, so
        // that physics cannot move it off the spot LateUpdate frames, and its car scripts and
        // sound sources are switched off for the same still picture.
        for (auto* body : car->GetComponentsInChildren<qe::Rigidbody2D>(true)) body->SetSimulated(false);
        for (auto* vehicle : car->GetComponentsInChildren<CarScript>(true)) vehicle->SetEnabled(false);
        for (auto* source : car->GetComponentsInChildren<qe::AudioSource>(true)) source->SetEnabled(false);
        script->preview = car;
        script->driver = car->GetComponentInChildren<Driver>(true);
    } else {
        qe::Log::Warning("DressingRoom: no vehicle to show the driver on");
    }

    // The screen.
    auto* canvasGo = UiBuilder::Child(nullptr, "DressingRoomUI");
    UiBuilder::ScreenCanvas(canvasGo, 10);
    canvasGo->AddComponent<SafeAreaRoot>();
    auto* top = canvasGo;
    auto* back = StoreUi::Button(top, "Back", HudText::GetUpper("dressingRoom.back", "Back"), {0, 1}, {0, 0.5f},
                                 {28, -52}, {200, 68}, StoreUi::Panel, 28);
    StoreUi::Icon(back->gameObject(), "Arrow", "hud:arrow", {0, 0.5f}, {34, 0}, 30, StoreUi::White)
        ->transform()
        ->SetLocalEulerAngles({0, 0, 180});
    // The label makes room for the arrow at the button's left edge: it moves 18 to the right and
    // is narrowed to 140 of the button's 200.
    if (auto* label = back->transform()->Find("Label")) {
        auto* r = label->gameObject()->GetComponent<qe::RectTransform>();
        r->anchoredPosition = {18, 0};
        r->sizeDelta = {140, 68};
    }
    script->backButton = back;
    StoreUi::Label(top, "Title", HudText::GetUpper("dressingRoom.title", "Dressing room"), {0, 1}, {0, 0.5f},
                   {250, -52}, {400, 60}, 40, qe::TextAlign::MiddleLeft, StoreUi::White);
    auto* balance = StoreUi::Rect(top, "Balance", {1, 1}, {1, 0.5f}, {-28, -52}, {300, 56});
    StoreUi::Shape(balance->gameObject(), "hud:pill", {0.07f, 0.09f, 0.13f, 0.7f});
    StoreUi::Icon(balance->gameObject(), "Gem", "hud:gem", {0, 0.5f}, {34, 0}, 34, StoreUi::Gem);
    script->balance = StoreUi::Label(balance->gameObject(), "Text", "", {0, 0.5f}, {0, 0.5f}, {62, 0}, {220, 50}, 28,
                                     qe::TextAlign::MiddleLeft);

    // The choices: two tabs over their pages.
    auto* panel = StoreUi::Rect(top, "Choices", {1, 0.5f}, {1, 0.5f}, {-28, -34}, {kChoicePanelWidth, 560});
    StoreUi::Shape(panel->gameObject(), "hud:round", StoreUi::Panel, true);
    auto* p = panel->gameObject();
    // The two tabs sit 140 to either side of the panel's middle and are 266 wide, so each starts
    // 140 - 133 = 7 from the middle and a gap of 14 remains between them.
    script->styleButton = StoreUi::Button(p, "StyleTab", HudText::GetUpper("dressingRoom.driver", "Driver"),
                                          {0.5f, 1}, {0.5f, 0.5f}, {-140, -48}, {266, 64}, StoreUi::Blue, 26);
    script->headgearButton = StoreUi::Button(p, "HeadgearTab", HudText::GetUpper("dressingRoom.headgear", "Hats"),
                                             {0.5f, 1}, {0.5f, 0.5f}, {140, -48}, {266, 64}, StoreUi::Blue, 26);
    for (auto* tab : {script->styleButton.get(), script->headgearButton.get()}) {
        // The open tab is not clickable; it keeps its own colour.
        tab->colors.disabledColor = {1, 1, 1, 1};
    }
    // Each page scrolls up and down once it holds more looks than fit.
    auto page = [&](const char* name) {
        auto* view = StoreUi::Rect(p, std::string(name) + "View", {0.5f, 1}, {0.5f, 1}, {0, -88},
                                   {kChoicePanelWidth - 20, 462});
        view->gameObject()->AddComponent<qe::RectMask>();
        StoreUi::Shape(view->gameObject(), "", {0, 0, 0, 0}, true);  // drags between the cards scroll too
        auto* r = StoreUi::Rect(view->gameObject(), name, {0.5f, 1}, {0.5f, 1}, {0, -12}, {kChoicePanelWidth - 40, 444});
        // Three cards of 172 with two gaps of 14 take 544 of the page's 560. Two rows take 2 * 206
        // + 14 = 426 of its 444, so a third row needs scrolling. The column count is repeated as a
        // constant in SelectedTab, which links the cards for keys and pads; both must change
        // together.
        auto* grid = r->gameObject()->AddComponent<qe::GridLayoutGroup>();
        grid->cellSize = {172, 206};
        grid->spacing = {14, 14};
        grid->constraint = qe::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        grid->childAlignment = qe::TextAlign::UpperCenter;
        // The page grows with its rows while the masked view around it keeps its height; that
        // difference is the distance the ScrollRect can move.
        grid->fitToContents = true;
        auto* scroll = view->gameObject()->AddComponent<qe::ScrollRect>();
        scroll->content = r;
        scroll->horizontal = false;
        scroll->movementType = qe::ScrollRect::MovementType::Clamped;
        return r->gameObject();
    };
    script->driverStylesPanel = page("DriverStyles");
    script->headgearPanel = page("Headgear");
    // The listeners below capture Refs, not raw pointers, and test the room before they use it.
    qe::Ref<DressingRoom> self(script);
    qe::Ref<qe::GameObject> stylesPage = script->driverStylesPanel, hatsPage = script->headgearPanel;
    script->styleButton->onClick.AddListener([self, stylesPage] {
        if (!self) return;
        // SelectedTab comes first and moves the focus from the clicked tab to a card;
        // SetDriverStyleActive then makes that tab not clickable.
        self->SelectedTab(stylesPage.get());
        self->SetDriverStyleActive(true);
    });
    script->headgearButton->onClick.AddListener([self, hatsPage] {
        if (!self) return;
        self->SelectedTab(hatsPage.get());
        self->SetDriverStyleActive(false);
    });

    // Under the vehicle: the look's name and, while trying one on, its price.
    auto* stage = UiBuilder::Child(top, "Stage");
    // The stage is the area left of the choice panel. The panel's 600 and its margin of 28 come
    // off the full width, and the centre moves left by half of that, 314, so the whole cut falls
    // on the right side. The footer below uses the same sum to stay centred under the vehicle.
    UiBuilder::Place(stage, {0, 0}, {1, 1}, {-(kChoicePanelWidth + 28) * 0.5f, -40},
                     {-(kChoicePanelWidth + 28), -200});
    auto* footer = StoreUi::Rect(top, "Footer", {0, 0}, {0, 0}, {0, 36}, {600, 150});
    UiBuilder::Place(footer->gameObject(), {0, 0}, {1, 0}, {-(kChoicePanelWidth + 28) * 0.5f, 30},
                     {-(kChoicePanelWidth + 28), 150}, {0.5f, 0});
    script->lookName = StoreUi::Label(footer->gameObject(), "Name", "", {0.5f, 1}, {0.5f, 1}, {0, 0}, {520, 50}, 34,
                                      qe::TextAlign::MiddleCenter);
    script->buyButton = StoreUi::Button(footer->gameObject(), "Buy", "", {0.5f, 0}, {0.5f, 0}, {0, 8}, {300, 76},
                                        StoreUi::Green, 30);
    auto* buy = script->buyButton->gameObject();
    StoreUi::Label(buy, "Caption", HudText::GetUpper("dressingRoom.buy", "Buy"), {0, 0.5f}, {0, 0.5f}, {28, 0},
                   {140, 60}, 30, qe::TextAlign::MiddleLeft);
    StoreUi::Icon(buy, "Gem", "hud:gem", {1, 0.5f}, {-110, 0}, 34, StoreUi::Gem);
    script->buyPrice = StoreUi::Label(buy, "Price", "", {1, 0.5f}, {0, 0.5f}, {-88, 0}, {80, 60}, 30,
                                      qe::TextAlign::MiddleLeft);
    script->buyButton->onClick.AddListener([self] {
        if (self) self->BuyTriedOn();
    });
    // Hidden until ShowLook is given a look that is being tried on.
    buy->SetActive(false);
    back->onClick.AddListener([self] {
        if (self) self->Exit();
    });
    // LateUpdate measures this rectangle to place the camera, so moving the stage in the layout
    // also moves the vehicle on the screen.
    script->stage = stage->GetComponent<qe::RectTransform>();
    canvasGo->AddComponent<NavigationScript>();
}

// ---------------------------------------------------------------------------
// Prices and owned looks

std::set<std::string> DressingRoom::ReadOwnedLooks(const std::string& text) {
    std::set<std::string> out;
    // With exceptions turned off, broken text gives a discarded value, which is not an array and
    // so takes the same path as valid JSON of another type.
    auto owned = nlohmann::json::parse(text, nullptr, false);
    if (!owned.is_array()) {
        static std::string warned;
        if (warned != text)
            qe::Log::Warning("DressingRoom: the stored looks are unreadable; only free looks are owned");
        warned = text;
        return out;
    }
    // Entries that are not strings are passed over one by one, so a single odd entry does not cost
    // the player the rest of the list.
    for (auto& entry : owned)
        if (entry.is_string()) out.insert(entry.get<std::string>());
    return out;
}

// Flattens the two-level table into one map: {"style": {"abc": 50}} becomes "style/abc" -> 50.
// Groups that are not objects and prices that are not whole numbers, such as 2.5 or "50", are
// skipped, and a skipped look counts as free because PriceOf finds no entry for it.
std::map<std::string, int32_t> DressingRoom::ReadPrices(const std::string& text) {
    std::map<std::string, int32_t> out;
    auto prices = nlohmann::json::parse(text, nullptr, false);
    if (!prices.is_object()) {
        qe::Log::Error(std::string("DressingRoom: \"") + PricesPath + "\" is not a JSON object; every look is free");
        return out;
    }
    for (auto& [kind, group] : prices.items()) {
        if (!group.is_object()) continue;
        for (auto& [id, price] : group.items()) {
            if (!price.is_number_integer()) continue;
            int64_t value = price.get<int64_t>();
            // Prices are whole gems, at most what a 32-bit balance can hold.
            if (value > 0 && value <= INT32_MAX) out[kind + "/" + id] = static_cast<int32_t>(value);
        }
    }
    return out;
}

// 0 means free and also stands for a look the table does not know. The two cannot be confused with
// a stored price, since ReadPrices keeps only values above 0.
int32_t DressingRoom::PriceOf(const std::string& kind, const std::string& id) {
    const auto& prices = Prices();
    auto it = prices.find(kind + "/" + id);
    return it == prices.end() ? 0 : it->second;
}

// The cheap tests come first; the stored list is read and parsed again on each call that gets past
// them, so a look added by AddOwned counts at once.
bool DressingRoom::Owns(const std::string& kind, const std::string& id) {
    if (PriceOf(kind, id) == 0) return true;
    // The look worn now is owned (a daily reward may have given it).
    if ((kind == "style" && GameManager::driveStyle() == id) || (kind == "headgear" && GameManager::headgear() == id))
        return true;
    return OwnedLooks().count(kind + "/" + id) != 0;
}

// Adds one look to the stored list by reading it, inserting and writing the whole list back. A
// look already in it ends the call before anything is written.
void DressingRoom::AddOwned(const std::string& kind, const std::string& id) {
    std::set<std::string> owned = OwnedLooks();
    if (!owned.insert(kind + "/" + id).second) return;
    nlohmann::json list = nlohmann::json::array();
    for (auto& entry : owned) list.push_back(entry);
    qe::PlayerPrefs::SetString(OwnedLooksKey, list.dump());
    qe::PlayerPrefs::Save();
}

// ---------------------------------------------------------------------------
// First frame

void DressingRoom::Start() {
    // 1. The chosen looks.
    chosenStyle_ = GameManager::driveStyle();
    chosenHeadgear_ = GameManager::headgear();
    // 2.
    SetDriverStyleActive(true);
    // May be null, so each later use tests it, and Exit then loads the scene directly.
    sceneLoader = SceneLoader::Find();
    for (qe::GameObject* holder : {driverStylesPanel.get(), headgearPanel.get()})
        if (holder)
            while (holder->transform()->childCount() > 0)
                qe::DestroyImmediate(holder->transform()->GetChild(0)->gameObject());
    // Nothing chosen yet: the look the driver is made with, and no hat.
    if (chosenStyle_.empty() && driver) {
        const std::string prefix = "Meshes/Driver/";
        // Takes the folder name after the prefix, which is 14 characters long: for
        // "Meshes/Driver/abc/head" the next slash is at 17, and 17 - 14 = 3 characters give "abc".
        // Without a further slash the length becomes huge and substr takes all that is left.
        if (driver->head.rfind(prefix, 0) == 0) chosenStyle_ = driver->head.substr(prefix.size(), driver->head.find('/', prefix.size()) - prefix.size());
    }
    // An id whose hat cannot be loaded would match no card, so it falls back to the "no hat"
    // choice that BuildButtons puts first.
    if (chosenHeadgear_.empty() || !Headgear::Load(chosenHeadgear_)) chosenHeadgear_ = NoHeadgear;
    // The head is looked up before BuildButtons, because that puts the chosen hat on through
    // ApplyHat, which does nothing without a head. It is searched under the driver first and then
    // in the whole vehicle.
    if (driver) driverHead = driver->GetComponentInChildren<HeadCollisionScript>(true);
    if (!driverHead && preview) driverHead = preview->GetComponentInChildren<HeadCollisionScript>(true);
    // 3-4. A button per look.
    BuildButtons();
    if (driverStylesPanel) SelectedTab(driverStylesPanel.get());
    qe::Ref<DressingRoom> self(this);
    // The handle is kept so that OnDestroy can take the handler off again; until then a change of
    // the game state, such as spent gems, refreshes the shown balance.
    stateHandler_ = GameManager::OnStateChanged([self] {
        if (self) self->RefreshBalance();
    });
    // Keys and pads start on the first look that can be chosen (SelectedTab focused it).
    if (auto* events = qe::EventSystem::current()) {
        qe::GameObject* first = events->selectedGameObject();
        if (!first && backButton) first = backButton->gameObject();
        events->firstSelectedGameObject = first;
        events->SetSelectedGameObject(first);
    }
    // 5.
    if (sceneLoader) sceneLoader->Hide();
}

// Makes an empty card of the size the page's grid uses; the grid sets its place, so the position
// given here does not matter. Frame, tick and price tag start hidden and the texts empty. The
// names of the children are a contract with BuildButtons, which finds them by name.
qe::Button* DressingRoom::MakeChoice(qe::GameObject* parent, const std::string& name) {
    auto* b = StoreUi::Button(parent, name, "", {0, 1}, {0.5f, 0.5f}, {0, 0}, {172, 206}, StoreUi::Card, 24,
                              "hud:round");
    b->colors.disabledColor = {1, 1, 1, 1};  // the chosen look stays bright
    auto* go = b->gameObject();
    // The chosen look's frame: a wide accent ring behind the face, and a tick on top.
    auto* frame = UiBuilder::Child(go, "Frame");
    UiBuilder::Place(frame, {0, 0}, {1, 1}, {0, 0}, {14, 14});
    StoreUi::Shape(frame, "hud:round", StoreUi::Accent);
    frame->transform()->SetSiblingIndex(1);  // after the focus ring, before the face
    frame->SetActive(false);
    auto* image = StoreUi::Icon(go, "Image", "", {0.5f, 1}, {0, -78}, 120, StoreUi::White);
    (void)image;
    auto* check = StoreUi::Icon(go, "Check", "hud:circle", {1, 1}, {-20, -20}, 32, StoreUi::Accent);
    StoreUi::Label(check, "Mark", "\u2713", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {32, 32}, 22,
                   qe::TextAlign::MiddleCenter, StoreUi::Panel);
    check->SetActive(false);
    StoreUi::Label(go, "Name", "", {0.5f, 0}, {0.5f, 0}, {0, 40}, {160, 34}, 22, qe::TextAlign::MiddleCenter);
    auto* tag = StoreUi::Rect(go, "Price", {0.5f, 0}, {0.5f, 0.5f}, {0, 20}, {110, 34});
    StoreUi::Shape(tag->gameObject(), "hud:pill", {0, 0, 0, 0.45f});
    StoreUi::Icon(tag->gameObject(), "Gem", "hud:gem", {0, 0.5f}, {22, 0}, 24, StoreUi::Gem);
    StoreUi::Label(tag->gameObject(), "Text", "", {0, 0.5f}, {0, 0.5f}, {40, 0}, {64, 34}, 22,
                   qe::TextAlign::MiddleLeft);
    tag->gameObject()->SetActive(false);
    return b;
}

// Fills both pages, one card per look, and puts the chosen looks on the driver. It expects Start
// to have settled chosenStyle_, chosenHeadgear_ and driverHead before.
void DressingRoom::BuildButtons() {
    qe::Ref<DressingRoom> self(this);
    // Connects a card's parts to its choice component, for styles and hats alike. The results of
    // Find are used without a test, so a child renamed in MakeChoice must be renamed here as well.
    auto wire = [](auto* choice, qe::Button* b) {
        auto* go = b->gameObject();
        choice->button = b;
        choice->buttonName = go->transform()->Find("Name")->gameObject()->template GetComponent<qe::Text>();
        choice->image = go->transform()->Find("Image")->gameObject()->template GetComponent<qe::Image>();
        choice->frame = go->transform()->Find("Frame")->gameObject();
        choice->check = go->transform()->Find("Check")->gameObject();
        choice->priceTag = go->transform()->Find("Price")->gameObject();
        choice->priceText = go->transform()->Find("Price/Text")->gameObject()->template GetComponent<qe::Text>();
        qe::Ref<std::remove_pointer_t<decltype(choice)>> ref(choice);
        b->onClick.AddListener([ref] {
            if (ref) ref->OnClick();
        });
    };
    if (driverStylesPanel)
        for (auto& style : DriverStyle::LoadAll()) {
            qe::Button* b = MakeChoice(driverStylesPanel.get(), "Style-" + style->name());
            auto* choice = b->gameObject()->AddComponent<DriverStyleButton>();
            wire(choice, b);
            choice->SetUp(style);
            choice->SetPrice(PriceOf("style", style->name()), Owns("style", style->name()));
            if (style->name() == chosenStyle_) {
                // The starting look is marked and put on directly. The room's listener is added
                // only afterwards, so opening the room does not go through OnSelectedDriverStyle,
                // which would store the choice again.
                choice->Selected(true);
                selectedDriverStyleButton = choice;
                ApplyStyle(style.get());
            }
            choice->onSelected.AddListener([self](DriverStyleButton* button) {
                if (self) self->OnSelectedDriverStyle(button);
            });
        }
    // "No hat" comes first: a choice without an asset (a look without a hat asset wears none).
    std::vector<std::shared_ptr<Headgear>> hats = Headgear::LoadAll();
    auto bare = std::make_shared<Headgear>();
    // The path is made from NoHeadgear, the same id Start falls back to, so that a driver without
    // a hat finds this card as the chosen one.
    bare->contentPath = std::string(Headgear::Path) + NoHeadgear;
    hats.insert(hats.begin(), bare);
    if (headgearPanel)
        for (auto& hat : hats) {
            qe::Button* b = MakeChoice(headgearPanel.get(), "Headgear-" + hat->name());
            auto* choice = b->gameObject()->AddComponent<HeadgearButton>();
            wire(choice, b);
            choice->SetUp(hat);
            choice->SetPrice(PriceOf("headgear", hat->name()), Owns("headgear", hat->name()));
            if (hat->name() == chosenHeadgear_) {
                choice->Selected(true);
                selectedHeadgearButton = choice;
                ApplyHat(hat.get());
            }
            choice->onSelected.AddListener([self](HeadgearButton* button) {
                if (self) self->OnSelectHeadgear(button);
            });
        }
    // Nothing is tried on at the start; this hides the buy button and shows the name of the chosen
    // look.
    ShowLook("", "");
}

// ---------------------------------------------------------------------------
// Choosing

void DressingRoom::ApplyStyle(const DriverStyle* style) {
    if (driver && style) driver->SetStyle(style);
}

// A null hat is passed on, unlike a null style in ApplyStyle, because ShowLook uses it when no hat
// card is selected.
void DressingRoom::ApplyHat(const Headgear* hat) {
    if (driverHead) driverHead->SetHat(hat);
}

// Puts the clicked style on first, owned or not, since trying on needs the same picture. Only an
// owned style goes on to become the chosen one: the old card is unmarked, the new one marked, and
// the id handed to GameManager and saved.
void DressingRoom::OnSelectedDriverStyle(DriverStyleButton* button) {
    if (!button || !button->driverStyle) return;
    const std::string id = button->driverStyle->name();
    ApplyStyle(button->driverStyle.get());
    if (!Owns("style", id)) {
        // Tried on: shown, not kept until bought.
        ShowLook("style", id);
        return;
    }
    if (selectedDriverStyleButton && selectedDriverStyleButton.get() != button) selectedDriverStyleButton->Selected(false);
    button->Selected(true);
    // Must be set before the ShowLook at the end. If a style was being tried on, ShowLook puts
    // back the style of this button, which has to be the new one by then.
    selectedDriverStyleButton = button;
    chosenStyle_ = id;
    GameManager::SetDriveStyle(id);
    qe::PlayerPrefs::Save();
    // A hat tried on goes back to the chosen one.
    if (triedOnKind_ == "headgear" && selectedHeadgearButton) ApplyHat(selectedHeadgearButton->headgear.get());
    ShowLook("", "");
}

// The counterpart of OnSelectedDriverStyle for hats, with the same order of steps. An owned hat
// also ends the trying on of a style, and the driver returns to the chosen one.
void DressingRoom::OnSelectHeadgear(HeadgearButton* button) {
    if (!button || !button->headgear) return;
    const std::string id = button->headgear->name();
    ApplyHat(button->headgear.get());
    if (!Owns("headgear", id)) {
        ShowLook("headgear", id);
        return;
    }
    if (selectedHeadgearButton && selectedHeadgearButton.get() != button) selectedHeadgearButton->Selected(false);
    button->Selected(true);
    selectedHeadgearButton = button;
    chosenHeadgear_ = id;
    GameManager::SetHeadgear(id);
    qe::PlayerPrefs::Save();
    if (triedOnKind_ == "style" && selectedDriverStyleButton) ApplyStyle(selectedDriverStyleButton->driverStyle.get());
    ShowLook("", "");
}

// Makes kind and id the look being tried on, or ends trying on when kind is empty. Going from one
// kind to the other restores the first, so at most one look that is not owned is worn. Within the
// same kind nothing is restored, as the caller has already put the new look on.
void DressingRoom::ShowLook(const std::string& kind, const std::string& id, bool focusBuy) {
    // A look tried on before goes back to the chosen one.
    if (!triedOnKind_.empty() && triedOnKind_ != kind) {
        if (triedOnKind_ == "style" && selectedDriverStyleButton) ApplyStyle(selectedDriverStyleButton->driverStyle.get());
        if (triedOnKind_ == "headgear") ApplyHat(selectedHeadgearButton ? selectedHeadgearButton->headgear.get() : nullptr);
    }
    triedOnKind_ = kind;
    triedOnId_ = id;
    // Without a look tried on, the name of the chosen one on the open tab.
    bool hats = headgearButton && !headgearButton->interactable;
    // A look being tried on wins. Otherwise the open tab decides, recognised by its button not
    // being clickable, so with the hats open the name key is "headgear." plus the chosen hat's id.
    std::string shownKind = !kind.empty() ? kind : (hats ? "headgear" : "style");
    std::string shownId = !kind.empty() ? id : (hats ? chosenHeadgear_ : chosenStyle_);
    if (lookName) lookName->text = HudText::Get(shownKind + "." + shownId, shownId);
    if (buyButton) {
        buyButton->gameObject()->SetActive(!kind.empty());
        if (buyPrice) buyPrice->text = std::to_string(PriceOf(kind, id));
    }
    if (auto* events = qe::EventSystem::current())
        if (focusBuy && !kind.empty() && buyButton) events->SetSelectedGameObject(buyButton->gameObject());
}

// Buys the look being tried on and makes it the chosen one. The gems are spent in the callback
// handed to StoreScript::Try; when SpendGems refuses, the callback returns false before anything
// is marked as owned.
bool DressingRoom::BuyTriedOn() {
    if (triedOnKind_.empty()) return false;
    AudioManager::PlayClick();
    // Copies are needed because the callback clears triedOnKind_ and the selection that follows
    // resets both members through ShowLook.
    const std::string kind = triedOnKind_, id = triedOnId_;
    const int32_t price = PriceOf(kind, id);
    qe::Ref<DressingRoom> self(this);
    bool bought = false;
    StoreScript::Try(price, "", "", "look", [self, kind, id, price, &bought](std::optional<std::string>) {
        if (!GameManager::SpendGems(price, true)) return false;
        // Has to come before the card is selected: OnSelectedDriverStyle and OnSelectHeadgear ask
        // Owns, and without the stored entry they would only try the look on again.
        AddOwned(kind, id);
        bought = true;
        // The gems are spent and the look is stored by now, so the purchase counts as done even
        // when the room is gone.
        if (!self) return true;
        // Bought: it becomes the chosen look.
        self->triedOnKind_.clear();
        // Finds the bought look's card on its page by id, updates its price tag to owned and
        // selects it as a click would, which also saves the choice.
        auto pick = [&](qe::GameObject* page) {
            if (!page) return;
            for (int i = 0; i < page->transform()->childCount(); ++i) {
                qe::GameObject* go = page->transform()->GetChild(i)->gameObject();
                if (auto* b = go->GetComponent<DriverStyleButton>(); b && b->driverStyle && b->driverStyle->name() == id) {
                    b->SetPrice(price, true);
                    self->OnSelectedDriverStyle(b);
                }
                if (auto* b = go->GetComponent<HeadgearButton>(); b && b->headgear && b->headgear->name() == id) {
                    b->SetPrice(price, true);
                    self->OnSelectHeadgear(b);
                }
            }
        };
        pick(kind == "style" ? self->driverStylesPanel.get() : self->headgearPanel.get());
        return true;
    });
    return bought;
}

// Sets which tab is open; the open one is the one that cannot be clicked. Both flags must be set
// before ShowLook, which reads them to pick the name to show. The look being tried on is passed
// through unchanged, and with focusBuy off the focus does not jump to the buy button.
void DressingRoom::SetDriverStyleActive(bool setActiveDriverStyle) {
    if (styleButton) styleButton->interactable = !setActiveDriverStyle;
    if (headgearButton) headgearButton->interactable = setActiveDriverStyle;
    // The open tab is lit, the other one a plain button.
    for (qe::Button* tab : {styleButton.get(), headgearButton.get()})
        if (tab && tab->targetGraphic) tab->targetGraphic->color = tab->interactable ? StoreUi::Blue : StoreUi::Accent;
    ShowLook(triedOnKind_, triedOnId_, false);
}

// Brings a page to the front, hides the other one, links its cards for keys and pads and moves the
// focus to one of them. The cards must exist already, so Start calls it after BuildButtons. The
// tabs' own state is left to SetDriverStyleActive.
void DressingRoom::SelectedTab(qe::GameObject* tab) {
    AudioManager::PlayClick();
    if (!tab) return;
    // The page's scrolling view is what sits among the tabs' siblings.
    qe::Transform* front = tab->transform()->parent() && tab->transform()->parent()->gameObject()->GetComponent<qe::ScrollRect>()
                               ? tab->transform()->parent()
                               : tab->transform();
    front->SetAsLastSibling();
    // Only the page in front takes pointer, key and pad input.
    for (qe::GameObject* page : {driverStylesPanel.get(), headgearPanel.get()})
        if (page) {
            // Inside a scrolling view the view is switched, not the page, so that its drag area
            // goes away with it and cannot take drags meant for the other page.
            qe::Transform* view = page->transform()->parent();
            bool scrolls = view && view->gameObject()->GetComponent<qe::ScrollRect>();
            (scrolls ? view->gameObject() : page)->SetActive(page == tab);
        }
    // Keys and pads move through the cards row by row; up from the first row
    // goes to the other tab (the open one cannot be clicked and would be passed over).
    qe::Button* otherTab = tab == driverStylesPanel.get() ? headgearButton.get() : styleButton.get();
    std::vector<qe::Button*> cards;
    for (int i = 0; i < tab->transform()->childCount(); ++i)
        if (auto* b = tab->transform()->GetChild(i)->gameObject()->GetComponent<qe::Button>()) cards.push_back(b);
    const int columns = 3, n = static_cast<int>(cards.size());
    // With 7 cards the rows are 0-2, 3-5 and 6. Down from 1 goes to 4; down from 4 has no card 7
    // below it, but its row 1 lies above the last row 2, so it goes to the last card, 6. Down from
    // 6 leads nowhere. Left and right stay within the row.
    for (int i = 0; i < n; ++i) {
        qe::Button* b = cards[static_cast<size_t>(i)];
        b->navigation = qe::Selectable::NavigationMode::Explicit;
        b->selectOnUp = i >= columns ? cards[static_cast<size_t>(i - columns)] : otherTab;
        b->selectOnDown = i + columns < n ? cards[static_cast<size_t>(i + columns)]
                          : (i / columns < (n - 1) / columns ? cards[static_cast<size_t>(n - 1)] : nullptr);
        b->selectOnLeft = i % columns > 0 ? cards[static_cast<size_t>(i - 1)] : nullptr;
        b->selectOnRight = i % columns < columns - 1 && i + 1 < n ? cards[static_cast<size_t>(i + 1)] : nullptr;
    }
    if (auto* events = qe::EventSystem::current()) {
        qe::GameObject* focus = nullptr;
        if (tab == driverStylesPanel.get() && selectedDriverStyleButton) focus = selectedDriverStyleButton->gameObject();
        if (tab == headgearPanel.get() && selectedHeadgearButton) focus = selectedHeadgearButton->gameObject();
        // Without a chosen card on this page the first one is taken; an empty page leaves the
        // focus where it was.
        if (!focus && tab->transform()->childCount() > 0) focus = tab->transform()->GetChild(0)->gameObject();
        // A chosen (not clickable) card cannot hold the focus; its neighbour does.
        if (focus)
            if (auto* b = focus->GetComponent<qe::Button>(); b && !b->interactable)
                for (int i = 0; i < tab->transform()->childCount(); ++i)
                    if (auto* other = tab->transform()->GetChild(i)->gameObject()->GetComponent<qe::Button>();
                        other && other->interactable) {
                        focus = other->gameObject();
                        break;
                    }
        if (focus) events->SetSelectedGameObject(focus);
    }
}

// The menu target is set before the load starts, so it is in place when the "Main" scene comes up.
void DressingRoom::Exit() {
    AudioManager::PlayClick();
    GameManager::SetMenuTarget(GameManager::MenuTarget::World);
    if (sceneLoader) sceneLoader->LoadScene("Main");
    else qe::SceneManager::LoadScene("Main");
}

void DressingRoom::RefreshBalance() {
    if (balance) balance->text = std::to_string(GameManager::gems());
}

// The balance text is set in code, so it is written again after a change of language.
void DressingRoom::OnLanguageChanged() { RefreshBalance(); }

// Fits the camera to the stage each frame, so that a changed window or layout is followed without
// any event. It leaves the camera alone while the view or the stage has no size, which also keeps
// the divisions below away from zero.
void DressingRoom::LateUpdate() {
    // The vehicle stands in the middle of the free area left of the choices.
    if (!previewCamera || !preview) return;
    qe::RectTransform* rect = stage.get();
    glm::vec4 px = previewCamera->pixelRect();
    if (!rect || px.w <= 0) return;
    qe::Rect r = rect->screenRect();
    if (r.width() <= 0 || r.height() <= 0) return;
    const float carWidth = 3.0f, carHeight = 2.3f;
    // The orthographic size is half the view's height in world units. Each term makes the vehicle
    // fill 80 percent of the stage in one direction, and the larger one fits both. With a view
    // 1000 pixels high and a stage of 1000 by 500 the terms are 1.875 and 2.875; at 2.875 a pixel
    // is 0.00575 units, and 2.3 units take 400 of the 500 pixels.
    float size = std::max(carWidth / 0.8f * px.w / (2 * r.width()), carHeight / 0.8f * px.w / (2 * r.height()));
    previewCamera->orthographicSize = size;
    float unitsPerPixel = 2 * size / px.w;
    // The stage's centre as a pixel offset from the view's centre. The camera moves the opposite
    // way: a stage centred 300 pixels to the left puts the camera to the right of the vehicle,
    // which then appears on the left.
    glm::vec2 center = r.center() - glm::vec2(px.x + px.z * 0.5f, px.y + px.w * 0.5f);
    glm::vec3 car = preview->transform()->position() + glm::vec3(0, 0.75f, 0);
    previewCamera->transform()->SetPosition({car.x - center.x * unitsPerPixel, car.y - center.y * unitsPerPixel, -10});
}

// Registers for keys only when there is an event system and remembers it, so that OnDisable
// removes just what was added.
void DressingRoom::OnEnable() {
    LocalizedBehaviour::OnEnable();
    if (auto* events = qe::EventSystem::current()) {
        events->AddKeyHandler(this);
        keysRegistered_ = true;
    }
}

// Undoes OnEnable in reverse order, the base class last. The flag is cleared even when the event
// system is already gone, so the next OnEnable starts afresh.
void DressingRoom::OnDisable() {
    if (keysRegistered_)
        if (auto* events = qe::EventSystem::current()) events->RemoveKeyHandler(this);
    keysRegistered_ = false;
    LocalizedBehaviour::OnDisable();
}

// Leaves on the press only, or one keystroke would run Exit twice. The release is still reported
// as handled, so the whole keystroke belongs to this screen; other keys are passed on.
bool DressingRoom::OnKey(const std::string& key, bool down) {
    if (key != "escape" && key != "backspace") return false;
    if (down) Exit();
    return true;
}

// Takes off the handler that Start added, so GameManager does not keep it after the room is gone.
void DressingRoom::OnDestroy() {
    GameManager::RemoveStateChanged(stateHandler_);
    LocalizedBehaviour::OnDestroy();
}

}  // namespace qx
