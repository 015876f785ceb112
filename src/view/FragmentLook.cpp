#include "view/FragmentLook.h"

#include <algorithm>
#include <string>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "match/PowerContent.h"
#include "match/PowerShootBreak.h"
#include "pieces/PlayerController.h"
#include "view/PieceModelBuilder.h"
#include "view/TeamPalette.h"

namespace pf {

namespace {

// Shapes a little smaller than their bodies' boxes, so they rest on them.
MeshFactory::Shared ShapeOf(const std::string& name) {
    if (name == "FragmentWedge") return MeshFactory::Cone(0.12f, 0.12f, 3);
    if (name == "FragmentSliver") return MeshFactory::Box({0.26f, 0.06f, 0.08f});
    return MeshFactory::Box({0.15f, 0.09f, 0.15f});
}

const TeamPalette& SideLook(int side) {
    return side == 0 ? TeamPalette::Player(save::PlayerSkinColorIndex.Get()) : TeamPalette::Computer(1);
}

// The shape a fragment template is drawn with, kept on the fragment.
class FragmentShape : public Component {
  public:
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace

void FragmentLook::Register(PrefabLibrary& prefabs, std::shared_ptr<PrefabLibrary> base) {
    // The player's pieces and the computer's break into the colours they wear.
    PowerShootBreak::PieceColors = [](const PlayerController& pc) {
        const TeamPalette& p = pc.isAI ? TeamPalette::Computer(pc.AiSkinIndex)
                                       : TeamPalette::Player(save::PlayerSkinColorIndex.Get());
        return std::vector<Vec4>{Vec4(p.body, 1), Vec4(p.body, 1), Vec4(p.top, 1), Vec4(p.accent, 1),
                                 Vec4(p.trim, 1)};
    };
    for (const std::string& name : PowerContent::FragmentTemplates())
        prefabs.Register(name, [base, name](Scene& s) {
            GameObject* g = base->Build(s, name);
            if (!g) return g;
            g->AddComponent<FragmentShape>()->mesh = ShapeOf(name);
            g->AddComponent<FragmentLook>();
            return g;
        });
}

void FragmentLook::LateUpdate() {
    // The break colours a fragment after building it, before its first frame.
    if (painted_) return;
    painted_ = true;
    const auto* part = gameObject().GetComponent<BreakPart>();
    const auto* shape = gameObject().GetComponent<FragmentShape>();
    if (!part || !shape) return;
    if (FragmentBatch* batch = scene().FindObjectOfType<FragmentBatch>()) {
        batch->Add(gameObject(), part->side, shape->mesh, part->color);
        return;
    }
    Material m = PieceModelBuilder::BodyMaterial(SideLook(part->side));
    m.baseColor = part->color;
    gameObject().AddComponent<MeshRenderer>(shape->mesh, m);
}

void FragmentBatch::Awake() {
    for (int side = 0; side < 2; ++side) {
        GameObject* g = scene().Create(side == 0 ? "PlayerFragments" : "ComputerFragments", &transform());
        Material m = PieceModelBuilder::BodyMaterial(SideLook(side));
        m.vertexColors = true;
        meshes_[side] = std::make_shared<Mesh>();
        meshes_[side]->name = "Fragments";
        auto* r = g->AddComponent<MeshRenderer>(meshes_[side], m);
        r->SetEnabled(false);
        renderers_[side] = r;
    }
}

void FragmentBatch::Add(GameObject& fragment, int side, std::shared_ptr<const Mesh> shape, Vec4 color) {
    fragments_.push_back({&fragment, side ? 1 : 0, std::move(shape), color});
}

void FragmentBatch::LateUpdate() {
    std::erase_if(fragments_, [](const Fragment& f) { return !f.object; });
    // Drawn in world units: the batch stands at the origin.
    const Mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
    bool any[2] = {false, false};
    for (int side = 0; side < 2; ++side) {
        Mesh& m = *meshes_[side];
        m.positions.clear();
        m.normals.clear();
        m.colors.clear();
        m.indices.clear();
        m.subMeshes.clear();
    }
    for (const Fragment& f : fragments_) {
        GameObject* g = f.object.Get();
        if (!g->activeInHierarchy()) continue;
        meshes_[f.side]->Append(*f.shape, toLocal * g->transform().localToWorldMatrix(), {f.color});
        any[f.side] = true;
    }
    for (int side = 0; side < 2; ++side) {
        // An empty batch stays as it was: nothing to upload.
        if (any[side] || drawn_[side]) meshes_[side]->MarkChanged();
        drawn_[side] = any[side];
        if (MeshRenderer* r = renderers_[side].Get()) r->SetEnabled(any[side]);
    }
}

}  // namespace pf
