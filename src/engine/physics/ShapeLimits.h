#pragma once
// Internal to the physics layer: bounds on shape dimensions.

namespace pf {

// Smallest half extent or radius a shape is built with (m); thinner shapes collide badly.
inline constexpr float kMinShapeExtent = 1e-3f;

}  // namespace pf
