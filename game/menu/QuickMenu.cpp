/*
 * Builds a compact start menu in code: a list of levels, a list of owned vehicles and a play
 * button. Start creates the view, then Refresh gathers the entries from GameManager and turns them
 * into buttons; a click on one stores its index and repaints the rows. Play turns the two indexes
 * back into a level and a vehicle, passes them to GameManager and has the SceneLoader load the
 * scene it gets back. Beside this, Update shows a frame on the button that holds the focus.
 */
#include "game/menu/QuickMenu.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/localization/Formatters.h"
#include "game/localization/Localization.h"
#include "game/ui/UiBuilder.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/SceneLoader.h"
#include "game/core/VehicleDescriptor.h"
#include "game/platform/SafeAreaRoot.h"

namespace qx {

QE_REGISTER_COMPONENT(QuickMenu);

namespace {

const glm::vec4 kPanel{0.10f, 0.16f, 0.26f, 0.86f};
const glm::vec4 kButton{0.20f, 0.30f, 0.46f, 1.0f};
const glm::vec4 kChosen{0.98f, 0.72f, 0.16f, 1.0f};

qe::RectTransform* Rect(qe::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                        glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    return UiBuilder::Place(go, anchorMin, anchorMax, position, size, pivot);
}

qe::GameObject* Child(qe::GameObject* parent, const std::string& name) { return UiBuilder::Child(parent, name); }

qe::Text* Label(qe::GameObject* parent, const std::string& name, const std::string& text, float size,
                qe::TextAlign align, bool bold = false) {
    auto* go = Child(parent, name);
    Rect(go, {0, 0}, {1, 1}, {0, 0}, {-24, 0});
    auto* label = UiBuilder::Label(go, text, size, align, bold);
    label->wrap = false;
    return label;
}

qe::Button* MakeButton(qe::GameObject* parent, const std::string& name, const std::string& text, float fontSize) {
    auto* go = Child(parent, name);
    auto* image = go->AddComponent<qe::Image>();
    image->color = kButton;
    auto* button = go->AddComponent<qe::Button>();
    button->targetGraphic = image;
    button->colors.highlightedColor = {1.15f, 1.15f, 1.15f, 1};
    button->colors.selectedColor = {1.2f, 1.2f, 1.2f, 1};
    // Has to stay the first child, because BuildView reaches the Play label with GetChild(0).
    Label(go, "Label", text, fontSize, qe::TextAlign::MiddleLeft);
    // A white frame around the button while it has the keyboard or pad focus.
    auto* focus = Child(go, "Focus");
    Rect(focus, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // One bar for each edge, 4 thick; the extra length of 8 carries it past both ends so that the
    // corners close.
    const struct {
        glm::vec2 anchorMin, anchorMax, size;
    } bars[] = {{{0, 1}, {1, 1}, {8, 4}}, {{0, 0}, {1, 0}, {8, 4}}, {{0, 0}, {0, 1}, {4, 8}}, {{1, 0}, {1, 1}, {4, 8}}};
    for (auto& bar : bars) {
        auto* b = Child(focus, "Bar");
        Rect(b, bar.anchorMin, bar.anchorMax, {0, 0}, bar.size);
        auto* image = b->AddComponent<qe::Image>();
        image->color = {1, 1, 1, 1};
        // The frame must not catch clicks meant for the button under it.
        image->raycastTarget = false;
    }
    focus->SetActive(false);
    return button;
}

// Without a score all three stars are hollow; Star1 and Star2 alone give two filled and one
// hollow.
std::string Stars(const std::optional<PlayerState::Score>& score) {
    std::string out;
    for (bool star : {score && score->Star1, score && score->Star2, score && score->Star3}) out += star ? "\u2605" : "\u2606";
    return out;
}

}  // namespace

void QuickMenu::Start() {
    // The view comes first because Refresh fills the two lists created there.
    BuildView();
    Refresh();
    // The handler captures this, so OnDestroy has to remove it through the stored id; otherwise a
    // later state change would call into a destroyed menu.
    stateHandler_ = GameManager::OnStateChanged([this] {
        if (balance_)
            if (auto* text = balance_->GetComponent<qe::Text>())
                text->text = Formatters::ToFormattedCoins(GameManager::coins()) + "  \u25C6 " +
                             std::to_string(GameManager::gems());
    });
    if (SceneLoader* loader = SceneLoader::Find()) loader->Hide();
}

void QuickMenu::OnDestroy() { GameManager::RemoveStateChanged(stateHandler_); }

void QuickMenu::Update() {
    auto* events = qe::EventSystem::current();
    qe::GameObject* focused = events ? events->selectedGameObject() : nullptr;
    // Finds each frame by its child name, so renaming "Focus" in MakeButton would stop it from
    // showing. SetActive is called only where the state differs from the focus.
    for (qe::Button* button : gameObject()->GetComponentsInChildren<qe::Button>())
        if (qe::Transform* frame = button->transform()->Find("Focus"))
            if (frame->gameObject()->activeSelf() != (button->gameObject() == focused))
                frame->gameObject()->SetActive(button->gameObject() == focused);
}

void QuickMenu::BuildView() {
    auto* canvasGo = Child(gameObject(), "Canvas");
    UiBuilder::ScreenCanvas(canvasGo);
    canvasGo->AddComponent<SafeAreaRoot>();  // the menu stays clear of screen cut-outs
    auto* sky = Child(canvasGo, "Backdrop");
    Rect(sky, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    sky->AddComponent<qe::Image>()->color = {0.36f, 0.62f, 0.90f, 1};
    auto* ground = Child(canvasGo, "Ground");
    Rect(ground, {0, 0}, {1, 0.22f}, {0, 0}, {0, 0});
    ground->AddComponent<qe::Image>()->color = {0.33f, 0.62f, 0.22f, 1};

    auto* title = Child(canvasGo, "Title");
    Rect(title, {0, 1}, {1, 1}, {0, -24}, {0, 90}, {0.5f, 1});
    Label(title, "Text", "QUARRIX", 64, qe::TextAlign::MiddleCenter, true)->outlineWidth = 2;
    auto* balance = Label(canvasGo, "Balance", "", 28, qe::TextAlign::MiddleRight, true);
    // Label stretched the text over the whole canvas; this second placement pins it to the top
    // right corner.
    Rect(balance->gameObject(), {1, 1}, {1, 1}, {-30, -30}, {420, 50}, {1, 1});
    balance_ = balance->gameObject();

    // Returns the inner list and not the panel, because Refresh deletes all children of what it is
    // given and the heading must survive that.
    auto panel = [&](const char* name, glm::vec2 aMin, glm::vec2 aMax, const std::string& heading) {
        auto* go = Child(canvasGo, name);
        Rect(go, aMin, aMax, {0, 0}, {0, 0});
        go->AddComponent<qe::Image>()->color = kPanel;
        auto* head = Child(go, "Heading");
        Rect(head, {0, 1}, {1, 1}, {0, -10}, {0, 50}, {0.5f, 1});
        Label(head, "Text", heading, 30, qe::TextAlign::MiddleCenter, true);
        auto* list = Child(go, "List");
        // Taking 90 off the height and shifting by -35 leaves 80 free at the top, clear of the
        // heading that ends at 60, and 10 at the bottom.
        Rect(list, {0, 0}, {1, 1}, {0, -35}, {-30, -90});
        auto* layout = list->AddComponent<qe::VerticalLayoutGroup>();
        layout->spacing = 8;
        layout->childForceExpandHeight = false;
        // The layout leaves row heights alone, so the 46 set in Refresh stands: nine rows with
        // gaps of 8 need 9 * 46 + 8 * 8 = 478.
        layout->childControlHeight = false;
        return list;
    };
    // Level choice on the left, vehicle and start on the right.
    levelList_ = panel("Levels", {0.04f, 0.2f}, {0.50f, 0.84f}, Localization::GetUppercasedText("quickmenu.level"));
    vehicleList_ = panel("Vehicles", {0.54f, 0.36f}, {0.96f, 0.84f}, Localization::GetUppercasedText("quickmenu.vehicle"));

    auto* play = MakeButton(canvasGo, "Play", Localization::GetUppercasedText("quickmenu.play"), 44);
    Rect(play->gameObject(), {0.54f, 0.2f}, {0.96f, 0.32f}, {0, 0}, {0, 0});
    play->gameObject()->GetComponent<qe::Image>()->color = {0.15f, 0.68f, 0.30f, 1};
    // MakeButton aligns its text to the left for the list rows, so the Play label is centred
    // afterwards.
    if (auto* label = play->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<qe::Text>()) {
        label->alignment = qe::TextAlign::MiddleCenter;
        label->font = "DejaVuSans-Bold";
    }
    play->onClick.AddListener([this] { Play(); });
    if (auto* events = qe::EventSystem::current()) events->firstSelectedGameObject = play->gameObject();
}

void QuickMenu::Refresh() {
    levels.clear();
    vehicles.clear();
    auto scores = GameManager::bestScores();
    // A level is offered only if the best scores hold an entry for it; the order is that of the
    // settings.
    for (auto& level : GameManager::settings()->levels)
        if (level && scores.count(level->identifier)) levels.push_back(level);
    for (const std::string& id : GameManager::unlockedVehicles()) {
        auto descriptor = VehicleDescriptor::Load(id);
        // The descriptor may fail to load or its template may match no vehicle. Such an entry is
        // logged and left out, so each one kept has a component for Play to pass on.
        qe::Component* car = descriptor ? GameManagerImpl::FindVehicle(descriptor->vehicleTemplate.get()) : nullptr;
        if (car) vehicles.push_back({id, car});
        else qe::Log::Warning("QuickMenu: the owned vehicle \"" + id + "\" has no vehicle template");
    }
    // Start from the next level and the last driven vehicle.
    selectedLevel = 0;
    // If the next level is not among those offered, the selection stays at 0; the last driven
    // vehicle below works the same way.
    auto next = GameManager::nextLevel();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == next) selectedLevel = static_cast<int>(i);
    selectedVehicle = 0;
    std::string last = qe::PlayerPrefs::GetString(PlayerPrefsKeys::LastVehicle);
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].identifier == last) selectedVehicle = static_cast<int>(i);

