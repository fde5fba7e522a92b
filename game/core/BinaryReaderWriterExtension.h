#pragma once
#include <optional>
#include <string>

#include "game/core/BinaryReader.h"
#include "game/core/BinaryWriter.h"

namespace qx {

// Optional texts in binary files: a presence byte, then the string.
class BinaryReaderWriterExtension {
public:
    static void WriteNullableString(BinaryWriter& writer, const std::optional<std::string>& value);
    // Any non-zero presence byte counts as present.
    static std::optional<std::string> ReadNullableString(BinaryReader& reader);
};

}  // namespace qx
