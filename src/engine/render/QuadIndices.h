#pragma once
// The index list every batch of quads shares: quad q is corners 4q..4q+3 in order
// around it, drawn as two triangles.

#include <cstddef>

namespace pf {

// Makes the element buffer `ibo` (bound here) hold indices for at least `quads`
// quads, growing in doubling steps; `capacity` is how many it holds now.
void EnsureQuadIndices(unsigned ibo, size_t& capacity, size_t quads);

}  // namespace pf