    // The two lists as buttons.
    auto fill = [&](qe::GameObject* list, size_t count, auto text, auto choose) {
        // Old buttons go first: Highlight pairs child i with item i, so leftovers would shift the
        // marks.
        if (!list) return;
        while (list->transform()->childCount() > 0) qe::DestroyImmediate(list->transform()->GetChild(0)->gameObject());
        for (size_t i = 0; i < count; ++i) {
            auto* button = MakeButton(list, "Item" + std::to_string(i), text(i), 24);
            Rect(button->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 46});
            // The listener takes copies of the index and of the method pointer, since it runs long
            // after this loop has ended.
            int index = static_cast<int>(i);
            button->onClick.AddListener([this, index, choose] { (this->*choose)(index); });
        }
    };
    // At most nine rows are made, taken from the front, so a button's index is also its index in
    // levels.
    fill(levelList_.get(), std::min<size_t>(levels.size(), 9), [&](size_t i) {
        const auto& level = levels[i];
        std::string world = level->world ? level->world->label : std::string();
        auto score = GameManager::GetBestScore(level->identifier);
        // The distance is added only when it is above 0, so an undriven level shows just its stars
        // and name.
        std::string best = score && score->Distance > 0 ? "   " + Formatters::ToFormattedDistance(score->Distance) : "";
        // World label "2" and level label "5" read as 2-5; without a world label only 5 remains.
        return Stars(score) + "  " + world + (world.empty() ? "" : "-") + level->label + best;
    }, &QuickMenu::SelectLevel);
    fill(vehicleList_.get(), vehicles.size(), [&](size_t i) { return vehicles[i].identifier; }, &QuickMenu::SelectVehicle);
    Highlight();
}

