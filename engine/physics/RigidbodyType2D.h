/*
 * Plain constants that choose a body's type, how a force acts and which motions are frozen.
 */
#pragma once

namespace qe {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

// Bits of Rigidbody2D::constraints().
struct RigidbodyConstraints2D {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1;
    static constexpr int FreezePositionY = 2;
    // The X and Y bits together, 1 | 2.
    static constexpr int FreezePosition = 3;
    static constexpr int FreezeRotation = 4;
    static constexpr int FreezeAll = 7;
};

}  // namespace qe
