/*
 * Builds the main menu in code. Build creates the camera, two canvases and the MenuScript first,
 * because the builder functions write the objects they make into its fields and capture it in
 * click listeners. A click then runs from the button through a listener, which holds a Ref and
 * tests it, to a method of MenuScript or of the script on that panel. The order of calls matters:
 * the garage rows take the purchase alert and the converter, and the tutorials attach to buttons
 * that earlier builders stored. The dialogs and the car and garage panels start inactive; the
 * world list is left active.
 */
#include "game/menu/MainMenuScene.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/VehicleDescriptor.h"
#include "game/core/World.h"
#include "game/hud/HudText.h"
#include "game/menu/ConverterScript.h"
#include "game/menu/KeyboardButtonScript.h"
#include "game/menu/LevelButton.h"
#include "game/menu/MenuBackdrop.h"
#include "game/menu/MenuScript.h"
#include "game/menu/NavigationScript.h"
#include "game/menu/PageControl.h"
#include "game/menu/PageIndicator.h"
#include "game/menu/PagedScrollRect.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/UpgradeScript.h"
#include "game/menu/VehicleButtonScript.h"
#include "game/menu/WorldHeader.h"
#include "game/menu/WorldsScrollView.h"
#include "game/platform/SafeAreaRoot.h"
#include "game/tutorial/InstructorOverlay.h"
#include "game/tutorial/TutorialStep.h"
#include "game/tutorial/UpgradeTutorial.h"
#include "game/ui/ActivityIndicator.h"
#include "game/ui/AvatarImage.h"
#include "game/ui/ModalNestedPanel.h"
#include "game/ui/Badge.h"
#include "game/ui/CloseButtonTimer.h"
#include "game/ui/MenuUi.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/PanelTransition.h"
#include "game/ui/PriceTag.h"
#include "game/vehicles/CarScript.h"

