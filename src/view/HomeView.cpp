/*
 * Adds the visible parts to the home scene. Install wraps the plain prefabs so that cells and
 * effects are dressed as they are built, dresses the island, and creates a view object whose two
 * components work after each update: one copies the theme's colours to the renderer, the other
 * labels new pawns. Because the wrappers act at build time, cells built from an earlier
 * registration are not changed by Install.
 */
#include "view/HomeView.h"

#include <memory>

#include "economy/SaveKeys.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "home/CharecterPropertyMarge.h"
#include "home/GridManager.h"
#include "home/HomePrefabs.h"
#include "levels/ArenaTables.h"
#include "levels/IslandLook.h"
#include "pieces/PieceTables.h"
#include "view/ArenaView.h"
#include "view/LookParts.h"
#include "view/MatchView.h"
#include "view/PieceModelBuilder.h"
#include "view/PieceSkin.h"
#include "view/Pulse.h"

namespace pf {

namespace {

// Cell tiles by saved colour set, so the board follows the world theme.
constexpr Vec3 kTileColors[] = {
    {0.98f, 0.93f, 0.78f}, {1.f, 0.86f, 0.74f}, {0.84f, 0.96f, 0.9f}, {0.86f, 0.86f, 0.98f}};

GameObject* Slot(GameObject& g, int index) {
    Transform* t = g.transform().GetChild(index);
    return t ? &t->gameObject() : nullptr;
}

// Keeps the renderer's sky and fog on the theme the economy shows.
class ThemeColors : public Component {
  public:
    // Stays null when Install is given no renderer; the component then does nothing.
    Renderer* renderer = nullptr;
    void LateUpdate() override {
        const pointsManager* p = pointsManager::Instance;
        if (!renderer || !p) return;
        renderer->background = Vec3(p->shownBgColor);
        renderer->fog.color = Vec3(p->shownFogColor);
    }
};

// Board pawns carry their level above the model, as match pieces do; the board is
// rebuilt after every change, so new pawns are labelled as they appear.
class BoardLabels : public Component {
  public:
    void LateUpdate() override {
        const GridManager* g = GridManager::instance;
        if (!g) return;
        for (const Ref<GameObject>& ref : g->PlayerObject) {
            GameObject* pawn = ref.Get();
            // The "Level" child doubles as the mark that a pawn is done, so it gets one label. The
            // text is not rewritten afterwards: a new level shows only on a newly made pawn.
            if (!pawn || !pawn->CompareTag("Player2") || pawn->transform().Find("Level")) continue;
            const auto* marge = pawn->GetComponent<CharecterPropertyMarge>();
            const int level = marge ? marge->CurrentSkill : 1;
            // Above the model's own top: families stand at different heights.
            const PieceSkin* skin = pawn->GetComponentInChildren<PieceSkin>(true);
            const float top = skin ? skin->height : PieceModelBuilder::ModelTop(g->GiveMeModelIndexes(level));
            GameObject* label = scene().Create("Level", &pawn->transform());
            // A model 0.6 high gets its label at 0.82.
            label->transform().localPosition = {0, top + 0.22f, 0};
            auto* text = label->AddComponent<TextMesh>(std::to_string(level));
            text->fontSize = 0.34f;
            text->outlineWidth = 0.16f;
            text->outlineColor = {0.05f, 0.12f, 0.35f, 1};
        }
    }
};

// A short burst of bright dots, for a new pawn and a merge.
void Burst(GameObject& g, int count, Vec4 color, float speed) {
    // A child of the effect object, so the burst appears where that object is placed.
    GameObject* fx = g.scene().Create("Burst", &g.transform());
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnEnable = true;
    ps->duration = 0.4f;
    ps->bursts = {{0.f, count}};
    ps->shape = EmitterShape::Hemisphere;
    ps->shapeRadius = 0.2f;
    // Each dot starts between half and full speed: 3.5 gives 1.75 to 3.5, which spreads the burst
    // in depth.
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {0.08f, 0.16f};
    ps->startLifetime = {0.4f, 0.8f};
    ps->drag = 2.5f;
    ps->gravityModifier = 0.3f;
    ps->startColor = color;
    // Opaque for the first 60 percent of a dot's life, then fading out, so dots do not vanish
    // abruptly.
    ps->colorOverLifetime = Gradient{{0.f, Vec4(1.f)}, {0.6f, Vec4(1.f)}, {1.f, Vec4(1, 1, 1, 0)}};
    ps->maxParticles = count;
}

}  // namespace

void HomeView::DressCell(GameObject& cell) {
    const int colors = int(sizeof kTileColors / sizeof kTileColors[0]);
    // A saved index outside the table takes the nearest end: 7 becomes 3, and a negative one 0.
    const Vec3 tile = kTileColors[std::clamp(save::ColorIndex.Get(), 0, colors - 1)];
    if (GameObject* t = Slot(cell, 0)) {
        t->transform().localPosition = {0, 0.02f, 0};
        t->AddComponent<MeshRenderer>(MeshFactory::Cylinder(0.47f, 0.04f, 32, 0.015f),
                                      Lit(Vec4(tile, 1), 0.1f, 30));
    }
    if (GameObject* rim = Slot(cell, 1)) {
        rim->transform().localPosition = {0, 0.041f, 0};
        rim->AddComponent<MeshRenderer>(MeshFactory::Disc(0.44f, 40, 0.39f), Glow(tile * 0.8f, 1));
    }
    // Ring and fill both hang under the highlight slot, so switching that one object shows or
    // hides them together.
    if (GameObject* h = Slot(cell, kCellHighlightSlot)) {
        GameObject* ring = cell.scene().Create("Ring", &h->transform());
        ring->transform().localPosition = {0, 0.05f, 0};
        ring->AddComponent<MeshRenderer>(MeshFactory::Disc(0.52f, 40, 0.38f),
                                         Glow({0.35f, 1.f, 0.55f}, 0.95f));
        auto* pulse = ring->AddComponent<Pulse>();
        pulse->frequency = 2.4f;
        pulse->scaleAmount = 0.08f;
        pulse->alphaLow = 0.6f;
        pulse->alphaHigh = 1;
        GameObject* fill = cell.scene().Create("Fill", &h->transform());
        // Slightly below the ring, so the two do not flicker where they overlap.
        fill->transform().localPosition = {0, 0.045f, 0};
        fill->AddComponent<MeshRenderer>(MeshFactory::Disc(0.39f, 40), Glow({0.45f, 1.f, 0.6f}, 0.35f));
    }
}

GameObject* HomeView::Install(Scene& scene, Renderer* renderer, GameObject& island) {
    PieceArt::Builder() = [](Scene& s, int level, bool ai, int modelIndex, int skin) {
        return PieceModelBuilder::Build(s, level, ai, modelIndex, skin);
    };
    // The plain templates live in a library of their own. The wrappers below take the same names
    // in the scene's library, and building through that one would make them call themselves. Each
    // wrapper shares ownership, so the templates outlive this function.
    auto base = std::make_shared<PrefabLibrary>();
    RegisterHomePrefabs(*base);
    PrefabLibrary& prefabs = scene.prefabs();
    prefabs.Register("GridCell", [base](Scene& s) {
        GameObject* g = base->Build(s, "GridCell");
        if (g) DressCell(*g);
        return g;
    });
    const std::pair<const char*, Vec4> bursts[] = {{"PawnEffect", {1.f, 0.95f, 0.6f, 1}},
                                                   {"MergeEffect", {0.55f, 1.f, 0.7f, 1}}};
    // Each builder keeps its own copy of name and colour, as it runs after the loop's variables
    // are gone.
    for (auto [name, color] : bursts)
        prefabs.Register(name, [base, name = std::string(name), color = color](Scene& s) {
            GameObject* g = base->Build(s, name);
            if (g) Burst(*g, name == "MergeEffect" ? 40 : 24, color, name == "MergeEffect" ? 3.5f : 2.5f);
            return g;
        });

    const IslandLook* look = island.GetComponent<IslandLook>();
    const float waterLevel = ArenaTables::Get().waterLevel;
    // An island without an IslandLook is left undressed, and the shadow radius below falls back to
    // 4.
    if (look) ArenaView::Dress(island, island, *look, waterLevel);

    GameObject* view = scene.Create("HomeView");
    auto* theme = view->AddComponent<ThemeColors>();
    view->AddComponent<BoardLabels>();
    if (renderer) {
        MatchView::StyleRenderer(*renderer);
        theme->renderer = renderer;
        const float radius = look ? look->radius : 4.f;
        const Vec3 centre = island.transform().position();
        // Tells the shadows how high the ground is under a point: island height within the radius,
        // water level beyond it. With radius 4 and the centre at the origin, a point 3 away gives
        // 0 and one 5 away gives waterLevel. The values are copied here, so an island moved later
        // is not followed.
        renderer->shadows.groundProbe = [radius, centre, waterLevel](Vec3 p) -> std::optional<float> {
            return glm::length(Flat(p - centre)) <= radius ? centre.y : centre.y + waterLevel;
        };
    }
    return view;
}

}  // namespace pf
