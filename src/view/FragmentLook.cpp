#include "view/FragmentLook.h"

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
            GameObject* look = s.Create("Look", &g->transform());
            look->AddComponent<MeshRenderer>(ShapeOf(name), Material::Color(Vec3(1.f)));
            g->AddComponent<FragmentLook>();
            return g;
        });
}

void FragmentLook::LateUpdate() {
    // The break colours a fragment after building it, before its first frame.
    if (painted_) return;
    painted_ = true;
    const auto* part = gameObject().GetComponent<BreakPart>();
    if (!part) return;
    const TeamPalette& side =
        part->side == 0 ? TeamPalette::Player(save::PlayerSkinColorIndex.Get()) : TeamPalette::Computer(1);
    Material m = PieceModelBuilder::BodyMaterial(side);
    m.baseColor = part->color;
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) r->materials = {m};
}

}  // namespace pf
