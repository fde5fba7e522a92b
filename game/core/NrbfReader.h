#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/core/NrbfGraph.h"

namespace qx {

// Decodes an MS-NRBF stream: the serialization header, libraries, class
// records with and without member types, strings, member references, null
// records, primitive values, and single, jagged and rectangular arrays.
// Remoting records (method calls and returns) are not supported.
//
// Hostile input is expected: every length is checked against the bytes
// left before anything is allocated, nesting is limited, the total number of
// values is capped, and ids must be unique and resolvable. Errors give none
// and a description in `error`.
class NrbfReader {
public:
    static constexpr int MaxDepth = 64;
    static constexpr size_t MaxValues = 1u << 20;

    static std::optional<NrbfGraph> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Whether the bytes start with a serialization header record.
    static bool LooksLikeNrbf(std::span<const uint8_t> bytes);
};

}  // namespace qx
