#pragma once
// Triangle mesh on the CPU: positions, normals, optional per-vertex colours and
// indices, split into sub-meshes (one material each). Triangles wind so that
// cross(b - a, c - a) points out of the surface, along the normals; the renderer deals
// with the mirrored view. Meshes are shared between renderers (std::shared_ptr<const
// Mesh>); after editing one, call MarkChanged so the GPU copy is refreshed.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

struct Bounds {
    Vec3 min{0.f};
    Vec3 max{0.f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> colors;  // empty, or one per position
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty: one sub-mesh over every index

    // Appends a vertex and returns its index.
    uint32_t AddVertex(Vec3 position, Vec3 normal);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Adds another mesh's triangles moved by `transform`, each of its sub-meshes painted
    // in one vertex colour (the last repeats); they join this mesh's last sub-mesh.
    // Several parts that differ only in colour then draw as one.
    void Append(const Mesh& part, const Mat4& transform, const std::vector<Vec4>& subMeshColors);
    // Closes the current sub-mesh at the current end of the index list.
    void EndSubMesh();
    int subMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
    SubMesh subMesh(int i) const;

    // Recomputes the bounds and bumps the version; call after editing.
    void MarkChanged();
    const Bounds& bounds() const { return bounds_; }
    // Identity and revision for GPU caches.
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    size_t triangleCount() const { return indices.size() / 3; }

    // Empty when the mesh is well formed, else what is wrong with it.
    std::string Validate() const;

  private:
    static inline std::atomic<uint64_t> nextId_{1};
    uint64_t id_;
    uint32_t version_ = 0;
    Bounds bounds_;
};

}  // namespace pf
