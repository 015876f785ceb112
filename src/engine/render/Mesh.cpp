#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace pf {

Mesh::Mesh() : id_(nextId_++) {}

// A copy is a different mesh for the GPU caches.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      indices(o.indices),
      subMeshes(o.subMeshes),
      id_(nextId_++),
      bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    indices = o.indices;
    subMeshes = o.subMeshes;
    MarkChanged();
    return *this;
}

uint32_t Mesh::AddVertex(Vec3 p, Vec3 n) {
    positions.push_back(p);
    normals.push_back(n);
    return uint32_t(positions.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Mesh::EndSubMesh() {
    uint32_t start = subMeshes.empty() ? 0 : subMeshes.back().firstIndex + subMeshes.back().indexCount;
    uint32_t end = uint32_t(indices.size());
    if (end > start) subMeshes.push_back({start, end - start});
}

SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, uint32_t(indices.size())};
    return subMeshes[size_t(std::clamp(i, 0, int(subMeshes.size()) - 1))];
}

void Mesh::MarkChanged() {
    ++version_;
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = positions[0];
    for (const Vec3& p : positions) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

std::string Mesh::Validate() const {
    if (normals.size() != positions.size())
        return Str(name, ": ", normals.size(), " normals for ", positions.size(), " positions");
    if (!colors.empty() && colors.size() != positions.size())
        return Str(name, ": ", colors.size(), " colours for ", positions.size(), " positions");
    if (indices.size() % 3 != 0)
        return Str(name, ": ", indices.size(), " indices is not a whole number of triangles");
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return Str(name, ": index ", i, " is ", indices[i], ", past the ", positions.size(), " vertices");
    uint32_t end = 0;
    for (size_t i = 0; i < subMeshes.size(); ++i) {
        const SubMesh& s = subMeshes[i];
        if (s.firstIndex != end || s.indexCount % 3 != 0 || s.firstIndex + s.indexCount > indices.size())
            return Str(name, ": sub-mesh ", i, " does not follow the previous one in whole triangles");
        end = s.firstIndex + s.indexCount;
    }
    for (size_t i = 0; i < normals.size(); ++i)
        if (std::abs(glm::length(normals[i]) - 1.f) > 1e-3f)
            return Str(name, ": normal ", i, " is not unit length");
    return {};
}

}  // namespace pf
