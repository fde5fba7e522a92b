/*
 * Reads the launch link from the launch options and the language from the locale environment
 * variables, the first usable one winning.
 */
#include "game/platform/AppHelper.h"

#include <cstdlib>

#include "engine/platform/LaunchOptions.h"

namespace qx {

std::string AppHelper::LastUrl() { return qe::LaunchOptions::current().url; }

std::string AppHelper::PreferredLanguage() {
    // LANG looks like "de_DE.UTF-8"; "C" and "POSIX" say nothing.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        // "pt_BR.UTF-8" gives "pt"; without a separator the whole value is kept.
        std::string code = s.substr(0, s.find_first_of("_.@"));
        if (code.size() >= 2) return code;
    }
    return "en";
}

}  // namespace qx
