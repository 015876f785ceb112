/*
 * Builds the sword and shield meshes once into a piece's power holder, then animates them and
 * swaps the model's materials each frame. Dress fills the looks and attaches the component;
 * LateUpdate finds the looks and the current model again through the piece's slots, so a replaced
 * model is picked up without any notice. The sword and shield are updated only while active in the
 * hierarchy, and the power shot is handled through the model's PieceSkin. Parts are found by name,
 * so the names given while building must match those looked up later.
 */
#include "view/PowerLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "match/PowerShootBreak.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PlayerController.h"
#include "view/LookParts.h"
#include "view/PieceSkin.h"
#include "view/Pulse.h"

namespace pf {

namespace {

// Child positions under the power holder, so they depend on the order of its children.
constexpr int kShieldLook = 0, kSwordLook = 1;
constexpr float kDomeRadius = 0.56f;
constexpr float kSwordSize = 1.25f;
const Vec3 kBladeGlow{0.45f, 0.8f, 1.f};

GameObject* Look(const PlayerController& pc, int index) {
    GameObject* holder = pc.Slot(PlayerController::kPowerHolderSlot);
    Transform* t = holder ? holder->transform().GetChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// A short sword standing at the piece's side, leaning out: steel blade with a point,
// a gold guard and pommel, a dark grip. Large enough to read on a small piece.
void BuildSword(GameObject& look) {
    GameObject* sword = look.scene().Create("Sword", &look.transform());
    sword->transform().localPosition = {kPuckRadius + 0.1f, 0.05f, 0};
    sword->transform().localRotation = EulerDegrees({0, 0, -18});
    sword->transform().localScale = Vec3(kSwordSize);
    const Material steel = Lit({0.86f, 0.9f, 0.96f}, 0.95f, 60, 0.45f);
    const Material gold = Lit({1.f, 0.78f, 0.25f}, 0.9f, 60, 0.3f);
    const float blade = 0.5f;
    // The blade runs from 0.16 to 0.66, and the point is centred half its own 0.12 height above
    // that, so the two meet without a gap.
    Part(*sword, "Blade", MeshFactory::Box({0.085f, blade, 0.022f}), steel, {0, 0.16f + blade * 0.5f, 0});
    // Four sides and a z scale of 0.26 flatten the cone to roughly the blade's thinness.
    Part(*sword, "Point", MeshFactory::Cone(0.06f, 0.12f, 4), steel, {0, 0.16f + blade + 0.06f, 0},
         {0.72f, 1.f, 0.26f});
    Part(*sword, "Guard", MeshFactory::Box({0.26f, 0.045f, 0.06f}), gold, {0, 0.14f, 0});
    Part(*sword, "Grip", MeshFactory::Cylinder(0.026f, 0.13f, 8), Lit({0.35f, 0.2f, 0.12f}, 0.2f, 60, 0.1f),
         {0, 0.055f, 0});
    Part(*sword, "Pommel", MeshFactory::Sphere(0.038f, 8, 4), gold, {0, -0.02f, 0});
}

// A clear bubble from the foot up over the model, with a bright ring on the ground.
void BuildShield(GameObject& look) {
    // The opacity given here lasts only until UpdateShield first runs, which then sets it each
    // frame.
    Material glass = Material::Color(Vec4(0.55f, 0.85f, 1.f, 0.32f));
    glass.rim = 0.9f;
    glass.specular = 0.9f;
    glass.shininess = 80;
    glass.emissive = {0.12f, 0.28f, 0.42f};
    Part(look, "Dome", MeshFactory::Dome(kDomeRadius, 24, 8), glass, {0, -kPuckHeight * 0.5f, 0});
    Material ring = Material::Color(Vec4(0.6f, 0.95f, 1.f, 0.9f));
    ring.unlit = true;
    GameObject* g = &Part(look, "Ring", MeshFactory::Torus(kDomeRadius, 0.028f, 32, 4), ring,
                          {0, -kPuckHeight * 0.5f + 0.02f, 0})
                         ->gameObject();
    // The pulse goes on the ring's own object, so the dome does not beat with it.
    auto* beat = g->AddComponent<Pulse>();
    beat->frequency = 1.2f;
    beat->scaleAmount = 0.04f;
    beat->alphaLow = 0.6f;
    beat->alphaHigh = 1.f;
}

}  // namespace

// The power holder must already have its children when this runs: a look that is not found is
// skipped, and nothing builds it later.
void PowerLooks::Dress(GameObject& piece) {
    auto* pc = piece.GetComponent<PlayerController>();
    if (!pc) return;
    if (GameObject* shield = Look(*pc, kShieldLook)) BuildShield(*shield);
    if (GameObject* sword = Look(*pc, kSwordLook)) BuildSword(*sword);
    piece.AddComponent<PowerLooks>();
}

void PowerLooks::LateUpdate() {
    auto* pc = gameObject().GetComponent<PlayerController>();
    if (!pc) return;
    GameObject* holder = pc->Slot(PlayerController::kSkinHolderSlot);
    Transform* modelT = holder ? holder->transform().GetChild(0) : nullptr;
    GameObject* model = modelT ? &modelT->gameObject() : nullptr;
    const PieceSkin* skin = model ? model->GetComponent<PieceSkin>() : nullptr;
    // While the sword is hidden only lit_ is cleared; glow_ keeps its value and eases on from
    // there when the sword shows again.
    if (GameObject* sword = Look(*pc, kSwordLook); sword && sword->activeInHierarchy())
        UpdateSword(*sword, pc->swordActivate || pc->isSwordPowerdhot);
    else
        lit_ = false;
    if (GameObject* shield = Look(*pc, kShieldLook); shield && shield->activeInHierarchy())
        UpdateShield(*shield, skin ? skin->height : kPuckHeight * 0.5f);
    UpdatePowerShot(model, pc->CurrentLevel, pc->isPowerdhot);
}

void PowerLooks::UpdateSword(GameObject& look, bool armed) {
    lit_ = armed;
    // The armed piece's blade lights up and rises; the others stay plain steel.
    const float target = armed ? 1.f : 0.f;
    // Covers a share of the remaining way each frame: at 60 frames a second about a sixth, so 0,
    // 0.17, 0.31 and so on. The cap at 1 stops a frame longer than 0.1 s from overshooting.
    // Unscaled time keeps it moving when the game's time is slowed or stopped.
    glow_ += (target - glow_) * std::min(1.f, Time::unscaledDeltaTime * 10);
    // Swings between 0.5 and 1 while armed. Once disarmed it is 0, so the light goes out at once
    // while the size still eases back.
    const float beat = armed ? 0.75f + 0.25f * std::sin(float(Time::unscaledTime) * 9.f) : 0.f;
    Transform* sword = look.transform().Find("Sword");
    if (!sword) return;
    sword->localScale = Vec3(kSwordSize * (1.f + 0.18f * glow_));
    for (MeshRenderer* r : sword->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        const std::string& name = r->gameObject().name;
        // The guard, grip and pommel keep their own emission.
        if (name != "Blade" && name != "Point") continue;
        for (Material& m : r->materials) m.emissive = kBladeGlow * (glow_ * beat * 0.9f);
    }
}

void PowerLooks::UpdateShield(GameObject& look, float modelTop) {
    Transform* dome = look.transform().Find("Dome");
    if (!dome) return;
    // Over the whole model (a king stands much taller than a pawn), breathing softly.
    const float height = modelTop + kPuckHeight * 0.5f + 0.12f;
    // The dome stands at the foot while modelTop is measured from the centre, hence the added half
    // puck; 0.12 is headroom. A height of 0.84 gives 0.84 / 0.56 = 1.5, and anything below the
    // radius stays at 1, so a low model still gets a full dome.
    dome->localScale = {1.f, std::max(1.f, height / kDomeRadius), 1.f};
    const float alpha = 0.4f + 0.08f * std::sin(float(Time::unscaledTime) * 7.5f);
    if (auto* r = dome->gameObject().GetComponent<MeshRenderer>())
        for (Material& m : r->materials) m.baseColor.w = alpha;
}

void PowerLooks::UpdatePowerShot(GameObject* model, int level, bool on) {
    auto* skin = model ? model->GetComponent<PieceSkin>() : nullptr;
    if (!skin) return;
    // Both tests matter: a model swapped in during the power shot differs from the remembered one
    // and gets dressed in its turn, and a skin whose own materials were put back no longer counts
    // as dressed.
    const bool dressed = dressedModel_.Get() == model && skin->wearing();
    if (on == dressed) return;
    if (!on) {
        skin->Wear({});
        dressedModel_ = {};
        return;
    }
    const PowerShootBreak* p = PowerShootBreak::Instance;
    // Nothing is remembered here, so the next frame tries again.
    if (!p || p->playerPowerShotMat.playerMaterial.empty()) return;
    const auto& levels = p->playerPowerShotMat.playerMaterial;
    // Levels past the end share the last set: with five sets, level 7 takes index 4.
    const playerMaterials& set = levels[size_t(std::clamp(level, 0, int(levels.size()) - 1))];
    std::vector<Material> mats;
    for (const PowerShotMaterial& s : set.mats) {
        Material m = Material::Color(s.color);
        m.emissive = s.emissive;
        m.specular = s.specular;
        m.shininess = 48;
        m.rim = s.rim;
        mats.push_back(m);
    }
    skin->Wear(std::move(mats));
    // Remembered only after dressing, so later frames return early until the flag or the model
    // changes.
    dressedModel_ = model;
}

}  // namespace pf
