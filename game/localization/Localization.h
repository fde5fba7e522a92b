/*
 * Forwards static calls to the single LocalizationImpl, so callers need no reference to it. Calls
 * go through Manager(), which makes sure the language has been chosen before the manager is used.
 * Removing a handler first checks that an instance exists.
 */
#pragma once
#include <string>

#include "game/core/ManagerWrapper.h"
#include "game/localization/LocalizationImpl.h"

namespace qx {

// Static access to the localization manager (created on first use).
class Localization : public ManagerWrapper<LocalizationImpl, LocalizationImpl> {
public:
    static std::string Language() { return Manager()->Language(); }
    static void SetLanguage(const std::string& value) { Manager()->SetLanguage(value); }
    // Returned by value, so a culture a caller holds does not follow later language changes.
    static Culture CurrentCulture() { return Manager()->CurrentCulture; }
    static std::string Meter() { return Manager()->Meter; }
    static std::string GetText(const std::string& key) { return Manager()->GetText(key); }
    static std::string GetUppercasedText(const std::string& key) { return Manager()->GetUppercasedText(key); }
    static bool HasKey(const std::string& key) { return Manager()->HasKey(key); }
    static int AddOnLanguageChanged(LocalizationImpl::Handler handler) {
        return Manager()->AddOnLanguageChanged(std::move(handler));
    }
    // Never creates a manager just to remove a handler from it.
    static void RemoveOnLanguageChanged(int id) {
        if (HasInstance()) Manager()->RemoveOnLanguageChanged(id);
    }

private:
    static LocalizationImpl* Manager() {
        LocalizationImpl* m = instance();
        // A manager whose Awake has not run yet would have no language or culture; after the first
        // start this returns at once.
        m->EnsureStarted();
        return m;
    }
};

}  // namespace qx
