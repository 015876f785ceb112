#pragma once
// The drawn fragments of a cut or smashed piece: chips, wedges and slivers in the
// broken piece's own colours (the break hands each its colour) and its side's finish,
// so they read as pieces of it. Installs the colour source the break reads.
//
// Dozens fly at once after a cut, and every draw costs, most on a CPU rasterizer: the
// scene's FragmentBatch draws all of a side's fragments as one mesh, rebuilt each frame
// from where they are. Without a batch a fragment draws itself.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class Mesh;
class MeshRenderer;
class PrefabLibrary;

class FragmentLook : public Component {
  public:
    // Wraps the game's fragment templates in `base` with their looks.
    static void Register(PrefabLibrary& prefabs, std::shared_ptr<PrefabLibrary> base);

    void LateUpdate() override;

  private:
    bool painted_ = false;
};

class FragmentBatch : public Component {
  public:
    void Awake() override;
    void LateUpdate() override;
    // A fragment of `side` (0 the player's) and its shape, drawn from now on in `color`.
    void Add(GameObject& fragment, int side, std::shared_ptr<const Mesh> shape, Vec4 color);
    int fragmentCount() const { return int(fragments_.size()); }
    MeshRenderer* renderer(int side) const { return renderers_[side ? 1 : 0].Get(); }

  private:
    struct Fragment {
        Ref<GameObject> object;
        int side;
        std::shared_ptr<const Mesh> shape;
        Vec4 color;
    };
    std::vector<Fragment> fragments_;
    Ref<MeshRenderer> renderers_[2];
    std::shared_ptr<Mesh> meshes_[2];
    bool drawn_[2] = {false, false};
};

}  // namespace pf
