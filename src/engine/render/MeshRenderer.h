#pragma once
// Draws a mesh at its object's pose (blended between fixed steps when the object or a
// parent has an Interpolator). One material per sub-mesh; with fewer materials than
// sub-meshes the last one repeats. A blob shadow is a soft dark disc on the ground
// under the object, fading as it rises.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace pf {

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material);
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::vector<Material> materials);

    std::shared_ptr<const Mesh> mesh;
    std::vector<Material> materials;
    bool shadowBlob = false;
    float shadowRadius = 0;  // world units; 0 takes it from the mesh's footprint
    // A large surface behind most of the scene (ground, water): drawn before the other
    // opaque meshes. Few triangles and many pixels: a CPU rasterizer fills it while the
    // many small triangles of what stands on it are set up.
    bool backdrop = false;

    // The first material, added when there is none.
    Material& material();
    const Material& MaterialFor(int subMesh) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pf
