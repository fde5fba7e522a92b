#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qe {

// A 128-bit identifier. Text form is the 36-character lower-case 8-4-4-4-12
// form. The byte form follows the common 16-byte layout in which the first
// three groups are stored little-endian (as written by the .NET-style
// serializers the older save files came from).
class Guid {
public:
    Guid() = default;
    static Guid NewGuid();
    static std::optional<Guid> Parse(std::string_view text);
    static Guid FromBytes(const std::array<uint8_t, 16>& bytes);

    std::array<uint8_t, 16> ToBytes() const;
    std::string ToString() const;
    bool IsEmpty() const;

    auto operator<=>(const Guid&) const = default;

private:
    // Stored in text order (big-endian per group).
    std::array<uint8_t, 16> value_{};
};

}  // namespace qe

template <>
struct std::hash<qe::Guid> {
    size_t operator()(const qe::Guid& g) const noexcept {
        auto b = g.ToBytes();
        size_t h = 1469598103934665603ull;
        for (auto v : b) h = (h ^ v) * 1099511628211ull;
        return h;
    }
};
