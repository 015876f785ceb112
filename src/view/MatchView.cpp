/*
 * Gives the match its look by wrapping the piece templates rather than by changing pieces later.
 * InstallLooks registers builders that make a piece from a private copy of the templates and pass
 * it to DressPiece, which hangs meshes, text and trails on the numbered child slots. Install
 * styles the renderer first, then runs InstallLooks and attaches the resulting ArenaView to that
 * renderer. Because dressing happens at build time, the looks must be installed before the pieces
 * are built.
 */
#include "view/MatchView.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/Interpolator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "match/GameManager.h"
#include "pieces/ObjectPool.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"
#include "view/ArenaView.h"
#include "view/EffectPrefabs.h"
#include "view/FragmentLook.h"
#include "view/LabelView.h"
#include "view/LookParts.h"
#include "view/PieceModelBuilder.h"
#include "view/PieceView.h"
#include "view/PowerLooks.h"
#include "view/Pulse.h"
#include "view/RoundCelebration.h"
#include "view/SplashOnWater.h"

namespace pf {

namespace {

// Returns null when the piece has no child at this index, which lets DressPiece skip that part of
// the look.
GameObject* Slot(GameObject& piece, int index) {
    Transform* t = piece.transform().GetChild(index);
    return t ? &t->gameObject() : nullptr;
}

// A flat arrow head lying in the xz plane, pointing along +z.
std::shared_ptr<const Mesh> ArrowHead() {
    // Built on the first call and then shared by every piece's aim head, so it must not be changed
    // per piece.
    static std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "ArrowHead";
        const Vec3 up = kUp;
        uint32_t tip = m->AddVertex({0, 0, 0.2f}, up);
        uint32_t left = m->AddVertex({-0.2f, 0, -0.12f}, up);
        // The notch lies 0.08 ahead of the two rear corners, which cuts the back of the head into
        // a V.
        uint32_t notch = m->AddVertex({0, 0, -0.04f}, up);
        uint32_t right = m->AddVertex({0.2f, 0, -0.12f}, up);
        // Wound so cross(b - a, c - a) points up.
        m->AddTriangle(tip, right, notch);
        // Mirrors the first half, so the order flips: b - a = (0, 0, -0.24) and c - a = (-0.2, 0,
        // -0.32) give a cross product with y = +0.048.
        m->AddTriangle(tip, notch, left);
        m->MarkChanged();
        return m;
    }();
    return mesh;
}

// The builder captures `base` by shared pointer, which keeps that library alive after InstallLooks
// returns. It builds from `base`, not from `prefabs`, where the same name now leads back to this
// builder and would recurse.
void AddPiecePrefab(PrefabLibrary& prefabs, std::shared_ptr<PrefabLibrary> base, const std::string& name) {
    prefabs.Register(name, [base, name](Scene& scene) {
        GameObject* g = base->Build(scene, name);
        if (g) MatchView::DressPiece(*g);
        return g;
    });
}

}  // namespace

void MatchView::StyleRenderer(Renderer& r) {
    // Sun from behind the camera, high: faces toward the player read bright, and
    // ambient plus sun stay near 1 so colours keep their hue instead of washing out.
    r.lighting.direction = glm::normalize(Vec3(0.3f, -1.f, 0.55f));
    r.lighting.color = {1.f, 0.95f, 0.88f};
    // Normalised, the sun's y is about -0.85, so with plain diffuse shading an upward face gets
    // 0.62 x 0.85 = 0.53 of sun. Adding the sky's 0.42 to 0.54 brings each channel to roughly 0.95
    // to 1.
    r.lighting.intensity = 0.62f;
    r.lighting.ambientSky = {0.42f, 0.46f, 0.54f};
    r.lighting.ambientGround = {0.3f, 0.27f, 0.27f};
    r.fog.color = {0.6f, 0.82f, 0.95f};
    r.fog.start = 14;
    r.fog.end = 48;
    r.fog.height = -1;
    r.fog.heightFalloff = 0.05f;
    // Equal to the fog colour, so distant geometry fades into the backdrop without an edge; change
    // the two together.
    r.background = Vec3(0.6f, 0.82f, 0.95f);
    r.shadows.color = {0.08f, 0.12f, 0.26f};
    r.shadows.strength = 0.5f;
    r.shadows.fadeHeight = 2.5f;
}

