/*
 * Converts solver names to enum values and back, and reads the choice from the environment. Unset
 * or empty means Ours, while an unknown name throws instead of quietly falling back.
 */
#include "engine/physics/PhysicsSolver.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pf {

std::optional<PhysicsSolver> ParsePhysicsSolver(std::string_view name) {
    // The match is exact and case-sensitive: "Bullet" gives nullopt.
    if (name == "ours") return PhysicsSolver::Ours;
    if (name == "bullet") return PhysicsSolver::Bullet;
    return std::nullopt;
}

const char* PhysicsSolverName(PhysicsSolver solver) {
    return solver == PhysicsSolver::Bullet ? "bullet" : "ours";
}

PhysicsSolver PhysicsSolverFromEnvironment() {
    const char* value = std::getenv(kPhysicsSolverVariable);
    if (!value || !*value) return PhysicsSolver::Ours;
    if (auto solver = ParsePhysicsSolver(value)) return *solver;
    throw std::invalid_argument(std::string(kPhysicsSolverVariable) + ": must be ours or bullet, got '" + value +
                                "'");
}

}  // namespace pf
