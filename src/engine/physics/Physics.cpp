/*
 * Edits the symmetric layer matrix: bit b of row a and bit a of row b change together, so
 * LayersCollide answers alike in either order.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"

namespace pf {

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (unsigned(a) >= 32u || unsigned(b) >= 32u) {
        Log::Error(Str("Physics::IgnoreLayerCollision: layer out of range 0..31 (", a, ", ", b, ")"));
        return;
    }
    const uint32_t rowA = rows_[a], rowB = rows_[b];
    if (ignore) {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    } else {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    }
    // A new version makes worlds re-add their objects, so calls that change nothing leave it
    // alone.
    if (rows_[a] != rowA || rows_[b] != rowB) ++version_;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !LayersCollide(a, b);
}

void Physics::ResetCollisionMatrix() {
    for (uint32_t& r : rows_) r = ~0u;
    ++version_;
}

}  // namespace pf
