#pragma once
#include <string>

#include "game/core/ManagerWrapper.h"
#include "game/localization/LocalizationImpl.h"

namespace qx {

// Static access to the localization manager (created on first use).
class Localization : public ManagerWrapper<LocalizationImpl, LocalizationImpl> {
public:
    static std::string Language() { return instance()->Language(); }
    static void SetLanguage(const std::string& value) { instance()->SetLanguage(value); }
    static Culture CurrentCulture() { return instance()->CurrentCulture; }
    static std::string Meter() { return instance()->Meter; }
    static std::string GetText(const std::string& key) { return instance()->GetText(key); }
    static std::string GetUppercasedText(const std::string& key) { return instance()->GetUppercasedText(key); }
    static bool HasKey(const std::string& key) { return instance()->HasKey(key); }
    static int AddOnLanguageChanged(LocalizationImpl::Handler handler) {
        return instance()->AddOnLanguageChanged(std::move(handler));
    }
    // Never creates a manager just to remove a handler from it.
    static void RemoveOnLanguageChanged(int id) {
        if (HasInstance()) instance()->RemoveOnLanguageChanged(id);
    }
};

}  // namespace qx
