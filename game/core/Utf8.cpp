/*
 * Walks text one sequence at a time through a single helper that returns 0 for malformed bytes.
 * Validation stops at the first such byte, while the two counting functions step over it as one
 * character, so they finish on any input.
 */
#include "game/core/Utf8.h"

#include <cstdint>

namespace qx {
namespace {
// Length of the sequence starting at `i`, or 0 when it is malformed.
size_t SequenceLength(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
    else return 0;
    // Checked before the continuation bytes are read, so a sequence cut off at the end never reads
    // past the view.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Indexed by sequence length to reject overlong forms: C0 80 decodes to 0, below the 0x80 a
    // two-byte sequence must reach.
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

bool Utf8::IsValid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceLength(s, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

size_t Utf8::PrefixBytes(std::string_view s, size_t characters) {
    size_t i = 0;
    for (size_t c = 0; c < characters && i < s.size(); ++c) {
        size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return i;
}

size_t Utf8::Length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return count;
}

}  // namespace qx
