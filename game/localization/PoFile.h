#pragma once
#include <map>
#include <string>
#include <string_view>

namespace qx {

// Reads gettext catalogues (.po): every translated message as msgid -> msgstr.
// Multi-line strings, C escapes, msgctxt and plural forms (the first form is
// kept) are understood. Fuzzy and untranslated entries are left out, as
// gettext does. A malformed line is reported (document and line number) and
// its entry skipped; reading goes on with the next entry.
class PoFile {
public:
    std::map<std::string, std::string> messages;
    std::string language;  // from the header's "Language:" field, when present
    int errors = 0;

    static PoFile Parse(std::string_view text, const std::string& documentName);
};

}  // namespace qx