namespace qx {
namespace {

using glm::vec2;
using glm::vec4;
using U = MenuUi;

std::string T(const std::string& key, const std::string& fallback) { return HudText::Get(key, fallback); }
std::string TU(const std::string& key, const std::string& fallback) { return HudText::GetUpper(key, fallback); }

// Wraps a menu action as a click listener. The listener keeps a Ref and tests it at the click, so
// an action may use its MenuScript pointer without a null check, and a click that finds the Ref
// empty does nothing.
void OnClick(qe::Button* button, std::function<void(MenuScript*)> action, MenuScript* menu) {
    qe::Ref<MenuScript> self(menu);
    button->onClick.AddListener([self, action] {
        if (self) action(self.get());
    });
}

// Back on a panel: the button at the top left that Escape and the pad's B press.
qe::Button* BackButton(qe::GameObject* panel) {
    // No click listener is attached here: the caller adds the action. KeyboardButtonScript presses
    // this same button, so Escape and a click both end in that listener and need no second path.
    auto* back = U::Button(panel, "Back", "", {0, 1}, {0, 1}, {24, -20}, {76, 76}, U::Panel, 20, "hud:circle");
    auto* arrow = U::Icon(back->gameObject(), "Icon", "hud:arrow", {0.5f, 0.5f}, {0, 0}, 40, U::White);
    arrow->transform()->SetLocalEulerAngles({0, 0, 180});
    auto* keys = back->gameObject()->AddComponent<KeyboardButtonScript>();
    keys->keys = {"escape"};
    // The default of true would make this listener use up keys it has no binding for, and the
    // arrow keys and return would not get past it to the menu's navigation.
    keys->consumeAllKeys = false;
    return back;
}

// A lock drawn from the HUD's shapes.
qe::GameObject* Lock(qe::GameObject* parent, vec2 pos, float size) {
    // The parts are fractions of size, so the lock scales as one. At size 38 the shackle is 23.6
    // units wide and centred 6.8 above the middle, and the body is 29.6 by 21.3 units, centred 6.1
    // below it, so the two overlap.
    auto* lock = U::Rect(parent, "Lock", {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {size, size})->gameObject();
    U::Icon(lock, "Shackle", "hud:ring", {0.5f, 0.5f}, {0, size * 0.18f}, size * 0.62f, U::Muted);
    auto* body = U::Rect(lock, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -size * 0.16f}, {size * 0.78f, size * 0.56f});
    U::Shape(body->gameObject(), "hud:round", U::Muted);
    U::Icon(body->gameObject(), "Hole", "hud:circle", {0.5f, 0.5f}, {0, 0}, size * 0.16f, {0.12f, 0.14f, 0.2f, 1});
    return lock;
}

// Makes a pill with an icon and a number, and hands the text back through `text`, which is written
// without a test and must not be null. The layout follows the height: for 200 by 56 the icon is
// 39.2 wide around x 30.8, and the text starts at 58.8 and is 132.8 wide, ending 8.4 short of the
// right edge. Coin amounts are gold, other shapes get white.
qe::GameObject* CoinTag(qe::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                        const std::string& shape, vec4 iconColor, qe::Text** text, float fontSize = 28) {
    auto* tag = U::Panel_(parent, name, anchor, {0.5f, 0.5f}, pos, size, {0, 0, 0, 0.35f}, "hud:pill");
    // The pill ignores the pointer, so on a level tile or on the Buy button a press goes to the
    // button itself.
    tag->GetComponent<qe::Image>()->raycastTarget = false;
    U::Icon(tag, "Icon", shape, {0, 0.5f}, {size.y * 0.55f, 0}, size.y * 0.7f, iconColor);
    *text = U::Label(tag, "Text", "", {0, 0.5f}, {0, 0.5f}, {size.y * 1.05f, 0}, {size.x - size.y * 1.2f, size.y}, fontSize,
                     qe::TextAlign::MiddleLeft, shape == "hud:coin" ? U::Gold : U::White);
    return tag;
}

// ---------------------------------------------------------------------------

void BuildTopBar(qe::GameObject* canvas, MenuScript* menu) {
    auto* bar = U::Stretch(canvas, "TopBar")->gameObject();
    // Counters, top centre-right.
    qe::Text* coins = nullptr;
    qe::Text* gems = nullptr;
    auto* coinTag = CoinTag(bar, "Coins", {1, 1}, {-520, -50}, {200, 56}, "hud:coin", U::Gold, &coins, 28);
    coinTag->GetComponent<qe::Image>()->color = U::Panel;
    auto* gemTag = CoinTag(bar, "Gems", {1, 1}, {-330, -50}, {160, 56}, "hud:gem", U::GemBlue, &gems, 28);
    gemTag->GetComponent<qe::Image>()->color = U::Panel;
    menu->coinsText = coins;
    menu->gemsText = gems;
    menu->gems = gemTag;
    auto* plus = U::Button(gemTag, "Plus", "+", {1, 0.5f}, {0.5f, 0.5f}, {-4, 0}, {40, 40}, U::Green, 28, "hud:circle");
    OnClick(plus, [](MenuScript* m) { m->ShowStore(); }, menu);

    // Store, rewards, coin doubler and quit, along the right edge.
    struct Item {
        const char* name;
        const char* key;
        const char* fallback;
        const char* icon;
        vec4 color;
        void (MenuScript::*action)();
    };
    const Item items[] = {
        {"Store", "menu.store", "Store", "hud:gem", U::Blue, &MenuScript::ShowStore},
        {"Rewards", "menu.rewards", "Rewards", "hud:star", U::Accent, nullptr},
        {"CoinDoubler", "menu.coinDoubler", "2x coins", "hud:coin", U::Green, &MenuScript::ShowCoinDoublerPanel},
    };
    // The column steps down 76 units at a time, a 62-unit button and a gap of 14: the rows land at
    // -130, -206 and -282, and y is left at -358 for the friends button below the loop.
    float y = -130;
    for (const Item& item : items) {
        auto* b = U::Button(bar, item.name, "", {1, 1}, {1, 0.5f}, {-20, y}, {206, 62}, item.color, 20);
        // icon is a const char*, so one side is made a std::string to compare the characters and
        // not the pointers.
        U::Icon(b->gameObject(), "Icon", item.icon, {0, 0.5f}, {32, 0}, 34, item.icon == std::string("hud:coin") ? U::Gold : U::White);
        U::FitLabel(b->gameObject(), "Label", TU(item.key, item.fallback), {0, 0.5f}, {0, 0.5f}, {54, 0}, {144, 50}, 20,
                    qe::TextAlign::MiddleLeft);
        // Copied out because the listener outlives this function, while item refers to an element
        // of the local array; capturing item by reference would leave it dangling.
        auto action = item.action;
        // The reward panels open without a sound at start-up; their button clicks.
        OnClick(b, [action](MenuScript* m) {
            if (action) {
                (m->*action)();
                return;
            }
            AudioManager::PlayClick();
            m->ShowRewards();
        }, menu);
        if (std::string(item.name) == "Store") {
            menu->storeButton = b;
            auto* mark = U::Icon(b->gameObject(), "FreeGift", "hud:circle", {1, 1}, {-6, -6}, 22, U::Red);
            mark->SetActive(false);
            menu->storeButtonFreeGiftNotification = mark;
        }
        y -= 76;
    }
    auto* friends = U::Button(bar, "Friends", "", {1, 1}, {1, 0.5f}, {-20, y}, {206, 62}, U::Blue, 20);
    U::FitLabel(friends->gameObject(), "Label", TU("menu.friends", "Friends"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                {160, 50}, 20, qe::TextAlign::MiddleCenter);
    auto* badgeGo = U::Icon(friends->gameObject(), "Badge", "hud:circle", {1, 1}, {-8, -8}, 30, U::Red);
    auto* badge = badgeGo->AddComponent<Badge>();
    badge->txt = U::Label(badgeGo, "Text", "!", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30}, 18, qe::TextAlign::MiddleCenter);
    menu->friendsButton = friends;
    menu->friendsButtonBadge = badge;
    // Hidden from the start. As the last button of the column it leaves no hole between the others
    // while it is off.
    friends->gameObject()->SetActive(false);

    auto* quit = U::Button(bar, "Quit", "", {1, 1}, {1, 1}, {-24, -20}, {64, 64}, U::Panel, 20, "hud:circle");
    U::Label(quit->gameObject(), "X", "\u2715", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}, 28, qe::TextAlign::MiddleCenter);
    OnClick(quit, [](MenuScript* m) { m->ShowQuitPanel(); }, menu);
}

// One world's page: caption, level buttons in rows of four.
void BuildWorldPage(qe::GameObject* content, int index, const std::shared_ptr<World>& world,
                    const std::vector<std::shared_ptr<Level>>& levels, MenuScript* menu) {
    // Pages take the list's height (less on wide screens), 700 units apart.
    auto* pageRect = U::Rect(content, "Page " + world->identifier, {0, 0.5f}, {0.5f, 0.5f},
                             {WorldsScrollView::PageWidth * static_cast<float>(index), 0}, {660, -12});
    // U::Rect sets one anchor point; spreading the anchors over the parent's full height turns the
    // size's -12 into a margin, so the page is 12 units shorter than the list. The width stays a
    // plain 660, because both anchors keep the same x.
    pageRect->anchorMin = {0, 0};
    pageRect->anchorMax = {0, 1};
    auto* page = pageRect->gameObject();
    U::Shape(page, "hud:round", {0.07f, 0.09f, 0.13f, 0.55f});
    auto* header = page->AddComponent<WorldHeader>();
    header->world = world;
    auto* caption = U::FitLabel(page, "Caption", "", {0.5f, 1}, {0.5f, 1}, {0, -18}, {600, 64}, 48,
                                qe::TextAlign::MiddleCenter, U::White);
    caption->outlineWidth = 2;
    caption->outlineColor = {0.1f, 0.12f, 0.2f, 1};
    header->captionText = caption;
    auto* grid = U::Rect(page, "Levels", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -26}, {620, 340})->gameObject();
    header->levels = grid;
    const int columns = 4;
    const vec2 size{132, 140};
    for (size_t i = 0; i < levels.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // Centres the four columns: 1.5 is the middle of the column numbers 0 to 3, and it has to
        // change together with columns. Index 5 is column 1, row 1, and lands at (-75, -82). Two
        // rows, eight levels, fill the 340-unit grid; a third row would be centred at -246, below
        // the grid's lower edge at -170.
        vec2 pos{(static_cast<float>(col) - 1.5f) * 150.0f, 82.0f - static_cast<float>(row) * 164.0f};
        auto* b = U::Button(grid, "Level " + levels[i]->identifier, "", {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, U::Card, 20,
                            "hud:round");
        auto* go = b->gameObject();
        auto* lb = go->AddComponent<LevelButton>();
        lb->button = b;
        lb->level = levels[i];
        // LevelButton takes the colours of these images as its normal look when it starts, and
        // greys them while the level is locked. The tile and its face are in the list, so their
        // colours must be set before then; the stars and icons are not greyed through it.
        lb->imageMaterial.emplace_back(go->GetComponent<qe::Image>());
        auto* face = U::Rect(go, "Face", {0.5f, 1}, {0.5f, 1}, {0, -8}, {116, 74});
        U::Shape(face->gameObject(), "hud:round", index % 2 == 0 ? vec4(0.27f, 0.6f, 0.3f, 1) : vec4(0.3f, 0.5f, 0.75f, 1));
        lb->imageMaterial.emplace_back(face->gameObject()->GetComponent<qe::Image>());
        lb->label = U::Label(face->gameObject(), "Label", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 70}, 44,
                             qe::TextAlign::MiddleCenter);
        auto* stars = U::Rect(go, "Stars", {0.5f, 0}, {0.5f, 0.5f}, {0, 30}, {120, 36})->gameObject();
        lb->stars = stars;
        for (int s = 0; s < 3; ++s) {
            // The stars sit at -36, 0 and 36. The dark star in each place is not handed to
            // LevelButton, so it stays as the mark of an unearned star while the gold one is
            // switched on or off.
            float x = (static_cast<float>(s) - 1) * 36;
            U::Icon(stars, "Empty" + std::to_string(s), "hud:star", {0.5f, 0.5f}, {x, 0}, 32, {0, 0, 0, 0.45f});
            auto* star = U::Icon(stars, "Star" + std::to_string(s + 1), "hud:star", {0.5f, 0.5f}, {x, 0}, 32, U::Gold);
            (s == 0 ? lb->star1 : s == 1 ? lb->star2 : lb->star3) = star;
        }
        // The lock lies 40 below the middle of a tile 140 high, the same height as the stars and
        // the gem price, which are 30 above its lower edge. The three can share the place because
        // LevelButton::Refresh shows at most one of them.
        lb->lockIcon = Lock(go, {0, -40}, 38);
        qe::Text* price = nullptr;
        lb->jamsPriceTag = CoinTag(go, "GemPrice", {0.5f, 0}, {0, 30}, {96, 34}, "hud:gem", U::GemBlue, &price, 20);
        lb->jamsPriceText = price;
        auto* wings = U::Icon(go, "Wings", "hud:flag", {1, 1}, {-12, -12}, 34, U::Gold);
        lb->wings = wings;
        auto* badge = U::Icon(go, "Badge", "hud:circle", {0, 1}, {8, -8}, 28, U::Red);
        U::Label(badge, "Mark", "!", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {28, 28}, 18, qe::TextAlign::MiddleCenter);
        lb->badge = badge;
        auto* arrow = U::Icon(go, "Arrow", "hud:arrow", {0.5f, 1}, {0, 22}, 40, U::Gold);
        arrow->transform()->SetLocalEulerAngles({0, 0, -90});
        lb->arrow = arrow;
        auto* under = U::Label(go, "UnderConstruction", "\u2026", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, 30,
                               qe::TextAlign::MiddleCenter, U::Muted);
        lb->underConstruction = under->gameObject();
        qe::Ref<MenuScript> self(menu);
        // A press takes two steps: the button calls LevelButton::Select, which raises onSelect
        // with the tile's level, and this listener passes it to the menu. The tile itself needs no
        // knowledge of MenuScript.
        lb->onSelect.AddListener([self](std::shared_ptr<Level> level) {
            if (self) self->SelectLevel(level, true);
        });
        qe::Ref<LevelButton> ref(lb);
        b->onClick.AddListener([ref] {
            if (ref) ref->Select();
        });
    }
}

