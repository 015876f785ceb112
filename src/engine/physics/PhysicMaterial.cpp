/*
 * Merges two surface values under one rule. The larger enum value wins, so enumerator order is the
 * priority: Average against Multiply multiplies, turning 0.5 and 0.4 into 0.2.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace pf {

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ruleA, PhysicMaterialCombine ruleB) {
    switch (std::max(ruleA, ruleB)) {
        case PhysicMaterialCombine::Average:
            return 0.5f * (a + b);
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return 0.5f * (a + b);
}

}  // namespace pf