// Repaints and does not rebuild: calling Refresh here would destroy the button whose click is
// still being handled.
void QuickMenu::SelectLevel(int index) {
    selectedLevel = index;
    Highlight();
}

void QuickMenu::SelectVehicle(int index) {
    selectedVehicle = index;
    Highlight();
}

void QuickMenu::Highlight() {
    auto mark = [](qe::GameObject* list, int chosen) {
        if (!list) return;
        // Paints each row again, so the earlier choice loses its colour without being remembered.
        // An index outside the list marks no row.
        for (int i = 0; i < list->transform()->childCount(); ++i)
            if (auto* image = list->transform()->GetChild(i)->gameObject()->GetComponent<qe::Image>())
                image->color = i == chosen ? kChosen : kButton;
    };
    mark(levelList_.get(), selectedLevel);
    mark(vehicleList_.get(), selectedVehicle);
}

bool QuickMenu::Play() {
    // Besides leaving nothing to start, an empty list would make the remainder below divide by
    // zero.
    if (levels.empty() || vehicles.empty()) return false;
    SceneLoader* loader = SceneLoader::Find();
    // Checked before anything is selected, so a refused press leaves GameManager as it was.
    if (!loader || loader->locked) return false;
    // The Select methods store an index unchecked; the remainder brings it back into the list, so
    // with 3 levels index 4 becomes 1.
    GameManager::SelectLevel(levels[static_cast<size_t>(selectedLevel) % levels.size()]);
    GameManager::SelectVehicle(vehicles[static_cast<size_t>(selectedVehicle) % vehicles.size()].component);
    // Runs last, so both choices are already in place when StartGame returns the scene to load.
    loader->LoadScene(GameManager::StartGame());
    return true;
}

}  // namespace qx
