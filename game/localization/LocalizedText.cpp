/*
 * Writes the localized text for a key into the Text component on the same object, on enabling, on
 * language changes and on a new key.
 */
#include "game/localization/LocalizedText.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"

namespace qx {

void LocalizedText::SetKey(const std::string& key) {
    localizedKey = key;
    // While inactive only the key is stored; the next OnEnable shows its text.
    if (isActiveAndEnabled()) OnLanguageChanged();
}

void LocalizedText::OnLanguageChanged() {
    auto* text = GetComponent<qe::Text>();
    if (!text) return;
    text->text = upperCase ? Localization::GetUppercasedText(localizedKey) : Localization::GetText(localizedKey);
}

void LocalizedText::Fields(qe::FieldVisitor& v) {
    LocalizedBehaviour::Fields(v);
    QE_FIELD(v, localizedKey);
    QE_FIELD(v, upperCase);
}

QE_REGISTER_COMPONENT(LocalizedText);

}  // namespace qx
