#pragma once
#include <cstdint>

#include "game/core/BinaryReader.h"
#include "game/core/BinaryWriter.h"

namespace qx {

// Signed 32-bit integers stored little-endian whatever the machine's order.
class BitConvertExtention {
public:
    static int32_t ReadInt32LE(BinaryReader& reader);
    static void WriteLE(BinaryWriter& writer, int32_t value);
};

}  // namespace qx
