#pragma once
#include <string>

#include "game/localization/LocalizedBehaviour.h"

namespace qx {

// Shows the text of `localizedKey` (upper-cased with `upperCase`) in the
// text element of its object, in the current language.
class LocalizedText : public LocalizedBehaviour {
    QE_COMPONENT(LocalizedText)

    std::string localizedKey = "INSERT_KEY_HERE";
    bool upperCase = false;

    LocalizedText() = default;
    LocalizedText(const LocalizedText&) = default;

    // Changes the key and shows its text at once.
    void SetKey(const std::string& key);
    void OnLanguageChanged() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
