/*
 * The music states that choose the mixer snapshot while unmuted.
 */
#pragma once
#include <cstdint>

namespace qx {

enum class MusicMode : int32_t { Menu = 0, Gameplay = 1 };

}  // namespace qx