void BuildWorldPanel(qe::GameObject* canvas, MenuScript* menu, qe::Camera* camera) {
    auto* panel = U::Stretch(canvas, "WorldPanel")->gameObject();
    menu->worldPanel = panel;
    auto* logo = U::Label(panel, "Logo", "QUARRIX", {0, 1}, {0, 1}, {32, -18}, {420, 80}, 64,
                          qe::TextAlign::MiddleLeft, U::Gold);
    logo->outlineWidth = 3;
    logo->outlineColor = {0.35f, 0.16f, 0.02f, 1};
    logo->shadowOffset = {0, -4};

    // The player: avatar and name; it leads to the dressing room.
    auto* profile = U::Button(panel, "Profile", "", {0, 1}, {0, 0.5f}, {384, -50}, {250, 60}, U::Panel, 20);
    auto* face = U::Icon(profile->gameObject(), "AvatarFrame", "hud:circle", {0, 0.5f}, {32, 0}, 50, U::Blue);
    auto* picture = U::Rect(face, "Avatar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* avatar = picture->gameObject()->AddComponent<AvatarImage>();
    avatar->image = picture->gameObject()->AddComponent<qe::Image>();
    avatar->image->raycastTarget = false;
    menu->avatarImage = avatar;
    menu->nickText = U::FitLabel(profile->gameObject(), "Nick", "", {0, 0.5f}, {0, 0.5f}, {64, 0}, {174, 46}, 24,
                                 qe::TextAlign::MiddleLeft);
    OnClick(profile, [](MenuScript* m) { m->OpenDressingRoom(); }, menu);

    auto* worlds = U::Stretch(panel, "Worlds");
    // The margins clear the neighbours: 86 at the bottom for the dots, which reach up to 71, and
    // the dressing room button, which reaches 78; 236 on the right for the top bar's column, 206
    // wide and 20 from the edge; 100 at the top for the logo, which ends at 98.
    worlds->SetOffsetMin({0, 86});
    worlds->SetOffsetMax({-236, -100});
    worlds->gameObject()->AddComponent<qe::RectMask>();
    auto* hit = worlds->gameObject()->AddComponent<qe::Image>();
    // Invisible, yet an Image still takes pointer hits, so a drag can begin on the space between
    // the pages as well as on a tile.
    hit->color = {0, 0, 0, 0};
    auto* content = U::Rect(worlds->gameObject(), "Content", {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0});
    // A zero-width strip on the list's centre line, stretched to its height. Page i is placed
    // PageWidth * i to the right of the strip's origin, so page 2 is centred once the strip has
    // moved two page widths to the left.
    content->anchorMin = {0.5f, 0};
    content->anchorMax = {0.5f, 1};
    auto* scroll = worlds->gameObject()->AddComponent<qe::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    // The strip is zero units wide, so limits worked out from the content's size would hold it in
    // place; Unrestricted lets it move.
    scroll->movementType = qe::ScrollRect::MovementType::Unrestricted;
    scroll->followSelection = false;
    auto* paged = worlds->gameObject()->AddComponent<PagedScrollRect>();
    paged->scrollRect = scroll;
    auto* view = worlds->gameObject()->AddComponent<WorldsScrollView>();
    view->worldsGroup = content->gameObject();
    view->cameraTransform = camera ? camera->transform() : nullptr;
    menu->worldsScrollView = view;

    // Worlds in play order, each with its levels.
    std::vector<std::shared_ptr<World>> order;
    std::map<std::string, std::vector<std::shared_ptr<Level>>> levels;
    if (auto settings = GameManager::settings())
        for (const auto& level : settings->levels) {
            // A level without a world has no page to go on and is left out. Without settings the
            // loop is skipped and no page is built.
            if (!level || !level->world) continue;
            const std::string& id = level->world->identifier;
            // Tested before levels[id] creates the entry, so a world enters order once, at its
            // first level. Levels listed as A1, B1, A2 give the pages A and B, and page A holds A1
            // and A2. Worlds are matched by identifier, not by pointer.
            if (!levels.count(id)) order.push_back(level->world);
            levels[id].push_back(level);
        }
    for (size_t i = 0; i < order.size(); ++i)
        BuildWorldPage(content->gameObject(), static_cast<int>(i), order[i], levels[order[i]->identifier], menu);

    auto* dots = U::Rect(panel, "Dots", {0.5f, 0}, {0.5f, 0.5f}, {-110, 56}, {400, 30})->gameObject();
    auto* control = dots->AddComponent<PageControl>();
    auto* dotTemplate = U::Rect(dots, "Dot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 18})->gameObject();
    auto* indicator = dotTemplate->AddComponent<PageIndicator>();
    indicator->dot = U::Shape(dotTemplate, "hud:circle", {1, 1, 1, 0.45f});
    auto* dotBadge = U::Icon(dotTemplate, "Badge", "hud:circle", {1, 1}, {0, 0}, 10, U::Red);
    dotBadge->SetActive(false);
    indicator->badge = dotBadge;
    // Kept inactive: it is the pattern handed to PageControl, not a dot for a page. Its badge is
    // hidden too, so a copy begins unmarked.
    dotTemplate->SetActive(false);
    control->indicatorTemplate = dotTemplate;
    view->pageControl = control;

    // The dressing room sits with the world list.
    auto* dress = U::Button(panel, "DressingRoom", "", {0, 0}, {0, 0}, {24, 20}, {230, 58}, U::Panel, 20);
    U::Icon(dress->gameObject(), "Icon", "hud:circle", {0, 0.5f}, {30, 0}, 30, U::Accent);
    U::FitLabel(dress->gameObject(), "Label", TU("menu.dressingRoom", "Driver"), {0, 0.5f}, {0, 0.5f}, {54, 0},
                {164, 48}, 20, qe::TextAlign::MiddleLeft);
    OnClick(dress, [](MenuScript* m) { m->OpenDressingRoom(); }, menu);
}

void BuildLevelSummary(qe::GameObject* canvas, MenuScript* menu) {
    auto* panel = U::Stretch(canvas, "LevelSummaryPanel")->gameObject();
    U::Dimmer(panel, "Dim");
    auto* card = U::Panel_(panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 400}, U::Card);
    card->AddComponent<PanelTransition>();
    menu->summaryTitle = U::FitLabel(card, "Title", "", {0.5f, 1}, {0.5f, 1}, {0, -28}, {460, 56}, 40,
                                     qe::TextAlign::MiddleCenter);
    auto* stars = U::Rect(card, "Stars", {0.5f, 1}, {0.5f, 1}, {0, -96}, {300, 80})->gameObject();
    for (int s = 0; s < 3; ++s) {
        float x = (static_cast<float>(s) - 1) * 90;
        // The middle star is larger and higher: 80 units at +6 against 66 at -4 for its
        // neighbours. The dark and the gold star use the same numbers and must keep doing so to
        // cover each other.
        float size = s == 1 ? 80.0f : 66.0f;
        U::Icon(stars, "Empty", "hud:star", {0.5f, 0.5f}, {x, s == 1 ? 6.0f : -4.0f}, size, {0, 0, 0, 0.45f});
        menu->summaryStars.emplace_back(
            U::Icon(stars, "Star" + std::to_string(s + 1), "hud:star", {0.5f, 0.5f}, {x, s == 1 ? 6.0f : -4.0f}, size, U::Gold));
    }
    U::Icon(card, "DistanceIcon", "hud:flag", {0.5f, 1}, {-150, -220}, 30, U::White);
    menu->summaryDistance = U::FitLabel(card, "Distance", "", {0.5f, 1}, {0, 0.5f}, {-126, -220}, {180, 40}, 28,
                                        qe::TextAlign::MiddleLeft);
    U::Icon(card, "TimeIcon", "hud:clock", {0.5f, 1}, {80, -220}, 28, U::Muted);
    menu->summaryTime = U::Label(card, "Time", "", {0.5f, 1}, {0, 0.5f}, {102, -220}, {140, 40}, 28,
                                 qe::TextAlign::MiddleLeft, U::Muted);
    auto* play = U::Button(card, "Play", TU("menu.play", "Play"), {0.5f, 0}, {0.5f, 0}, {0, 34}, {300, 76}, U::Green, 34);
    OnClick(play, [](MenuScript* m) { m->ConfirmLevel(true); }, menu);
    menu->summaryFocus = play->gameObject();
    auto* close = U::Button(card, "Close", "", {1, 1}, {0.5f, 0.5f}, {-10, -10}, {56, 56}, U::Red, 20, "hud:circle");
    U::Label(close->gameObject(), "X", "\u2715", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 56}, 28, qe::TextAlign::MiddleCenter);
    qe::Ref<qe::GameObject> panelRef(panel);
    OnClick(close, [panelRef](MenuScript* m) { m->Hide(panelRef.get(), true); }, menu);
    auto* keys = close->gameObject()->AddComponent<KeyboardButtonScript>();
    keys->keys = {"escape"};
    keys->consumeAllKeys = false;
    panel->SetActive(false);
    menu->levelSummaryPanel = panel;
}

