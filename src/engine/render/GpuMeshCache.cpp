/*
 * Packs a mesh's attributes into one interleaved vertex buffer, with an index buffer and a vertex
 * array that records the layout. Get finds the entry by mesh id and has Upload fill it when it is
 * new or its version differs. Entries hold meshes weakly, so the cache keeps none alive and Sweep
 * can tell which are gone. Uploading and freeing need the GL context current.
 */
#include "engine/render/GpuMeshCache.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

namespace pf {
namespace {

struct PackedVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
};

uint8_t ToByte(float v) {
    // Rounds to nearest: 0.5 becomes 128.
    return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.f + 0.5f);
}

}  // namespace

// The reference stays valid until Sweep or Release erases the entry; adding other meshes does not
// move it.
const GpuMeshCache::Entry& GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    Entry& e = entries_[mesh->id()];
    // The vao test is needed because a new entry's version 0 could equal the mesh's.
    if (!e.vao || e.version != mesh->version()) {
        Upload(e, *mesh);
        e.mesh = mesh;
    }
    return e;
}

void GpuMeshCache::Upload(Entry& e, const Mesh& m) {
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
    }
    std::vector<PackedVertex> v(m.positions.size());
    // Colours apply only if there is one per vertex, otherwise all are white; missing normals are
    // filled one by one with kUp.
    bool hasColors = m.colors.size() == m.positions.size();
    for (size_t i = 0; i < v.size(); ++i) {
        const Vec3& p = m.positions[i];
        Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
        Vec4 c = hasColors ? m.colors[i] : Vec4(1.f);
        v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.x), ToByte(c.y), ToByte(c.z), ToByte(c.w)}};
    }
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(PackedVertex)), v.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    glBindVertexArray(0);
    e.version = m.version();
}

void GpuMeshCache::Free(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    // Zeroed names make a second Free do nothing.
    e.vao = e.vbo = e.ibo = 0;
}

void GpuMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Release() {
    for (auto& [id, e] : entries_) Free(e);
    entries_.clear();
}

}  // namespace pf
