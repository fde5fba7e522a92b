/*
 * Shows and hides a text bubble through one animator flag. Show fills in the text before switching
 * the object on, so an old message never appears, while Hide only sets the flag and leaves the
 * object active.
 */
#include "game/tutorial/Tip.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(Tip);

void Tip::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, animator);
    QE_FIELD(v, text);
}

void Tip::OnEnable() {
    if (animator) animator->SetBool(HIDE, false);
}

void Tip::Show(const std::string& message) {
    if (text) text->text = message;
    gameObject()->SetActive(true);
    if (animator) animator->SetBool(HIDE, false);
}

void Tip::Hide() {
    if (gameObject()->activeSelf() && animator) animator->SetBool(HIDE, true);
}

// Switching off here skips the fade that Hide starts; message is then ignored.
void Tip::SetActive(bool active, const std::string& message) {
    if (active) Show(message);
    else gameObject()->SetActive(false);
}

}  // namespace qx
