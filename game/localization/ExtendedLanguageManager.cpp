/*
 * Upper-cases UTF-8 text one code point at a time: Next decodes, Upper maps, Append encodes again.
 * UpperCase drives that loop and handles the cases a one-to-one mapping cannot express, namely ß
 * and the Turkic i. The other methods feed it with text and with the language code the
 * LanguageManager has loaded. No state is kept between calls.
 */
#include "game/localization/ExtendedLanguageManager.h"

#include "game/localization/LanguageManager.h"

namespace qx {
namespace {

// Decodes one code point; malformed bytes come out one at a time as themselves.
char32_t Next(const std::string& s, size_t& i, size_t& length) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length. 0 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The size check keeps a sequence cut off by the end of the text from being read past it.
    if (n <= 1 || i + static_cast<size_t>(n) > s.size()) {
        length = 1;
        return n == 1 ? c : 0xFFFFFFFF;
    }
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFFFFFF;
        }
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3 and gives (3 << 6) | 0x29
        // = 0xE9, é.
        cp = (cp << 6) | (cc & 0x3F);
    }
    length = static_cast<size_t>(n);
    return cp;
}

// The reverse of Next, choosing the shortest form for the value: 0xC9 becomes 0xC3 0x89.
void Append(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Simple (one to one) upper-case mapping of the scripts the game's languages use.
char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0x80) return c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    // The capital of ÿ lies outside Latin-1, so the fixed offset of 0x20 does not reach it.
    if (c == 0xFF) return 0x178;
    if (c == 0xB5) return 0x39C;
    // Latin Extended-A: pairs upper/lower, mostly even/odd.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';  // dotless i
        // In these two ranges the capital is the odd one, so 0x13A becomes 0x139; the general rule
        // below would leave it lower-case.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x17F) return 'S';  // long s
        // Without this, 0x149 would count as the lower-case partner of 0x148.
        if (c == 0x138 || c == 0x149) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Latin Extended-B, the common pairs (Romanian comma letters and others).
    if (c >= 0x218 && c <= 0x21F) return (c % 2 == 1) ? c - 1 : c;
    // Greek.
    if (c == 0x3C2) return 0x3A3;  // final sigma
    // Final sigma must be handled before this range, because 0x3C2 - 0x20 is 0x3A2, which is not a
    // letter.
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c == 0x3CA || c == 0x3CB) return c - 0x20;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    // This block sits 0x50 above its capitals, not 0x20: ё (0x451) becomes Ё (0x401).
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0x460 && c <= 0x481) return (c % 2 == 1) ? c - 1 : c;
    if (c >= 0x48A && c <= 0x4BF) return (c % 2 == 1) ? c - 1 : c;
    if (c >= 0x4D0 && c <= 0x52F) return (c % 2 == 1) ? c - 1 : c;
    // Latin Extended Additional (Vietnamese and others).
    if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) return (c % 2 == 1) ? c - 1 : c;
    // Full-width Latin.
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

}  // namespace

std::string ExtendedLanguageManager::UpperCase(const std::string& text, const std::string& language) {
    const bool turkic = language == "tr" || language == "az";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        char32_t c = Next(text, i, n);
        // Next returns this marker with a length of 1, so just one byte is copied and decoding
        // resumes at the following byte.
        if (c == 0xFFFFFFFF) {
            out += text[i];  // not UTF-8: kept as it is
        } else if (c == 0xDF) {
            // One letter becomes two here, which Upper cannot do as it returns a single code
            // point.
            out += "SS";
        } else if (turkic && c == 'i') {
            Append(0x130, out);
        } else {
            Append(Upper(c), out);
        }
        i += n;
    }
    return out;
}

std::string ExtendedLanguageManager::ToUpper(const LanguageManager& manager, const std::string& value) {
    return UpperCase(value, manager.CurrentlyLoadedLanguage());
}

std::optional<std::string> ExtendedLanguageManager::ToUpper(const LanguageManager& manager,
                                                            const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    // The dereferenced value is a plain string, so this picks the string overload and does not
    // recurse.
    return ToUpper(manager, *value);
}

std::string ExtendedLanguageManager::GetUppercasedTextValue(const LanguageManager& manager, const std::string& key) {
    return ToUpper(manager, manager.GetTextValue(key));
}

}  // namespace qx