// Expects a freshly built piece: nothing here checks for earlier dressing, so a second call would
// add the components and children again.
void MatchView::DressPiece(GameObject& piece) {
    piece.AddComponent<Interpolator>();
    piece.AddComponent<LineRenderer>()->SetEnabled(false);
    piece.AddComponent<PieceView>();
    piece.AddComponent<SplashOnWater>();
    PowerLooks::Dress(piece);

    if (GameObject* label = Slot(piece, PlayerController::kNumberLabelSlot))
        if (Transform* number = label->transform().GetChild(0)) {
            // Added before LabelView, whose Sync returns early when the object has no TextMesh.
            auto* text = number->gameObject().AddComponent<TextMesh>();
            text->outlineWidth = 0.16f;
            number->gameObject().AddComponent<LabelView>();
        }
    if (GameObject* marker = Slot(piece, PlayerController::kTurnMarkerSlot)) {
        GameObject* ring = Child(*marker, "Glow");
        ring->AddComponent<MeshRenderer>(MeshFactory::Disc(0.58f, 32, 0.45f), Glow(Vec3(1.f), 0.95f));
        auto* pulse = ring->AddComponent<Pulse>();
        pulse->scaleAmount = 0.07f;
        pulse->alphaLow = 0.7f;
        pulse->alphaHigh = 1.f;
        GameObject* halo = Child(*marker, "Halo");
        // The halo's inner radius of 0.58 is the glow ring's outer radius, so at rest they meet
        // without overlapping. It has no Pulse and stays still while the ring beats.
        halo->AddComponent<MeshRenderer>(MeshFactory::Disc(0.74f, 32, 0.58f), Glow(Vec3(1.f), 0.55f));
    }
    if (GameObject* crown = Slot(piece, PieceView::kCrownSlot)) {
        Material gold = Lit(Vec3(1.f, 0.8f, 0.22f), 0.9f, 50, 0.3f);
        gold.emissive = {0.18f, 0.12f, 0.f};
        // Copied after the emissive is set, so the rims share gold's glow and highlight and differ
        // in base colour alone.
        Material rims = gold;
        rims.baseColor = {1.f, 0.9f, 0.5f, 1.f};
        GameObject* band = Child(*crown, "CrownLook");
        band->AddComponent<MeshRenderer>(MeshFactory::Crown(0.23f, 0.11f, 5, 0.15f, 0.04f),
                                         std::vector<Material>{gold, rims});
    }
    if (GameObject* highlight = Slot(piece, PlayerController::kShooterHighlightSlot)) {
        GameObject* ring = Child(*highlight, "Ring", {0, -0.14f, 0});
        ring->AddComponent<MeshRenderer>(MeshFactory::Disc(0.66f, 32, 0.5f), Glow(Vec3(1.f), 0.85f));
        auto* pulse = ring->AddComponent<Pulse>();
        pulse->frequency = 2.2f;
        pulse->scaleAmount = 0.12f;
        pulse->alphaLow = 0.45f;
        pulse->alphaHigh = 0.95f;
        BobbingArrow(*highlight, "Arrow", 1.35f, Vec3(1.f));
    }
    if (GameObject* trailSlot = Slot(piece, PieceView::kTrailSlot)) {
        auto* trail = trailSlot->AddComponent<TrailRenderer>();
        trail->time = 0.35f;
        trail->minVertexDistance = 0.06f;
        trail->emitting = false;
    }
    // Past the template's slots, so slot numbers stay as the game addresses them.
    while (piece.transform().childCount() < PieceView::kAimHeadSlot) Child(piece, "Spare")->SetActive(false);
    // The padding has brought the child count up to kAimHeadSlot, so the head lands at exactly
    // that index; a piece two children short gets two spares first. This holds while the piece has
    // no more than kAimHeadSlot children beforehand.
    GameObject* head = Child(piece, "AimHead");
    head->AddComponent<MeshRenderer>(ArrowHead(), Glow(Vec3(1.f), 0.95f));
    head->SetActive(false);
}

GameObject* MatchView::Install(Scene& scene, Renderer& renderer, const MatchViewOptions& options) {
    StyleRenderer(renderer);
    GameObject* view = InstallLooks(scene, options);
    // Kept out of InstallLooks, which has no renderer to hand over.
    view->GetComponent<ArenaView>()->Attach(renderer);
    return view;
}

GameObject* MatchView::InstallLooks(Scene& scene, const MatchViewOptions& options) {
    // Both level and modelIndex may be out of range: PieceModelBuilder clamps the first and wraps
    // the second.
    PieceArt::Builder() = [](Scene& s, int level, bool ai, int modelIndex, int skin) {
        return PieceModelBuilder::Build(s, level, ai, modelIndex, skin);
    };

    // The game's own piece templates, wrapped: built as before, then dressed.
    auto base = std::make_shared<PrefabLibrary>();
    // A separate library keeps the undressed builders reachable once the scene's library holds the
    // dressed ones under the same names.
    RegisterPiecePrefabs(*base);
    PrefabLibrary& prefabs = scene.prefabs();
    for (const char* name : {"PlayerPrefab", "PlayerPrefabBoss", "AiPrefab", "AiPrefabBoss"})
        AddPiecePrefab(prefabs, base, name);
    EffectPrefabs::Register(prefabs);
    FragmentBatch::InstallPieceColors();

    // Pools made before this point hold undressed effects.
    if (GameManager* g = GameManager::instance) {
        // Just the objects waiting in a pool are reached here, not those already handed out. An
        // effect without children counts as undressed, so one that already has its look is left
        // alone.
        const std::pair<ObjectPool*, const char*> pools[] = {{g->HitParticlePool.get(), "HitParticle"},
                                                             {g->SizeUpParticlePool.get(), "SizeUpParticle"}};
        for (auto [pool, name] : pools)
            if (pool)
                for (const Ref<GameObject>& fx : pool->AvailableObjects)
                    if (fx && fx->transform().childCount() == 0) EffectPrefabs::Dress(scene, fx.Get(), name);
    }

    GameObject* view = scene.Create("MatchView");
    view->AddComponent<ArenaView>();
    view->AddComponent<FragmentBatch>();
    view->AddComponent<RoundCelebration>()->showResultText = options.resultText;
    return view;
}

}  // namespace pf