// Goes from the closest match to the loosest: the descriptor's own icon if it exists, then the id
// with _body or _hull, then a search by the start of the id. An empty result means no picture, and
// the card's image is then made transparent.
std::string PreviewPicture(const VehicleDescriptor& descriptor, const std::string& id) {
    if (!descriptor.icon.empty() && qe::ContentStore::Exists(descriptor.icon)) return descriptor.icon;
    for (const char* suffix : {"_body", "_hull"})
        if (qe::ContentStore::Exists("Textures/Vehicles/" + id + suffix)) return "Textures/Vehicles/" + id + suffix;
    // The first five characters of the id, or the whole of a shorter one. "tractor" gives "tract",
    // which finds "Textures/Vehicles/tractor_hood": the path holds "/tract", so the match begins
    // at a file or folder name, and it holds "_h". The first such path in the list is taken.
    std::string stem = id.substr(0, std::min<size_t>(5, id.size()));
    for (const std::string& path : qe::ContentStore::List("Textures/Vehicles/"))
        if (path.find("/" + stem) != std::string::npos && path.find("_h") != std::string::npos) return path;
    return "";
}

// Vehicle pictures stay loaded for the whole process, as the HUD's shapes do.
std::shared_ptr<qe::Texture> PreviewTexture(const std::string& path) {
    static auto* cache = new std::map<std::string, std::shared_ptr<qe::Texture>>;
    // operator[] adds an empty entry for a new path, and the reference lets the load fill it in
    // place. A load that returns null leaves the entry empty, so the next call tries again.
    auto& texture = (*cache)[path];
    if (!texture) texture = qe::Texture::Load(path);
    return texture;
}

