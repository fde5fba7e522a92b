#pragma once

namespace qe {

// Where an area effector applies its force: at the body's centre of mass,
// or at the position of each collider it acts on.
enum class EffectorSelection2D { Rigidbody = 0, Collider = 1 };

}  // namespace qe
