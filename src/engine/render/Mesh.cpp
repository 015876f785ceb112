/*
 * Builds and edits triangle meshes held as parallel vertex arrays plus an index list. Vertices and
 * triangles are added first, EndSubMesh closes each run of indices, and MarkChanged comes last,
 * since adding geometry leaves the bounds and version as they were. Validate checks the result
 * without changing it.
 */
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

// Keeps this mesh's own id and raises its version, so a cache keyed by id sees an edit, not a new
// mesh. The bounds are recomputed from the copied positions.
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

void Mesh::Append(const Mesh& part, const Mat4& transform, const std::vector<Vec4>& subMeshColors) {
    const auto base = uint32_t(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling;
    // they are brought back to unit length below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the faces inside out unless the winding turns too.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    // Vertices already here without a colour become white, which keeps colours at one per position
    // once the part's are added.
    colors.resize(positions.size(), Vec4(1.f));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(part.positions[i], 1.f)));
        Vec3 n = i < part.normals.size() ? normalMatrix * part.normals[i] : Vec3(0, 1, 0);
        float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
        colors.push_back(Vec4(1.f));
    }
    for (int s = 0; s < part.subMeshCount(); ++s) {
        SubMesh sm = part.subMesh(s);
        Vec4 color = subMeshColors.empty() ? Vec4(1.f) : subMeshColors[std::min(size_t(s), subMeshColors.size() - 1)];
        for (uint32_t k = sm.firstIndex; k + 2 < sm.firstIndex + sm.indexCount; k += 3) {
            uint32_t a = part.indices[k], b = part.indices[k + 1], c = part.indices[k + 2];
            if (mirrored) std::swap(b, c);
            AddTriangle(base + a, base + b, base + c);
            // Colours are assigned from the part's own tint, not multiplied in place, so a vertex
            // shared by several triangles is tinted once. If two sub-meshes share a vertex, the
            // later one's colour stays.
            for (uint32_t v : {a, b, c}) {
                Vec4 tint = v < part.colors.size() ? part.colors[v] : Vec4(1.f);
                colors[base + v] = tint * color;
            }
        }
    }
    if (!subMeshes.empty()) {
        // Into the last sub-mesh: close it again at the new end.
        subMeshes.back().indexCount = uint32_t(indices.size()) - subMeshes.back().firstIndex;
    }
}

// The new range starts where the last one ended: after {0, 6}, with 18 indices in the list, it
// adds {6, 12}. With no new indices it adds nothing, so a repeated call is harmless.
void Mesh::EndSubMesh() {
    uint32_t start = subMeshes.empty() ? 0 : subMeshes.back().firstIndex + subMeshes.back().indexCount;
    uint32_t end = uint32_t(indices.size());
    if (end > start) subMeshes.push_back({start, end - start});
}

SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, uint32_t(indices.size())};
    // An index out of range gives the nearest sub-mesh.
    return subMeshes[size_t(std::clamp(i, 0, int(subMeshes.size()) - 1))];
}

void Mesh::MarkChanged() {
    ++version_;
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    bounds_.min = bounds_.max = positions[0];
    for (const Vec3& p : positions) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

// Reports the first problem found. Sizes are checked before the contents that rely on them.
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
        // Ranges must start at 0 and join without gaps or overlaps. An empty range passes, as an
        // omitted cylinder cap needs.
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
