/*
 * Polls the keys in Update and reports a change of the held state to the target button as pointer
 * events.
 */
#include "game/menu/KeyboardInput.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace qx {

QE_REGISTER_COMPONENT(KeyboardInput);

void KeyboardInput::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, target);
    QE_FIELD(v, keys);
}

void KeyboardInput::Update() {
    bool held = false;
    if (qe::Input::anyKey())
        for (const auto& k : keys)
            if (qe::Input::GetKey(k)) held = true;
    SetDown(held);
}

// No Update follows while disabled, so a key still held would otherwise leave the button down.
void KeyboardInput::OnDisable() { SetDown(false); }

void KeyboardInput::SetDown(bool down) {
    // Only changes go on: with two keys held, letting one go sends nothing, and the button stays
    // down until both are up.
    if (down == down_) return;
    down_ = down;
    if (!target || !target->gameObject()) return;
    qe::GameObject* go = target->gameObject();
    qe::PointerEventData e;
    e.pointerEnter = go;
    e.pointerPress = go;
    if (down) {
        if (auto* h = qe::FindEventHandler<qe::IPointerEnterHandler>(go)) h->OnPointerEnter(e);
        if (auto* h = qe::FindEventHandler<qe::IPointerDownHandler>(go)) h->OnPointerDown(e);
    } else if (auto* h = qe::FindEventHandler<qe::IPointerUpHandler>(go)) {
        h->OnPointerUp(e);
    }
}

}  // namespace qx
