/*
 * Draws the flying fragments of broken pieces as one mesh per side. Awake makes the two meshes and
 * their renderers; LateUpdate empties both, appends a transformed copy of a shared shape for each
 * live fragment, and shows only the sides that got some. InstallPieceColors is separate from the
 * batch: it gives the break the palette from which fragments take their colours.
 */
#include "view/FragmentLook.h"

#include <array>
#include <string>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "match/PowerShootBreak.h"
#include "pieces/PlayerController.h"
#include "view/PieceModelBuilder.h"
#include "view/TeamPalette.h"

namespace pf {

namespace {

// The drawn shape of each fragment template.
MeshFactory::Shared ShapeOf(const std::string& name) {
    // A name not matched here falls through to the plain chip.
    if (name == "FragmentWedge") return MeshFactory::Cone(0.12f, 0.12f, 3);
    if (name == "FragmentSliver") return MeshFactory::Box({0.26f, 0.06f, 0.08f});
    return MeshFactory::Box({0.15f, 0.09f, 0.15f});
}

const std::array<MeshFactory::Shared, std::size(kFragmentTemplates)>& Shapes() {
    // Built on first use and then shared; the order follows kFragmentTemplates, so a fragment's
    // shape number is its index here.
    static const auto shapes = [] {
        std::array<MeshFactory::Shared, std::size(kFragmentTemplates)> s;
        for (size_t i = 0; i < s.size(); ++i) s[i] = ShapeOf(kFragmentTemplates[i].name);
        return s;
    }();
    return shapes;
}

const TeamPalette& SideLook(int side) {
    return side == 0 ? TeamPalette::Player(save::PlayerSkinColorIndex.Get()) : TeamPalette::Computer(1);
}

}  // namespace

void FragmentBatch::InstallPieceColors() {
    // The player's pieces and the computer's break into the colours they wear.
    PowerShootBreak::PieceColors = [](const PlayerController& pc) {
        const TeamPalette& p = pc.isAI ? TeamPalette::Computer(pc.AiSkinIndex)
                                       : TeamPalette::Player(save::PlayerSkinColorIndex.Get());
        // The body colour stands twice, so it holds two of the five entries.
        return std::vector<Vec4>{Vec4(p.body, 1), Vec4(p.body, 1), Vec4(p.top, 1), Vec4(p.accent, 1),
                                 Vec4(p.trim, 1)};
    };
}

void FragmentBatch::Awake() {
    for (int side = 0; side < 2; ++side) {
        GameObject* g = scene().Create(side == 0 ? "PlayerFragments" : "ComputerFragments", &transform());
        Material m = PieceModelBuilder::BodyMaterial(SideLook(side));
        // Vertex colours let fragments of different colours share one mesh and one material.
        m.vertexColors = true;
        meshes_[side] = std::make_shared<Mesh>();
        meshes_[side]->name = "Fragments";
        auto* r = g->AddComponent<MeshRenderer>(meshes_[side], m);
        r->SetEnabled(false);
        renderers_[side] = r;
    }
}

void FragmentBatch::LateUpdate() {
    for (int side = 0; side < 2; ++side) {
        // Emptied even when there is no break, so fragments of an earlier frame do not linger.
        Mesh& m = *meshes_[side];
        m.positions.clear();
        m.normals.clear();
        m.colors.clear();
        m.indices.clear();
        m.subMeshes.clear();
    }
    bool any[2] = {false, false};
    drawnCount_ = 0;
    if (const PowerShootBreak* b = PowerShootBreak::Instance) {
        // Drawn in world units: the batch stands at the origin.
        const Mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
        const auto& shapes = Shapes();
        // One element, refilled for each fragment, which spares an allocation in the loop.
        std::vector<Vec4> color(1);
        for (const BreakFragment& f : b->fragments()) {
            if (f.scale <= 0) continue;
            const int side = f.side ? 1 : 0;
            const Mat4 at = glm::translate(Mat4(1.f), f.position) * glm::mat4_cast(f.rotation()) *
                            glm::scale(Mat4(1.f), Vec3(f.scale));
            color[0] = f.color;
            meshes_[side]->Append(*shapes[size_t(f.shape)], toLocal * at, color);
            any[side] = true;
            ++drawnCount_;
        }
    }
    for (int side = 0; side < 2; ++side) {
        // An empty batch stays as it was: nothing to upload.
        if (any[side] || drawn_[side]) meshes_[side]->MarkChanged();
        // Remembering the last state uploads the change to empty just once: a frame with
        // fragments, then two without, marks the mesh changed on the first two frames and not on
        // the third.
        drawn_[side] = any[side];
        if (MeshRenderer* r = renderers_[side].Get()) r->SetEnabled(any[side]);
    }
}

}  // namespace pf
