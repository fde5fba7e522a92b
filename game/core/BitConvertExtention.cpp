/*
 * Forwards to the 32-bit calls of BinaryReader and BinaryWriter, which fix the order.
 */
#include "game/core/BitConvertExtention.h"

namespace qx {

int32_t BitConvertExtention::ReadInt32LE(BinaryReader& reader) { return reader.ReadInt32(); }
void BitConvertExtention::WriteLE(BinaryWriter& writer, int32_t value) { writer.WriteInt32(value); }

}  // namespace qx
