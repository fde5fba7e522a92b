/*
 * Parses a gettext catalogue line by line into a map from message id to translation. Parse
 * collects the strings of one entry in an Entry; finish() files that entry and starts an empty
 * one, and fail() marks it broken. Keywords choose the string being filled, and quoted lines after
 * them extend it. A broken entry costs only itself: it is logged, counted in errors and skipped
 * until the next msgctxt or msgid.
 */
#include "game/localization/PoFile.h"

#include <optional>
#include <vector>

#include "engine/core/Log.h"

namespace qx {
namespace {

// Removing '\r' as well lets files with CRLF line ends parse like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A quoted string with C escapes; none when it is not one.
std::optional<std::string> Unquote(std::string_view s) {
    s = Trim(s);
    // The length test matters for a lone quote, which is both front and back of the text.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    s = s.substr(1, s.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the closing quote has nothing to escape, so the string is
        // rejected.
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            // Other escapes, such as octal or hex ones, reject the whole string, and with it the
            // entry.
            default: return std::nullopt;
        }
    }
    return out;
}

struct Entry {
    std::string context, id, str;
    bool hasId = false, hasStr = false, fuzzy = false, plural = false, bad = false;
    std::string discard;             // plural ids and further plural forms
    // Points into this same Entry or is null, so a copied Entry would still point into the
    // original; resetting with a fresh Entry clears it.
    std::string* current = nullptr;  // the string continuation lines extend
    int line = 0;
};

}  // namespace

PoFile PoFile::Parse(std::string_view text, const std::string& documentName) {
    PoFile po;
    Entry e;
    // Fuzzy, untranslated and incomplete entries match no branch and are dropped without counting
    // as errors, so lookups can fall back for them.
    auto finish = [&] {
        if (e.bad) {
            ++po.errors;
        } else if (e.hasId && e.id.empty() && e.context.empty()) {
            // The header entry.
            size_t p = e.str.find("Language:");
            if (p != std::string::npos) {
                size_t end = e.str.find('\n', p);
                // The 9 is the length of "Language:". For "Language: de\n" at position 0 the
                // newline is at 12, so 3 characters are taken and trimmed to "de".
                po.language = std::string(Trim(std::string_view(e.str).substr(p + 9, end == std::string::npos ? end : end - p - 9)));
            }
        } else if (e.hasId && e.hasStr && !e.fuzzy && !e.str.empty()) {
            // Entries with a context are kept under "context\x04id", as gettext keys them.
            std::string key = e.context.empty() ? e.id : e.context + '\x04' + e.id;
            // When an id occurs twice, the later entry wins.
            po.messages[key] = e.str;
        }
        e = Entry{};
    };
    auto fail = [&](int line, const std::string& why) {
        qe::Log::Warning(documentName + ":" + std::to_string(line) + ": " + why);
        // The error is counted in finish(), so an entry adds one however many of its lines fail.
        e.bad = true;
        e.current = nullptr;
    };

    int lineNo = 0;
    size_t pos = 0;
    // The <= lets a last line without a newline through; the position is then set to size + 1,
    // which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string_view line = Trim(raw);
        // A UTF-8 byte order mark would otherwise become part of the first keyword or hide a
        // leading '#'.
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        if (line.empty()) continue;
        if (line[0] == '#') {
            // A comment after the strings begins the next entry.
            if (e.hasStr) finish();
            // Flags stand before the strings they belong to; a previous entry that has its msgstr
            // was closed just above, so the flag lands on the new one.
            if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) e.fuzzy = true;
            continue;
        }
        if (line[0] == '"') {
            if (!e.current) {
                // Reported once; further quoted lines of an already broken entry are passed over
                // quietly.
                if (!e.bad) fail(lineNo, "string without a keyword");
                continue;
            }
            auto s = Unquote(line);
            if (!s) fail(lineNo, "malformed string");
            else *e.current += *s;
            continue;
        }
        size_t space = line.find_first_of(" \t");
        std::string_view keyword = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
        // A msgid after a msgctxt belongs to the same entry, so it starts a new one only when a
        // msgstr was seen or the entry is broken. Thus msgctxt "menu" followed by msgid "open"
        // gives the key "menu\x04open".
        if (keyword == "msgctxt" || (keyword == "msgid" && (e.hasStr || e.bad))) finish();
        if (e.bad) continue;  // skip the rest of a broken entry
        auto s = Unquote(rest);
        if (!s) {
            fail(lineNo, "malformed string after " + std::string(keyword));
            continue;
        }
        if (e.line == 0) e.line = lineNo;
        if (keyword == "msgctxt") {
            e.context = *s;
            e.current = &e.context;
        } else if (keyword == "msgid") {
            e.id = *s;
            e.hasId = true;
            e.current = &e.id;
        } else if (keyword == "msgid_plural") {
            e.plural = true;
            // The plural id is read but not kept; pointing here stops its continuation lines from
            // being added to the id.
            e.current = &e.discard;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            if (!e.hasId) {
                fail(lineNo, "msgstr without msgid");
                continue;
            }
            // For plural entries the first form becomes the message; the higher forms go to
            // discard below.
            e.str = *s;
            e.hasStr = true;
            e.current = &e.str;
        } else if (keyword.substr(0, 7) == "msgstr[") {
            e.current = &e.discard;
        } else {
            fail(lineNo, "unknown keyword " + std::string(keyword));
        }
    }
    // No later line closes the last entry, so it is filed here.
    finish();
    return po;
}

}  // namespace qx
