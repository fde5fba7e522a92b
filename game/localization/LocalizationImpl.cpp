/*
 * Chooses the language, remembers it and serves its texts. EnsureStarted picks a code and hands it
 * to SetLanguage, which loads the table through LanguageManager, then updates the stored choice,
 * the number culture and the distance unit, and last calls the handlers. Lookups go from the
 * loaded table to the English one and end with the key itself, so a missing text is visible on
 * screen instead of blank.
 */
#include "game/localization/LocalizationImpl.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/localization/ExtendedLanguageManager.h"
#include "game/localization/LanguageManager.h"

namespace qx {
namespace {

// Hindi text is shaped by the text renderer (HarfBuzz orders and joins
// Devanagari itself), so the table's text is used as it is.
std::string FixIndicText(std::string text) { return text; }

}  // namespace

void LocalizationImpl::Awake() { EnsureStarted(); }

void LocalizationImpl::EnsureStarted() {
    if (started_) return;
    // Set before any work, so that a call coming back here during the start, for example from a
    // handler using Localization, returns at once.
    started_ = true;
    manager = &LanguageManager::Instance();
    std::string stored = qe::PlayerPrefs::GetString(key, "");
    if (!stored.empty() && !manager->IsLanguageSupported(stored)) {
        qe::Log::Warning("Stored language \"" + stored + "\" is not supported; choosing again");
        stored.clear();
    }
    if (stored.empty()) {
        auto device = manager->GetDeviceLanguage();
        stored = device ? device->code : std::string("en");
    }
    // This also stores a language taken from the device, so later starts use that choice even if
    // the device's language has changed.
    SetLanguage(stored);
    // Still empty means SetLanguage could not load a table, so the culture and unit it would have
    // set are filled in here.
    if (_language.empty()) {
        // Even English could not be loaded: lookups fall back to the keys.
        qe::Log::Error("No text table could be loaded; texts show their keys");
        CurrentCulture = Culture::ForLanguage("en");
        Meter = std::string(NNBSP) + GetText("abbr.m");
    }
}

void LocalizationImpl::SetLanguage(const std::string& value) {
    if (value == _language || !manager || !manager->IsLanguageSupported(value)) return;
    if (!manager->ChangeLanguage(value)) return;  // its table is unreadable: stay as we were
    _language = value;
    qe::PlayerPrefs::SetString(key, value);
    qe::PlayerPrefs::Save();
    CurrentCulture = Culture::ForLanguage(value);
    // Needs the new table, as the unit is itself a looked-up text; the narrow space keeps number
    // and unit on one line.
    Meter = std::string(NNBSP) + GetText("abbr.m");
    // Languages grouping with a no-break space, such as French, get the narrow one; other
    // separators stay.
    if (CurrentCulture.numberGroupSeparator == NBSP) CurrentCulture.numberGroupSeparator = NNBSP;
    // Comes last so that handlers already see the new table, culture and unit.
    RaiseLanguageChanged();
}

std::string LocalizationImpl::GetText(const std::string& textKey) const {
    if (manager) {
        std::string text = manager->GetTextValue(textKey);
        if (!text.empty()) return manager->CurrentlyLoadedLanguage() == "hi" ? FixIndicText(std::move(text)) : text;
        // Each miss loads the English table anew, so a key absent from the current language is
        // slow to look up.
        auto english = manager->LoadEnglishTable();
        if (auto it = english.find(textKey); it != english.end() && !it->second.empty()) return it->second;
    }
    return textKey;
}

std::string LocalizationImpl::GetUppercasedText(const std::string& textKey) const {
    std::string text = GetText(textKey);
    // The loaded language's rules also apply to fallback text: with Turkish loaded, a missing key
    // "title" comes out as "TİTLE".
    return manager ? ExtendedLanguageManager::ToUpper(*manager, text) : text;
}

bool LocalizationImpl::HasKey(const std::string& textKey) const { return manager && manager->HasKey(textKey); }

int LocalizationImpl::AddOnLanguageChanged(Handler handler) {
    // Ids start at 1, which leaves 0 free to mean that no handler is registered.
    handlers_.emplace_back(++nextHandlerId_, std::move(handler));
    return nextHandlerId_;
}

void LocalizationImpl::RemoveOnLanguageChanged(int id) {
    std::erase_if(handlers_, [id](auto& h) { return h.first == id; });
}

void LocalizationImpl::RaiseLanguageChanged() {
    // Handlers may add or remove others while running, which can invalidate iterators into
    // handlers_. So the ids are copied first and each is looked up again; handlers added meanwhile
    // wait for the next change.
    std::vector<int> ids;
    for (auto& h : handlers_) ids.push_back(h.first);
    for (int id : ids) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](auto& h) { return h.first == id; });
        if (it == handlers_.end()) continue;
        Handler h = it->second;  // the handler may remove itself
        if (h) h();
    }
}

QE_REGISTER_COMPONENT(LocalizationImpl);

}  // namespace qx