void BuildCarPanel(qe::GameObject* canvas, MenuScript* menu) {
    auto* panel = U::Stretch(canvas, "CarPanel")->gameObject();
    panel->AddComponent<PanelTransition>()->grow = false;
    auto* back = BackButton(panel);
    OnClick(back, [](MenuScript* m) { m->Back(); }, menu);
    U::FitLabel(panel, "Heading", TU("menu.chooseVehicle", "Choose your vehicle"), {0, 1}, {0, 1}, {120, -26},
                {500, 64}, 40, qe::TextAlign::MiddleLeft);

    auto* list = U::Stretch(panel, "Vehicles");
    list->SetOffsetMin({0, 170});
    list->SetOffsetMax({-236, -110});
    list->gameObject()->AddComponent<qe::RectMask>();
    list->gameObject()->AddComponent<qe::Image>()->color = {0, 0, 0, 0};
    auto* content = U::Rect(list->gameObject(), "Content", {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 360});
    auto* scroll = list->gameObject()->AddComponent<qe::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->movementType = qe::ScrollRect::MovementType::Unrestricted;
    scroll->followSelection = false;
    auto* script = list->gameObject()->AddComponent<ScrollRectScript>();
    // 440 is the list's height at the reference resolution: 720 less 170 below and 110 above. A
    // change to those offsets has to be carried over here.
    script->viewportSize = {1060, 440};

    // Cards, cheapest first.
    struct Entry {
        CarScript* car;
        std::shared_ptr<VehicleDescriptor> descriptor;
    };
    std::vector<Entry> cars;
    // FindVehicle may give a vehicle that is not a CarScript; the cast then yields null and the
    // descriptor gets no card.
    for (const auto& d : qe::ContentStore::LoadAll<VehicleDescriptor>("Vehicles/"))
        if (auto* car = dynamic_cast<CarScript*>(GameManagerImpl::FindVehicle(d->vehicleTemplate.get())))
            cars.push_back({car, d});
    // Gems are compared first, then the price, so (0, 5000) comes before (10, 0): cars without a
    // gem price lead, from the lowest price up. The stable sort keeps the loading order for cars
    // that match in both.
    std::stable_sort(cars.begin(), cars.end(), [](const Entry& a, const Entry& b) {
        return std::pair(a.car->priceGems, a.car->price) < std::pair(b.car->priceGems, b.car->price);
    });
    for (const Entry& e : cars) {
        auto* card = U::Panel_(content->gameObject(), "Card " + e.car->identifier, {0, 0.5f}, {0.5f, 0.5f}, {0, 0},
                               {420, 330}, U::Card);
        auto* vb = card->AddComponent<VehicleButtonScript>();
        vb->vehicle = e.car;
        auto* stage = U::Rect(card, "Stage", {0.5f, 1}, {0.5f, 1}, {0, -18}, {380, 200});
        U::Shape(stage->gameObject(), "hud:round", {0.2f, 0.3f, 0.45f, 1});
        U::Rect(stage->gameObject(), "Floor", {0.5f, 0}, {0.5f, 0}, {0, 22}, {300, 18});
        U::Icon(stage->gameObject(), "Shadow", "hud:circle", {0.5f, 0}, {0, 34}, 0, {0, 0, 0, 0.3f});
        std::string picture = PreviewPicture(*e.descriptor, e.car->identifier);
        auto* preview = U::Rect(stage->gameObject(), "Preview", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -4}, {300, 130});
        auto* image = preview->gameObject()->AddComponent<qe::Image>();
        image->raycastTarget = false;
        if (auto texture = picture.empty() ? nullptr : PreviewTexture(picture)) {
            qe::UiSprite sprite;
            sprite.texture = texture->id();
            sprite.size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
            image->SetSprite(sprite);
            // Scales the picture to fit 300 by 130 without distortion; 2.3 is about 300 / 130. A
            // 600 by 200 picture has aspect 3 and becomes 300 by 100, a square one 130 by 130. A
            // height of 0 can't be divided by, so 2.0 stands in for the aspect.
            float aspect = sprite.size.y > 0 ? sprite.size.x / sprite.size.y : 2.0f;
            preview->sizeDelta = aspect > 2.3f ? vec2(300, 300 / aspect) : vec2(130 * aspect, 130);
        } else {
            image->color = {0, 0, 0, 0};
        }
        vb->previewImage = image;
        vb->titleText = U::FitLabel(card, "Title", "", {0.5f, 0}, {0.5f, 0}, {0, 62}, {342.7f, 67.7f}, 34,
                                    qe::TextAlign::MiddleCenter);
        vb->subtitleText = U::Label(card, "Subtitle", "", {0.5f, 0}, {0.5f, 0}, {0, 30}, {340, 30}, 20,
                                    qe::TextAlign::MiddleCenter, U::Muted);
        vb->lockIcon = Lock(card, {150, 110}, 44);
        auto* owned = U::Panel_(card, "Owned", {0.5f, 0}, {0.5f, 0.5f}, {0, 28}, {180, 34}, {0.27f, 0.74f, 0.33f, 0.9f},
                                "hud:pill");
        U::FitLabel(owned, "Text", TU("menu.owned", "Owned"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {170, 30}, 18,
                    qe::TextAlign::MiddleCenter);
        vb->ownedMark = owned;
    }

    // Price and the select button under the centred card.
    auto* tagGo = U::Rect(panel, "PriceTag", {0.5f, 0}, {0.5f, 0.5f}, {-270, 116}, {220, 64})->gameObject();
    auto* tag = tagGo->AddComponent<PriceTag>();
    auto* tagPill = U::Panel_(tagGo, "Tag", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {220, 60}, U::Panel, "hud:pill");
    tag->tag = tagPill;
    tag->text = U::Label(tagPill, "Text", "", {0, 0.5f}, {0, 0.5f}, {62, 0}, {150, 50}, 30, qe::TextAlign::MiddleLeft, U::White);
    tag->coin = U::Icon(tagPill, "Coin", "hud:coin", {0, 0.5f}, {34, 0}, 38, U::Gold);
    tag->gem = U::Icon(tagPill, "Gem", "hud:gem", {0, 0.5f}, {34, 0}, 38, U::GemBlue);
    tag->gemPlus = U::Icon(tagPill, "GemPlus", "hud:gem", {0, 0.5f}, {34, 0}, 38, U::Green);
    script->priceTag = tag;
    auto* select = U::Button(panel, "Select", TU("menu.select", "Select"), {0.5f, 0}, {0.5f, 0.5f}, {-30, 116}, {240, 76},
                             U::Green, 32);
    // Select goes to the scroll script and not to the menu, since that script knows which card is
    // centred; the tutorial asks it too, through GetSelected.
    qe::Ref<ScrollRectScript> scriptRef(script);
    select->onClick.AddListener([scriptRef] {
        if (scriptRef) scriptRef->Select();
    });
    script->selectButton = select->gameObject();
    menu->carFocus = select->gameObject();
    // Arrows to step through the cards by pointer.
    for (int side : {-1, 1}) {
        // The left arrow is 56 from the panel's edge. The right one is 290 in, because the list
        // ends 236 before the edge: with a radius of 35 the circle's outer side is at 255, still
        // inside the list.
        auto* arrow = U::Button(panel, side < 0 ? "Previous" : "Next", "", {side < 0 ? 0.0f : 1.0f, 0.5f},
                                {0.5f, 0.5f}, {side < 0 ? 56.0f : -290.0f, 20}, {70, 70}, U::Panel, 20, "hud:circle");
        auto* icon = U::Icon(arrow->gameObject(), "Icon", "hud:arrow", {0.5f, 0.5f}, {0, 0}, 36, U::White);
        if (side < 0) icon->transform()->SetLocalEulerAngles({0, 0, 180});
        arrow->navigation = qe::Selectable::NavigationMode::None;
        arrow->onClick.AddListener([scriptRef, side] {
            AudioManager::PlayClick();
            // Calls the handler of the left and right keys, so the arrows and the keys move
            // through the cards in the same way.
            if (scriptRef) scriptRef->OnKeyDown(side < 0 ? "left" : "right");
        });
    }
    panel->SetActive(false);
    menu->carPanel = panel;
}

