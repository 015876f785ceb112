#pragma once
// Which contact solver a physics world uses: ours (ContactSolver.h), or Bullet's own
// sequential-impulse solver with the same settings, to tell whether a behaviour
// comes from our solver. Chosen when the world is made; the program takes it from
// its command line, everything else from the environment:
//   PAWNFALL_PHYSICS_SOLVER=ours|bullet   (unset or empty: ours)

#include <optional>
#include <string_view>

namespace pf {

enum class PhysicsSolver { Ours, Bullet };

// "ours" or "bullet"; anything else is nullopt.
std::optional<PhysicsSolver> ParsePhysicsSolver(std::string_view name);
const char* PhysicsSolverName(PhysicsSolver solver);

inline constexpr const char* kPhysicsSolverVariable = "PAWNFALL_PHYSICS_SOLVER";
// Throws std::invalid_argument naming the variable, its value and the choices when
// the variable holds anything else.
PhysicsSolver PhysicsSolverFromEnvironment();

}  // namespace pf
