/*
 * Routes injected input to handler components. Each pointer has a PointerState that remembers,
 * from Down until Up, which objects took the press, the click and the drag, so that later events
 * reach those objects even when the pointer has left them. Pointer presses, keys and navigation
 * all change the one selection through SetSelectedGameObject, and keys, submit and typed text are
 * delivered by it. Update only hands out the default focus; the rest happens inside the Inject
 * calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IKeyHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace qe {

// Callers have to test the result, since it is null while no engine is current.
EventSystem* EventSystem::current() {
    Engine* e = Engine::current();
    return e ? &e->GetSubsystem<EventSystem>() : nullptr;
}

// Relies on UiSystem::Raycast putting the topmost hit first; null when nothing is hit.
GameObject* EventSystem::RaycastTopmost(glm::vec2 p) {
    auto hits = Engine::Get().GetSubsystem<UiSystem>().Raycast(p);
    return hits.empty() ? nullptr : hits.front().graphic->gameObject();
}

// The result points into the pointer table, so it must not be kept: an Up with an id of 0 or more
// erases the entry.
const PointerEventData* EventSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// Answers from the hover left by the pointer's last injected event, without a new raycast; an
// unknown id is over nothing.
bool EventSystem::IsPointerOverUi(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.hovered;
}

namespace {
// The object and its ancestors, innermost first; empty for null.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) out.push_back(go);
    return out;
}
bool Has(const std::vector<GameObject*>& v, GameObject* g) { return std::find(v.begin(), v.end(), g) != v.end(); }

// Calls fn on each enabled component of this one object that implements I. The matches are
// gathered first and each reference is tested again before its call, because a handler may add or
// destroy components while the loop runs.
template <class I, class Fn>
void ForEachHandler(GameObject* go, Fn&& fn) {
    std::vector<Ref<Component>> list;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && c->enabledSelf()) list.emplace_back(c.get());
    for (auto& r : list)
        if (r) fn(dynamic_cast<I*>(r.get()));
}
}  // namespace

// Sends exits from the innermost object outwards, then enters from the outermost inwards. Objects
// on both chains hear nothing: moving from a button's label to its icon exits the label and enters
// the icon, but the button stays hovered.
void EventSystem::UpdateHover(PointerState& p, GameObject* over) {
    GameObject* old = p.hovered.get();
    if (old == over) return;
    auto oldChain = Chain(old), newChain = Chain(over);
    p.hovered = over;
    p.data.pointerEnter = over;
    for (GameObject* g : oldChain)
        if (!Has(newChain, g)) ForEachHandler<IPointerExitHandler>(g, [&](auto* h) { h->OnPointerExit(p.data); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!Has(oldChain, *it)) ForEachHandler<IPointerEnterHandler>(*it, [&](auto* h) { h->OnPointerEnter(p.data); });
}

// Every phase first updates position and hover; the Down, Move and Up steps below then work with
// the object found under the point.
void EventSystem::InjectPointer(int id, glm::vec2 position, PointerPhase phase) {
    PointerState& p = pointers_[id];
    p.data.pointerId = id;
    p.data.delta = position - p.data.position;
    // A finger may land far from the pointer's last known position, and that jump is not a
    // movement.
    if (phase == PointerPhase::Down) p.data.delta = {0, 0};
    p.data.position = position;
    GameObject* over = RaycastTopmost(position);
    UpdateHover(p, over);

    if (phase == PointerPhase::Down) {
        p.down = true;
        p.data.pressPosition = position;
        p.data.dragging = false;
        p.data.eligibleForClick = true;
        GameObject* pressOwner = nullptr;
        if (auto* h = FindEventHandler<IPointerDownHandler>(over, &pressOwner)) h->OnPointerDown(p.data);
        GameObject* clickOwner = nullptr;
        FindEventHandler<IPointerClickHandler>(over, &clickOwner);
        // An object that handles clicks but not presses still counts as pressed, so a drag taken
        // elsewhere can cancel it. The press owner is published only after OnPointerDown has run.
        if (!pressOwner) pressOwner = clickOwner;
        p.press = pressOwner;
        p.clickTarget = clickOwner;
        p.data.pointerPress = pressOwner;
        // Pressing selects the pressed selectable (when it can be used), or clears the selection.
        GameObject* selOwner = nullptr;
        FindEventHandler<ISelectHandler>(over, &selOwner);
        if (selOwner)
            if (auto* s = selOwner->GetComponent<Selectable>(); s && !s->IsInteractable()) selOwner = nullptr;
        if (selOwner != selected_.get()) SetSelectedGameObject(selOwner);
        GameObject* dragOwner = nullptr;
        if (auto* d = FindEventHandler<IDragHandler>(over, &dragOwner)) d->OnInitializePotentialDrag(p.data);
        // Remembering the owner lets the drag go on after the pointer has left the object.
        p.drag = dragOwner;
        return;
    }
    // Without a press, movement only changes the hover.
    if (!p.down) return;
    if (phase == PointerPhase::Move) {
        // The distance is measured from the press point, not between moves, so slow drags count
        // too. With a threshold of 10, a press at (100, 100) starts dragging at (106, 108), which
        // is exactly 10 away.
        if (p.drag && !p.data.dragging && glm::length(position - p.data.pressPosition) >= dragThreshold) {
            p.data.dragging = true;
            if (auto* d = FindEventHandler<IDragHandler>(p.drag.get())) d->OnBeginDrag(p.data);
            // A drag taken by another object cancels the press.
            if (p.press && p.press.get() != p.drag.get()) {
                if (auto* u = FindEventHandler<IPointerUpHandler>(p.press.get())) u->OnPointerUp(p.data);
                // Clearing the press keeps the later Up from sending OnPointerUp a second time.
                p.press = nullptr;
                p.data.pointerPress = nullptr;
            }
            // Once a drag has begun, a release over the same object is no longer a click.
            p.data.eligibleForClick = false;
        }
        // The move that begins a drag also delivers its first OnDrag.
        if (p.data.dragging && p.drag)
            if (auto* d = FindEventHandler<IDragHandler>(p.drag.get())) d->OnDrag(p.data);
        return;
    }
    // Up.
    p.down = false;
    if (p.press)
        if (auto* u = FindEventHandler<IPointerUpHandler>(p.press.get())) u->OnPointerUp(p.data);
    GameObject* clickOwner = nullptr;
    auto* click = FindEventHandler<IPointerClickHandler>(over, &clickOwner);
    // Owners are compared, not the objects hit, so pressing a button's label and releasing on its
    // icon still clicks the button. OnPointerUp has already been sent by then.
    if (click && p.data.eligibleForClick && clickOwner == p.clickTarget.get()) click->OnPointerClick(p.data);
    if (p.data.dragging && p.drag)
        if (auto* d = FindEventHandler<IDragHandler>(p.drag.get())) d->OnEndDrag(p.data);
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.press = p.clickTarget = p.drag = nullptr;
    p.data.pointerPress = nullptr;
    // A lifted finger hovers nothing; the mouse stays where it is.
    if (id >= 0) {
        // The exit events need the pointer's data, so they go out before the entry is erased.
        // Nothing may use p after that.
        UpdateHover(p, nullptr);
        pointers_.erase(id);
    }
}

// Scrolling uses a temporary event and leaves the hover, press and selection of all pointers
// alone.
void EventSystem::InjectScroll(glm::vec2 position, glm::vec2 delta) {
    PointerEventData data;
    data.position = position;
    data.pointerEnter = RaycastTopmost(position);
    if (auto* h = FindEventHandler<IScrollHandler>(data.pointerEnter)) h->OnScroll(data, delta);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    if (GameObject* old = selected_.get()) {
        // The selection is empty during OnDeselect and already holds the new object during
        // OnSelect, so handlers that ask for it see a matching state. Selecting the same object
        // again calls neither.
        selected_ = nullptr;
        ForEachHandler<ISelectHandler>(old, [](auto* h) { h->OnDeselect(); });
    }
    selected_ = go;
    if (go) ForEachHandler<ISelectHandler>(go, [](auto* h) { h->OnSelect(); });
}

void EventSystem::AddKeyHandler(IKeyHandler* h) {
    // Adding a handler again moves it to the end, where it is asked first, instead of listing it
    // twice. The list holds plain pointers, so a handler must be removed before it is destroyed.
    RemoveKeyHandler(h);
    keyHandlers_.push_back(h);
}
void EventSystem::RemoveKeyHandler(IKeyHandler* h) { std::erase(keyHandlers_, h); }

// Registering twice has no effect. The pointer is not owned and must be unregistered before the
// selectable goes away.
void EventSystem::Register(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}
void EventSystem::Unregister(Selectable* s) { std::erase(selectables_, s); }

void EventSystem::InjectKey(const std::string& rawKey, bool down) {
    // Key names as the input layer writes them: lower case ("return", "up", "escape").
    std::string key = rawKey;
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (GameObject* sel = selected_.get()) {
        bool used = false;
        // The key climbs from the selected object to its ancestors until one uses it. The activity
        // test is repeated at each step, as a handler may have deactivated the object.
        for (GameObject* g : Chain(sel)) {
            if (!g->activeInHierarchy()) break;
            ForEachHandler<IKeyHandler>(g, [&](IKeyHandler* h) { if (!used) used = h->OnKey(key, down); });
            if (used) return;
        }
    }
    // Handlers may add or remove others while a key is delivered. The copy keeps the loop valid,
    // the search skips those removed meanwhile, and those added wait for the next key.
    auto handlers = keyHandlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (std::find(keyHandlers_.begin(), keyHandlers_.end(), *it) == keyHandlers_.end()) continue;
        if ((*it)->OnKey(key, down)) return;
    }
    // Handlers above see releases too, but only presses navigate or submit.
    if (!down) return;
    if (key == "up") InjectNavigation(MoveDirection::Up);
    else if (key == "down") InjectNavigation(MoveDirection::Down);
    else if (key == "left") InjectNavigation(MoveDirection::Left);
    else if (key == "right") InjectNavigation(MoveDirection::Right);
    else if (key == "return" || key == "enter" || key == "keypad enter") {
        GameObject* sel = selected_.get();
        if (!sel || !sel->activeInHierarchy()) {
            // Nothing focused: the press only brings up the default focus.
            SelectFirst();
            return;
        }
        if (auto* s = FindEventHandler<ISubmitHandler>(sel)) s->OnSubmit();
    }
}

// Returns false, changing nothing, when there is no default or it is inactive, so callers can fall
// back or try again.
bool EventSystem::SelectFirst() {
    GameObject* first = firstSelectedGameObject.get();
    if (!first || !first->activeInHierarchy()) return false;
    firstGiven_ = first;
    SetSelectedGameObject(first);
    return true;
}

// Gives each new default once. While an active object is selected, or the default itself is
// inactive, the default is not marked as given, so it is tried again on later updates.
void EventSystem::Update() {
    GameObject* first = firstSelectedGameObject.get();
    if (!first || first == firstGiven_.get()) return;
    GameObject* sel = selected_.get();
    if (sel && sel->activeInHierarchy()) return;
    SelectFirst();
}

// Buttons become key names and so pass through the same handlers as the keyboard; button 5 arrives
// as "joystick button 5".
void EventSystem::InjectGamepadButton(int button, bool down) {
    if (button == 0) InjectKey("return", down);
    else if (button == 1) InjectKey("escape", down);
    else InjectKey("joystick button " + std::to_string(button), down);
}

// With no usable selection the direction is ignored and the press only picks a starting point: the
// default focus, or else the best registered selectable.
void EventSystem::InjectNavigation(MoveDirection dir) {
    GameObject* sel = selected_.get();
    Selectable* current = sel && sel->activeInHierarchy() ? sel->GetComponent<Selectable>() : nullptr;
    if (!current || !current->isActiveAndEnabled()) {
        if (SelectFirst()) return;
        // Reading order: the top-most, then left-most interactable selectable.
        Selectable* best = nullptr;
        glm::vec2 bestPos{0};
        for (Selectable* s : selectables_) {
            // Navigation never lands on what has navigation turned off.
            if (!s->IsInteractable() || !s->isActiveAndEnabled() || s->navigation == Selectable::NavigationMode::None)
                continue;
            glm::vec2 c = s->screenRect().center();
            // Larger y is higher on the screen. Centres within 0.5 count as one row: after (50,
            // 300), a centre at (20, 300.3) wins by its smaller x, while (10, 200) loses as a
            // lower row.
            if (!best || c.y > bestPos.y + 0.5f || (std::abs(c.y - bestPos.y) <= 0.5f && c.x < bestPos.x)) {
                best = s;
                bestPos = c;
            }
        }
        if (best) SetSelectedGameObject(best->gameObject());
        return;
    }
    // With no neighbour in that direction the selection stays.
    if (Selectable* next = current->FindSelectable(dir)) SetSelectedGameObject(next->gameObject());
}

std::optional<Rect> EventSystem::textInputRect() const {
    GameObject* sel = selected_.get();
    if (!sel || !sel->activeInHierarchy()) return std::nullopt;
    auto* f = sel->GetComponent<InputField>();
    if (!f || !f->isFocused()) return std::nullopt;
    return f->screenRect();
}

// Text is dropped unless the selected object is active and its input field is being edited.
void EventSystem::InjectText(const std::string& utf8) {
    GameObject* sel = selected_.get();
    if (!sel || !sel->activeInHierarchy()) return;
    if (auto* f = sel->GetComponent<InputField>(); f && f->isFocused()) f->AppendText(utf8);
}

}  // namespace qe
