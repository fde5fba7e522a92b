/*
 * Creates, parses and converts 128-bit identifiers. Values are kept in text order, so Parse and
 * ToString walk the bytes straight through, while FromBytes and ToBytes reorder them for the
 * mixed-endian byte form.
 */
#include "engine/core/Guid.h"

#include <random>

namespace qe {

Guid Guid::NewGuid() {
    static thread_local std::random_device device;
    // Each thread seeds its own generator, so no lock is needed.
    static thread_local std::mt19937_64 rng((static_cast<uint64_t>(device()) << 32) ^ device());
    Guid g;
    for (int i = 0; i < 16; i += 8) {
        uint64_t r = rng();
        for (int j = 0; j < 8; ++j) g.value_[i + j] = static_cast<uint8_t>(r >> (8 * j));
    }
    // Only the high four bits are replaced: 0xAB becomes 0x4B.
    g.value_[6] = static_cast<uint8_t>((g.value_[6] & 0x0F) | 0x40);  // version 4
    g.value_[8] = static_cast<uint8_t>((g.value_[8] & 0x3F) | 0x80);  // variant 1
    return g;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    // Braces are accepted only as a pair around the full 36 characters.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    Guid g;
    int byte = 0;
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Every group has an even length, so a pair never straddles a dash, and the last one reads
        // indexes 34 and 35.
        int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        g.value_[byte++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return g;
}

namespace {
// The table is its own inverse, so one table serves both directions. Text starting "00112233" has
// 33 22 11 00 as its first bytes.
constexpr int kByteOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
}

Guid Guid::FromBytes(const std::array<uint8_t, 16>& bytes) {
    Guid g;
    for (int i = 0; i < 16; ++i) g.value_[kByteOrder[i]] = bytes[i];
    return g;
}

std::array<uint8_t, 16> Guid::ToBytes() const {
    std::array<uint8_t, 16> out{};
    for (int i = 0; i < 16; ++i) out[i] = value_[kByteOrder[i]];
    return out;
}

std::string Guid::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += digits[value_[i] >> 4];
        s += digits[value_[i] & 15];
    }
    return s;
}

bool Guid::IsEmpty() const {
    for (auto b : value_)
        if (b) return false;
    return true;
}

}  // namespace qe
