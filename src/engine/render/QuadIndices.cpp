/*
 * Fills an element buffer with quad indices, remaking it only when it is too small, and leaves it
 * bound to the current vertex array.
 */
#include "engine/render/QuadIndices.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace pf {

void EnsureQuadIndices(unsigned ibo, size_t& capacity, size_t quads) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    if (quads <= capacity) return;
    // 300 quads with nothing held yet give 512, so 3072 indices.
    size_t n = capacity ? capacity : 256;
    while (n < quads) n *= 2;
    std::vector<uint32_t> idx(n * 6);
    for (uint32_t q = 0; q < n; ++q) {
        uint32_t* p = &idx[q * 6];
        p[0] = q * 4, p[1] = q * 4 + 1, p[2] = q * 4 + 2, p[3] = q * 4, p[4] = q * 4 + 2, p[5] = q * 4 + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    capacity = n;
}

}  // namespace pf
