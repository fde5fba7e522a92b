#pragma once
#include <string>

namespace qx {

// Facts about how the app was launched.
class AppHelper {
public:
    // The last launch link delivered to the app; on the desktop build the
    // `--url` command-line option. Empty when there is none.
    static std::string LastUrl();
    // The device's own language as a two-letter code ("en" when unknown).
    static std::string PreferredLanguage();
};

}  // namespace qx
