#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Rect.h"

namespace qe {

class IKeyHandler;
class Selectable;

enum class PointerPhase { Down, Move, Up };
enum class MoveDirection { Left, Up, Right, Down };

// Turns pointer and key input into UI events. Pointers are raycast against
// the canvases; the topmost raycast target decides which object receives
// enter / exit / down / up / click and drag events (each goes to the nearest
// object on the target's parent chain that handles it). Keys go first to the
// selected object's key handlers, then to the registered key handlers (last
// added first), then drive selection: arrows navigate, Return / Enter / the
// game pad's confirm button submit. Key names are lower case.
//
// Input arrives through the Inject functions; they act at once.
class EventSystem final : public Subsystem {
public:
    // The running engine's event system (created on first use); null without an engine.
    static EventSystem* current();

    float dragThreshold = 10.0f;  // pixels

    void InjectPointer(int pointerId, glm::vec2 position, PointerPhase phase);
    // Mouse-wheel steps at a screen point (y positive scrolls up).
    void InjectScroll(glm::vec2 position, glm::vec2 delta);
    // Keys by the input layer's names ("return", "up", "escape"; any case).
    void InjectKey(const std::string& key, bool down);
    // Game-pad buttons: 0 confirms (as "return"), 1 cancels (as "escape").
    void InjectGamepadButton(int button, bool down);
    void InjectNavigation(MoveDirection direction);
    // Typed text (UTF-8) for the focused input field.
    void InjectText(const std::string& utf8);
    // While an input field is being edited: its rectangle on screen, so the
    // input layer starts text input (on-screen keyboard, IME) there; none otherwise.
    std::optional<Rect> textInputRect() const;

    GameObject* selectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // A screen's default focus: selected once when it is set while nothing is
    // selected (so Return or the pad's confirm press it at once), and again
    // whenever navigation or a confirm press starts with nothing selected.
    Ref<GameObject> firstSelectedGameObject;

    void Update() override;

    void AddKeyHandler(IKeyHandler* handler);
    void RemoveKeyHandler(IKeyHandler* handler);

    // The object under a screen point that would receive pointer events.
    GameObject* RaycastTopmost(glm::vec2 screenPoint);
    const PointerEventData* pointer(int id) const;
    bool IsPointerOverUi(int pointerId) const;

    // Selectables register themselves while enabled.
    void Register(Selectable* s);
    void Unregister(Selectable* s);
    const std::vector<Selectable*>& selectables() const { return selectables_; }

    int order() const override { return -90; }

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> hovered, press, clickTarget, drag;
        bool down = false;
    };
    void UpdateHover(PointerState& p, GameObject* over);
    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    // The default focus last given out, so a pointer that clears the
    // selection is not overruled every frame.
    Ref<GameObject> firstGiven_;
    bool SelectFirst();
    std::vector<IKeyHandler*> keyHandlers_;
    std::vector<Selectable*> selectables_;
};

// The nearest object from `go` up its parent chain with an active, enabled
// component implementing I.
template <class I>
I* FindEventHandler(GameObject* go, GameObject** owner = nullptr) {
    for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
        if (!go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            if (!c->IsAlive() || !c->enabledSelf()) continue;
            if (auto* h = dynamic_cast<I*>(c.get())) {
                if (owner) *owner = go;
                return h;
            }
        }
    }
    return nullptr;
}

}  // namespace qe
