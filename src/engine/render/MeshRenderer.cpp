/*
 * Holds the mesh and material data, and keeps itself in RenderList while enabled, which is where
 * Renderer finds it to draw.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/RenderList.h"

namespace pf {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> m, Material material)
    : mesh(std::move(m)), materials{material} {}

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> m, std::vector<Material> mats)
    : mesh(std::move(m)), materials(std::move(mats)) {}

Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

const Material& MeshRenderer::MaterialFor(int subMesh) const {
    // Static, since Renderer keeps the address of the result.
    static const Material fallback;
    if (materials.empty()) return fallback;
    // With 2 materials, sub-meshes 1 and 5 both get index 1.
    return materials[size_t(std::clamp(subMesh, 0, int(materials.size()) - 1))];
}

void MeshRenderer::OnEnable() {
    RenderList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    RenderList<MeshRenderer>::Remove(this);
}

}  // namespace pf