// Takes the alert and the converter because each row keeps a reference to both; they have to exist
// before this is called. The canvas argument is the layer that Build set aside for the garage, not
// the canvas itself.
void BuildGarage(qe::GameObject* canvas, MenuScript* menu, PurchaseAlert* alert, ConverterScript* converter) {
    auto* panel = U::Stretch(canvas, "UpgradePanel")->gameObject();
    panel->AddComponent<PanelTransition>()->grow = false;
    auto* back = BackButton(panel);
    OnClick(back, [](MenuScript* m) { m->Back(); }, menu);
    U::Label(panel, "Heading", TU("menu.garage", "Garage"), {0, 1}, {0, 1}, {120, -18}, {500, 32}, 24,
             qe::TextAlign::MiddleLeft, U::Muted);
    menu->garageTitle = U::FitLabel(panel, "Vehicle", "", {0, 1}, {0, 1}, {120, -48}, {500, 52}, 44,
                                    qe::TextAlign::MiddleLeft, U::Gold);
    qe::GameObject* firstPlus = nullptr;
    for (int i = 0; i < 4; ++i) {
        // Rows of 84 units, 96 apart, are centred at -170, -266, -362 and -458 from the top, which
        // leaves gaps of 12. The shift of -110 keeps them left of the top bar's column.
        auto* row = U::Panel_(panel, "Upgrade" + std::to_string(i), {0.5f, 1}, {0.5f, 0.5f},
                              {-110, -170 - 96.0f * static_cast<float>(i)}, {880, 84}, U::Card);
        auto* up = row->AddComponent<UpgradeScript>();
        // The index is the upgrade's slot, and upgradeScripts is filled in the same order;
        // BuildTutorials relies on slot 0 for speed and slot 3 for power.
        up->index = i;
        up->titleText = U::FitLabel(row, "Title", "", {0, 0.5f}, {0, 0.5f}, {24, 10}, {230, 40}, 26, qe::TextAlign::MiddleLeft);
        up->levelText = U::Label(row, "Level", "", {0, 0.5f}, {0, 0.5f}, {24, -20}, {200, 28}, 18, qe::TextAlign::MiddleLeft, U::Muted);
        auto* track = U::Rect(row, "Bars", {0, 0.5f}, {0, 0.5f}, {270, 0}, {300, 22});
        U::Shape(track->gameObject(), "hud:pill", {1, 1, 1, 0.1f});
        // The bought and the equipped fill begin at the same left edge with the track's full size.
        // The equipped one is added second, over the paler bought one, so a longer bought fill
        // shows past its end.
        auto* bought = U::Rect(track->gameObject(), "Available", {0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 22});
        up->availableProgressBar = U::Shape(bought->gameObject(), "hud:pill", {0.25f, 0.55f, 0.95f, 0.55f});
        auto* equipped = U::Rect(track->gameObject(), "Equipped", {0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 22});
        up->equippedProgressBar = U::Shape(equipped->gameObject(), "hud:pill", U::Accent);
        auto* priceGo = U::Rect(row, "Price", {1, 0.5f}, {1, 0.5f}, {-92, 0}, {136, 44})->gameObject();
        U::Icon(priceGo, "Coin", "hud:coin", {0, 0.5f}, {18, 0}, 30, U::Gold);
        up->priceText = U::Label(priceGo, "Text", "", {0, 0.5f}, {0, 0.5f}, {38, 0}, {112, 40}, 26, qe::TextAlign::MiddleLeft, U::Gold);
        // Keep the price's icon with its text: the row's price object is what shows and hides.
        auto* priceText = up->priceText.get();
        priceText->transform()->SetParent(priceGo->transform(), false);
        auto* minus = U::Button(row, "Downgrade", "\u2212", {0, 0.5f}, {0.5f, 0.5f}, {612, 0}, {58, 58}, U::Panel, 34, "hud:circle");
        auto* plus = U::Button(row, "Upgrade", "+", {1, 0.5f}, {0.5f, 0.5f}, {-50, 0}, {66, 66}, U::Green, 38, "hud:circle");
        up->downgradeButton = minus;
        up->upgradeButton = plus;
        auto* badge = U::Icon(plus->gameObject(), "Badge", "hud:circle", {1, 1}, {-4, -4}, 22, U::Red);
        up->upgradeBadge = badge;
        up->purchaseAlert = alert;
        up->converterScript = converter;
        qe::Ref<UpgradeScript> ref(up);
        plus->onClick.AddListener([ref] {
            if (ref) ref->Upgrade();
        });
        minus->onClick.AddListener([ref] {
            if (ref) ref->Downgrade();
        });
        menu->upgradeScripts.emplace_back(up);
        if (!firstPlus) firstPlus = plus->gameObject();
    }
    auto* start = U::Button(panel, "Start", TU("menu.start", "Start"), {0.5f, 0}, {0.5f, 0}, {220, 36}, {300, 80}, U::Green, 36);
    OnClick(start, [](MenuScript* m) { m->StartGame(); }, menu);
    menu->upgradeFocus = start->gameObject();
    auto* dress = U::Button(panel, "DressingRoom", "", {0.5f, 0}, {0.5f, 0}, {-180, 40}, {260, 70}, U::Panel, 22);
    U::Icon(dress->gameObject(), "Icon", "hud:circle", {0, 0.5f}, {32, 0}, 30, U::Accent);
    U::FitLabel(dress->gameObject(), "Label", TU("menu.dressingRoom", "Driver"), {0, 0.5f}, {0, 0.5f}, {56, 0},
                {190, 56}, 22, qe::TextAlign::MiddleLeft);
    OnClick(dress, [](MenuScript* m) { m->OpenDressingRoom(); }, menu);
    panel->SetActive(false);
    menu->upgradePanel = panel;
}

PurchaseAlert* BuildPurchaseAlert(qe::GameObject* canvas) {
    auto* root = U::Stretch(canvas, "PurchaseAlert")->gameObject();
    U::Dimmer(root, "Dim");
    auto* alert = root->AddComponent<PurchaseAlert>();
    auto* card = U::Panel_(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {620, 380}, U::Card);
    card->AddComponent<PanelTransition>();
    alert->titleText = U::FitLabel(card, "Title", "", {0.5f, 1}, {0.5f, 1}, {0, -30}, {520, 56}, 40, qe::TextAlign::MiddleCenter);
    auto* message = U::Label(card, "Message", "", {0.5f, 1}, {0.5f, 1}, {0, -96}, {540, 110}, 26,
                             qe::TextAlign::UpperCenter, U::Muted, false);
    message->wrap = true;
    alert->messageText = message;
    // "Buy" and the price on one button.
    auto* buy = U::Button(card, "Buy", "", {0.5f, 0}, {0.5f, 0}, {0, 36}, {400, 84}, U::Green, 30);
    U::FitLabel(buy->gameObject(), "Label", TU("menu.buy", "Buy"), {0, 0.5f}, {0, 0.5f}, {24, 0}, {150, 60}, 32,
                qe::TextAlign::MiddleLeft);
    qe::Text* coins = nullptr;
    qe::Text* gems = nullptr;
    // Coins and gems share one place on the button and would overlap if both were shown. On the
    // 400-unit button the label takes 24 to 174 and the tag 176 to 388, so a wider tag would run
    // into the word.
    alert->coinsPriceTag = CoinTag(buy->gameObject(), "Coins", {1, 0.5f}, {-118, 0}, {212, 60}, "hud:coin", U::Gold, &coins, 32);
    alert->jamsPriceTag = CoinTag(buy->gameObject(), "Gems", {1, 0.5f}, {-118, 0}, {212, 60}, "hud:gem", U::GemBlue, &gems, 32);
    alert->coinsPriceText = coins;
    alert->jamsPriceText = gems;
    qe::Ref<PurchaseAlert> ref(alert);
    buy->onClick.AddListener([ref] {
        if (ref) ref->Confirm();
    });
    alert->confirmButton = buy->gameObject();
    auto* close = U::Button(card, "Close", "", {1, 1}, {0.5f, 0.5f}, {-10, -10}, {56, 56}, U::Red, 20, "hud:circle");
    U::Label(close->gameObject(), "X", "\u2715", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 56}, 28, qe::TextAlign::MiddleCenter);
    close->onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    alert->closeButton = close->gameObject();
    root->SetActive(false);
    return alert;
}

