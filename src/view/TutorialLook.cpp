/*
 * Gives the tutorial the looks of a match without taking part in its rules. Install styles the
 * renderer and creates the component; LateUpdate then waits for the tutorial manager and its
 * player piece, builds the island once, and dresses each piece the first time it meets it. A
 * FlickLook on a piece marks it as dressed, so pieces that turn up later are picked up too. After
 * that, each frame passes the piece's level, aim and trail state on to its look.
 */
#include "view/TutorialLook.h"

#include <algorithm>
#include <vector>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "levels/ArenaTables.h"
#include "levels/IslandLook.h"
#include "tutorial/TutorialManager.h"
#include "view/ArenaView.h"
#include "view/FlickLook.h"
#include "view/LookParts.h"
#include "view/MatchView.h"

namespace pf {

namespace {
// Child slots of a tutorial piece, as the tutorial builds it.
constexpr int kHolderSlot = 2, kHintSlot = 3;
}  // namespace

TutorialLook* TutorialLook::Install(Scene& scene, Renderer& renderer, float islandRadius) {
    MatchView::StyleRenderer(renderer);
    // Read once here and copied into the probe along with the radius, because the probe outlives
    // this call.
    const float water = ArenaTables::Get().waterLevel;
    // Shadows fall on the island top inside its rim, on the water outside it.
    renderer.shadows.groundProbe = [islandRadius, water](Vec3 p) -> std::optional<float> {
        return glm::length(Vec2(p.x, p.z)) <= islandRadius ? 0.f : water;
    };
    auto* look = scene.Create("TutorialLook")->AddComponent<TutorialLook>();
    look->islandRadius = islandRadius;
    return look;
}

void TutorialLook::DressPiece(GameObject& piece, bool player) {
    // Stays -1 for the enemies, which get no trail child.
    int trailSlot = -1;
    if (player) {
        // Past the tutorial's own slots, which it addresses by number.
        Child(piece, "Trail");
        trailSlot = piece.transform().childCount() - 1;
    }
    FlickLook* look = FlickLook::Dress(piece, !player, kHolderSlot, trailSlot);
    if (player) {
        look->family = save::selectedModelIndex.Get();
        look->skin = save::PlayerSkinColorIndex.Get();
    }
    if (Transform* hint =
            piece.transform().childCount() > kHintSlot ? piece.transform().GetChild(kHintSlot) : nullptr)
        BobbingArrow(hint->gameObject(), "HintArrow", 1.1f, {1.f, 0.35f, 0.3f});
}

void TutorialLook::LateUpdate() {
    TutorialManager* m = TutorialManager::Instance;
    if (!m || !m->PlayerObj) return;
    if (!island_) {
        // The island's top is the arena's height 0.
        GameObject* root = scene().Create("TutorialIslandLook");
        auto* look = root->AddComponent<IslandLook>();
        look->radius = islandRadius;
        ArenaView::Dress(*root, *root, *look, ArenaTables::Get().waterLevel);
        island_ = root;
    }
    std::vector<GameObject*> pieces{&m->PlayerObj->gameObject(), m->EnemyObj1.Get(), m->EnemyObj2.Get()};
    for (const Ref<GameObject>& e : m->EnemyObj3) pieces.push_back(e.Get());
    for (GameObject* g : pieces) {
        if (!g) continue;
        const bool player = g == &m->PlayerObj->gameObject();
        auto* look = g->GetComponent<FlickLook>();
        if (!look) {
            DressPiece(*g, player);
            look = g->GetComponent<FlickLook>();
        }
        const TutorialPC* pc = g->GetComponent<TutorialPC>();
        if (!pc || !look) continue;
        // Level 0 is kept for the piece tagged as boss; the others are raised to at least 1 so
        // that they cannot be shown as it.
        const int level = g->CompareTag("Player1Boss") ? 0 : std::max(pc->CurrentLevel, 1);
        Vec3 aimEnd(0.f);
        const bool aiming = player && pc->lineShown && pc->isMouseDown;
        if (aiming) {
            const TutorialFlick& t = pc->tuning;
            // The length is capped before the direction is flattened. With a drag of 5, a cap of
            // 3, an AimMAXMagnitude of 1 and a multiplier of 2, the aim ends (3 + 1) * 2 = 8 units
            // from the piece.
            const float length = std::min(glm::length(pc->Direction), t.MaxTrajectorymagnitude);
            Vec3 dir = pc->Direction;
            dir.y = 0;
            // A zero or purely vertical direction cannot be normalised, so the aim then ends at
            // the piece itself.
            if (length > 0 && glm::length(dir) > 0)
                aimEnd = g->transform().position() +
                         glm::normalize(dir) * (length + t.AimMAXMagnitude) * t.TrajectoryMultiplayer;
            else
                aimEnd = g->transform().position();
        }
        look->Show(level, aiming, aimEnd, player && pc->trailShown);
    }
}

}  // namespace pf
