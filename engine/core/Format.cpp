/*
 * Fills numbered placeholders in one left-to-right pass. Inserted arguments are not scanned again,
 * so braces inside them come out unchanged.
 */
#include "engine/core/Format.h"

namespace qe::detail {

std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                // The index ends at a colon or comma and the rest is dropped, so "{0:F2}" with
                // argument "1.5" gives "1.5".
                size_t colon = inner.find_first_of(":,");
                std::string_view digits = inner.substr(0, colon);
                bool numeric = !digits.empty();
                size_t index = 0;
                for (char d : digits) {
                    if (d < '0' || d > '9') { numeric = false; break; }
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                // When this fails, only the brace is copied and the scan resumes right after it,
                // so "{7}" with two arguments stays "{7}".
                if (numeric && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace qe::detail