// Builds just the body of a dialog: no dimmer, card or buttons, only 560 by 200 units of text and
// an amount. It stays inactive, and the returned script goes to the garage rows and the menu.
ConverterScript* BuildConverter(qe::GameObject* canvas) {
    auto* content = U::Rect(canvas, "ConverterContent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 200})->gameObject();
    auto* converter = content->AddComponent<ConverterScript>();
    U::FitLabel(content, "Title", T("converter.title", "Not enough coins"), {0.5f, 1}, {0.5f, 1}, {0, -6}, {520, 50}, 36,
                qe::TextAlign::MiddleCenter);
    // The row is laid out around fixed points: the caption is right-aligned and ends at x 40, the
    // coin takes 52 to 88 and the amount begins at 94. A longer caption therefore grows to the
    // left, away from the coin.
    U::FitLabel(content, "Missing", T("converter.missing", "You are missing"), {0.5f, 0.5f}, {1, 0.5f}, {40, 18},
                {300, 40}, 26, qe::TextAlign::MiddleRight, U::Muted, false);
    U::Icon(content, "Coin", "hud:coin", {0.5f, 0.5f}, {70, 18}, 36, U::Gold);
    converter->coinsText = U::Label(content, "Coins", "", {0.5f, 0.5f}, {0, 0.5f}, {94, 18}, {180, 44}, 32,
                                    qe::TextAlign::MiddleLeft, U::Gold);
    auto* question = U::Label(content, "Question", T("converter.question", "Use gems to make up the difference?"),
                              {0.5f, 0}, {0.5f, 0}, {0, 8}, {540, 70}, 24, qe::TextAlign::MiddleCenter, U::White, false);
    question->wrap = true;
    content->SetActive(false);
    return converter;
}

void BuildGiftAndRating(qe::GameObject* canvas, MenuScript* menu) {
    auto* gift = U::Rect(canvas, "DeveloperGift", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 200});
    U::Icon(gift->gameObject(), "Gem", "hud:gem", {0.5f, 1}, {-40, -50}, 70, U::GemBlue);
    menu->developerGiftJamsText = U::Label(gift->gameObject(), "Gems", "", {0.5f, 1}, {0, 0.5f}, {4, -50}, {160, 60}, 48,
                                           qe::TextAlign::MiddleLeft);
    auto* msg = U::Label(gift->gameObject(), "Message", "", {0.5f, 0}, {0.5f, 0}, {0, 10}, {540, 96}, 24,
                         qe::TextAlign::MiddleCenter, U::Muted, false);
    msg->wrap = true;
    menu->developerGiftMessageText = msg;
    menu->developerGiftPanel = gift;
    gift->gameObject()->SetActive(false);

    auto* rate = U::Rect(canvas, "RateStars", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 200});
    U::FitLabel(rate->gameObject(), "Question", T("rate.question", "Do you enjoy the game?"), {0.5f, 1}, {0.5f, 1},
                {0, -10}, {540, 50}, 32, qe::TextAlign::MiddleCenter);
    // s runs from 1 to 5 because it is the value handed to OnCustomAction as well as the position:
    // (s - 3) * 96 puts the stars at -192, -96, 0, 96 and 192.
    for (int s = 1; s <= 5; ++s) {
        auto* star = U::Button(rate->gameObject(), "Star" + std::to_string(s), "", {0.5f, 0.5f}, {0.5f, 0.5f},
                               {(static_cast<float>(s) - 3) * 96, -20}, {84, 84}, {0, 0, 0, 0}, 20, "hud:circle");
        U::Icon(star->gameObject(), "Icon", "hud:star", {0.5f, 0.5f}, {0, 0}, 72, U::Gold);
        qe::Ref<qe::GameObject> rateRef(rate->gameObject());
        star->onClick.AddListener([rateRef, s] {
            AudioManager::PlayClick();
            // The dialog around the stars is looked up at the click, since the stars are built
            // before the modal panel and not inside it. With none found the click only makes its
            // sound.
            if (ModalPanel* panel = rateRef ? ModalPanel::getCurrent(rateRef.get()) : nullptr) panel->OnCustomAction(s);
        });
    }
    menu->rateStarsPanel = rate;
    rate->gameObject()->SetActive(false);
}

void BuildModalPanel(qe::GameObject* canvas) {
    auto* root = U::Stretch(canvas, "ModalPanel")->gameObject();
    auto* modal = root->AddComponent<ModalPanel>();
    // The visible dialog is a child, and just this child is switched off at the end, so the
    // ModalPanel component stays on an active object.
    auto* panel = U::Stretch(root, "Panel")->gameObject();
    panel->AddComponent<qe::CanvasGroup>();
    panel->AddComponent<ModalNestedPanel>();
    U::Dimmer(panel, "Dim");
    auto* popup = U::Panel_(panel, "PopUp", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 440}, U::Card);
    popup->AddComponent<PanelTransition>();
    auto* texts = U::Rect(popup, "Texts", {0.5f, 1}, {0.5f, 1}, {0, -30}, {580, 260});
    auto* title = U::Label(texts->gameObject(), "Title", "", {0.5f, 1}, {0.5f, 1}, {0, 0}, {580, 50}, 40,
                           qe::TextAlign::UpperCenter);
    title->wrap = true;
    auto* lines = U::Rect(texts->gameObject(), "Messages", {0.5f, 1}, {0.5f, 1}, {0, 0}, {580, 200});
    auto* line = U::Label(lines->gameObject(), "Message", "", {0.5f, 1}, {0.5f, 1}, {0, 0}, {580, 34}, 28,
                          qe::TextAlign::UpperCenter, U::Muted, false);
    line->wrap = true;
    auto* yes = U::Button(popup, "Yes", "", {0.5f, 0}, {0.5f, 0}, {0, 32}, {240, 76}, U::Green, 30);
    U::FitLabel(yes->gameObject(), "Label", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {216, 64}, 30, qe::TextAlign::MiddleCenter);
    auto* tagGo = U::Rect(yes->gameObject(), "PriceTag", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60})->gameObject();
    auto* tag = tagGo->AddComponent<PriceTag>();
    auto* pill = U::Rect(tagGo, "Tag", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60})->gameObject();
    tag->tag = pill;
    tag->text = U::Label(pill, "Text", "", {0.5f, 0.5f}, {0, 0.5f}, {-20, 0}, {130, 50}, 32, qe::TextAlign::MiddleLeft);
    tag->gem = U::Icon(pill, "Gem", "hud:gem", {0.5f, 0.5f}, {-48, 0}, 40, U::GemBlue);
    tag->gemPlus = U::Icon(pill, "GemPlus", "hud:gem", {0.5f, 0.5f}, {-48, 0}, 40, U::GemBlue);
    U::Label(tag->gemPlus.get(), "Plus", "+", {0, 1}, {0.5f, 0.5f}, {0, 0}, {24, 24}, 22, qe::TextAlign::MiddleCenter, U::White);
    tag->coin = U::Icon(pill, "Coin", "hud:coin", {0.5f, 0.5f}, {-48, 0}, 40, U::Gold);
    auto* no = U::Button(popup, "No", TU("dialog.no", "No"), {0.5f, 0}, {0.5f, 0}, {-135, 32}, {240, 76}, {1, 1, 1, 0.16f}, 30);
    auto* close = U::Button(popup, "Close", "", {1, 1}, {0.5f, 0.5f}, {-10, -10}, {56, 56}, U::Red, 20, "hud:circle");
    auto* timer = close->gameObject()->AddComponent<CloseButtonTimer>();
    timer->button = close;
    timer->imageX = U::Label(close->gameObject(), "X", "\u2715", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 56}, 28,
                             qe::TextAlign::MiddleCenter)->gameObject();
    timer->timerText = U::Label(close->gameObject(), "Seconds", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 56}, 24,
                                qe::TextAlign::MiddleCenter);
    // Keys move between the dialog's own buttons only.
    for (qe::Button* b : {yes, no}) b->navigation = qe::Selectable::NavigationMode::Explicit;
    // No is to the left of Yes, so left leads from Yes to No and right leads back. With Explicit
    // navigation a direction that isn't set has no target, so up and down can't move the focus to
    // a button under the dialog.
    yes->selectOnLeft = no;
    no->selectOnRight = yes;
    close->navigation = qe::Selectable::NavigationMode::None;
    modal->panelObject = panel;
    modal->popUpTransform = popup->GetComponent<qe::RectTransform>();
    modal->textsTransform = texts;
    modal->titleText = title;
    modal->messagesLayout = lines;
    modal->textsHeightLimit = 240;
    modal->yesButton = yes;
    modal->noButton = no;
    modal->closeButton = close;
    modal->priceTag = tag;
    modal->closeButtonTimer = timer;
    panel->SetActive(false);
}

