#pragma once
// The drawn fragments of a cut or smashed piece: chips, wedges and slivers in the
// broken piece's own colours (the break hands each its colour) and its side's finish,
// so they read as pieces of it.
//
// Dozens fly at once after a cut, and every draw costs, most on a CPU rasterizer: the
// batch draws all of a side's fragments as one mesh, rebuilt each frame from where the
// break has them.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class Mesh;
class MeshRenderer;

class FragmentBatch : public Component {
  public:
    // The colour source the break reads: the colours each piece wears.
    static void InstallPieceColors();

    void Awake() override;
    void LateUpdate() override;
    // Fragments drawn at the last frame.
    int fragmentCount() const { return drawnCount_; }
    MeshRenderer* renderer(int side) const { return renderers_[side ? 1 : 0].Get(); }

  private:
    Ref<MeshRenderer> renderers_[2];
    std::shared_ptr<Mesh> meshes_[2];
    bool drawn_[2] = {false, false};
    int drawnCount_ = 0;
};

}  // namespace pf
