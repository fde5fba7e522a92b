#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/localization/Culture.h"

namespace qx {

class LanguageManager;

// The localization manager: the current language and its stored choice,
// text lookup with the English and key fallbacks, upper-casing, the number
// culture, the distance unit and the language-changed notification. Reached
// through the Localization facade.
class LocalizationImpl : public qe::Behaviour {
    QE_COMPONENT(LocalizationImpl)

    static constexpr const char* NBSP = "\u00A0";
    static constexpr const char* NNBSP = "\u202F";
    static constexpr const char* key = "language";

    using Handler = std::function<void()>;

    LanguageManager* manager = nullptr;
    Culture CurrentCulture;
    std::string Meter;

    LocalizationImpl() = default;
    LocalizationImpl(const LocalizationImpl& o) : Behaviour(o) {}

    // Start: the stored language, else the device's when supported, else English.
    void Awake() override;
    // Runs the start now if it has not run yet (a manager made while a scene
    // is being built is awoken only when the build ends).
    void EnsureStarted();

    const std::string& Language() const { return _language; }
    // Switches to a supported language other than the current one, stores
    // the choice and announces it; anything else does nothing.
    void SetLanguage(const std::string& value);

    std::string GetText(const std::string& textKey) const;
    std::string GetUppercasedText(const std::string& textKey) const;
    bool HasKey(const std::string& textKey) const;

    // Handlers run after each change of language, in the order added. The
    // returned id removes the handler; a handler removed while the change is
    // being announced is not called.
    int AddOnLanguageChanged(Handler handler);
    void RemoveOnLanguageChanged(int id);

private:
    void RaiseLanguageChanged();
    std::string _language;
    bool started_ = false;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextHandlerId_ = 0;
};

}  // namespace qx