void BuildActivityIndicator() {
    // An indicator that exists already is kept, so building the menu again does not add a second
    // one.
    if (ActivityIndicator::instance()) return;
    auto* root = qe::GameObject::Create("ActivityIndicator");
    auto* canvasGo = U::Rect(root, "Canvas", {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    // U::Rect put both anchors at the lower left; moving the upper one to the opposite corner
    // makes a size of 0 mean the full area.
    canvasGo->GetComponent<qe::RectTransform>()->anchorMax = {1, 1};
    auto* canvas = canvasGo->AddComponent<qe::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    // Far above the menu's canvases at 5 and 6, so the dimmer covers the panels and dialogs while
    // it is shown.
    canvas->sortingOrder = 90;
    canvasGo->AddComponent<qe::CanvasGroup>();
    U::Dimmer(canvasGo, "Dim");
    U::Icon(canvasGo, "Spinner", "hud:ring", {0.5f, 0.5f}, {0, 0}, 90, U::Gold);
    canvasGo->SetActive(false);
    auto* indicator = root->AddComponent<ActivityIndicator>();
    indicator->canvas = canvasGo;
}

// The upgrade tutorial's steps on the menu's controls, and the instructor
// drawn above every menu canvas.
void BuildTutorials(MenuScript* menu, PurchaseAlert* alert) {
    // Adds a tutorial step to an object and returns it, or null when the object is missing, so a
    // control the menu lacks leaves its step empty and does not stop the build.
    auto step = [](qe::GameObject* go, const char* key, float size) -> TutorialStep* {
        if (!go) return nullptr;
        auto* s = go->AddComponent<TutorialStep>();
        s->textKey = key;
        s->size = size;
        return s;
    };
    auto* tutorial = menu->gameObject()->AddComponent<UpgradeTutorial>();
    tutorial->priority = 10;
    // Looks for the tile of the tutorial's level. The link goes both ways: the tutorial gets the
    // step on the tile, and the tile gets it as tutorialStep so that its arrow hides while the
    // step is shown. Without such a level secondLevel is not set here.
    for (LevelButton* button : menu->worldPanel->GetComponentsInChildren<LevelButton>(true))
        if (button->level && button->level->identifier == UpgradeTutorial::LevelIdentifier && button->button) {
            tutorial->secondLevel = step(button->button->gameObject(), "tutorial.secondLevel", 170);
            button->tutorialStep = tutorial->secondLevel;
        }
    tutorial->levelSelect = step(menu->summaryFocus.get(), "tutorial.levelSelect", 320);
    tutorial->vehicleSelect = step(menu->carFocus.get(), "tutorial.vehicleSelect", 270);
    auto upgradeButton = [&](size_t slot) -> qe::GameObject* {
        // Checks the slot against the rows that were built, so slot 3 gives null, not an
        // out-of-range read, if there are fewer than four.
        if (slot >= menu->upgradeScripts.size() || !menu->upgradeScripts[slot]) return nullptr;
        auto& b = menu->upgradeScripts[slot]->upgradeButton;
        return b ? b->gameObject() : nullptr;
    };
    tutorial->upgradeSpeed = step(upgradeButton(0), "tutorial.upgradeSpeed", 110);
    tutorial->upgradePower = step(upgradeButton(3), "tutorial.upgradePower", 110);
    tutorial->confirmPurchase = step(alert->confirmButton.get(), "tutorial.confirmPurchase", 420);
    tutorial->play = step(menu->upgradeFocus.get(), "tutorial.play", 320);
    tutorial->vehicles = menu->carPanel;
    tutorial->upgrades = menu->upgradePanel;
    tutorial->purchaseAlert = alert->gameObject();
    qe::Ref<ScrollRectScript> list(menu->carPanel->GetComponentInChildren<ScrollRectScript>(true));
    // Works out the centred car at each call, not now. The result is empty when the list is gone,
    // the selection is not a vehicle card or the card has no vehicle.
    tutorial->centredVehicle = [list]() -> std::string {
        auto* card = list ? dynamic_cast<VehicleButtonScript*>(list->GetSelected()) : nullptr;
        return card && card->vehicle ? card->vehicle->identifier : std::string();
    };
    InstructorOverlay::Build(20);
}

}  // namespace

void MainMenuScene::Build(qe::Scene&) {
    qe::Camera* camera = MenuBackdrop::Build();
    BuildActivityIndicator();

    // Panels on one canvas, the overlays and dialogs above them on a second.
    auto makeCanvas = [](const char* name, int order) {
        auto* go = qe::GameObject::Create(name);
        auto* rect = go->AddComponent<qe::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        auto* canvas = go->AddComponent<qe::Canvas>();
        canvas->referenceResolution = {1280, 720};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->sortingOrder = order;
        go->AddComponent<SafeAreaRoot>();
        return go;
    };
    auto* canvasGo = makeCanvas("MenuCanvas", 5);
    auto* overlayGo = makeCanvas("MenuOverlays", 6);

    // The controller sits on the object of the UI's event handling.
    auto* eventObject = qe::GameObject::Create("EventSystem");
    // Made before the panels, because their builders fill its fields and their listeners take a
    // Ref to it.
    auto* menu = eventObject->AddComponent<MenuScript>();
    menu->canvas = canvasGo->transform();
    menu->overlayCanvas = overlayGo->transform();
    menu->menuCamera = camera;

    BuildWorldPanel(canvasGo, menu, camera);
    BuildCarPanel(canvasGo, menu);
    // The garage's rows need the dialogs, which are drawn above it: the
    // garage gets its layer now and is filled once the dialogs exist.
    auto* garageSlot = U::Stretch(canvasGo, "GarageLayer")->gameObject();
    // Added to the canvas after the world, car and garage layers, so the bar lies above all three
    // and stays within reach while one of them is open.
    BuildTopBar(canvasGo, menu);
    BuildLevelSummary(overlayGo, menu);
    PurchaseAlert* alert = BuildPurchaseAlert(overlayGo);
    ConverterScript* converter = BuildConverter(overlayGo);
    BuildGiftAndRating(overlayGo, menu);
    // Made last of the overlays, so a modal dialog lies above the summary and the purchase alert.
    BuildModalPanel(overlayGo);
    BuildGarage(garageSlot, menu, alert, converter);
    menu->purchaseAlert = alert;
    menu->converterScript = converter;
    BuildTutorials(menu, alert);
    // Last, once every button exists: touch-only devices drop the key focus.
    canvasGo->AddComponent<NavigationScript>();
    overlayGo->AddComponent<NavigationScript>();
}

}  // namespace qx
