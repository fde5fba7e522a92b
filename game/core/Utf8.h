#pragma once
#include <string_view>

namespace qx {

// UTF-8 checks shared by the binary readers and writers.
class Utf8 {
public:
    // Well-formed UTF-8: no stray continuation bytes, overlong forms,
    // surrogates or code points beyond U+10FFFF.
    static bool IsValid(std::string_view text);
    // Byte length of the first `characters` code points of valid UTF-8 text
    // (the whole length when it has fewer).
    static size_t PrefixBytes(std::string_view text, size_t characters);
    // Number of code points of valid UTF-8 text.
    static size_t Length(std::string_view text);
};

}  // namespace qx
