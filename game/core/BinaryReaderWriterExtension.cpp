/*
 * The presence byte comes first, so a missing text and an empty one stay apart: a missing text
 * takes a single 0 byte.
 */
#include "game/core/BinaryReaderWriterExtension.h"

namespace qx {

void BinaryReaderWriterExtension::WriteNullableString(BinaryWriter& writer, const std::optional<std::string>& value) {
    writer.WriteBoolean(value.has_value());
    if (value) writer.WriteString(*value);
}

std::optional<std::string> BinaryReaderWriterExtension::ReadNullableString(BinaryReader& reader) {
    if (!reader.ReadBoolean()) return std::nullopt;
    return reader.ReadString();
}

}  // namespace qx
