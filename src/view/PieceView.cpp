#include "view/PieceView.h"

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "match/GameManager.h"
#include "match/PowerShootBreak.h"
#include "pieces/PlayerColorChanger.h"
#include "pieces/PlayerController.h"
#include "view/LabelView.h"
#include "view/PieceModelBuilder.h"
#include "view/PieceSkin.h"
#include "view/TeamPalette.h"

namespace pf {

namespace {

constexpr float kLongAim = 7.f;

GameObject* Child(const Transform& t, int index) {
    Transform* c = t.GetChild(index);
    return c ? &c->gameObject() : nullptr;
}

// Paints every mesh under an object in one colour, keeping each material's opacity.
void Paint(GameObject* g, Vec3 color, Vec3 emissive) {
    if (!g) return;
    for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>(true))
        for (Material& m : r->materials) {
            m.baseColor = Vec4(color, m.baseColor.w);
            m.emissive = emissive;
        }
}

const TeamPalette& PaletteOf(const PlayerController& pc) {
    return pc.isAI ? TeamPalette::Computer(pc.AiSkinIndex)
                   : TeamPalette::Player(save::PlayerSkinColorIndex.Get());
}

}  // namespace

void PieceView::LateUpdate() {
    auto* pc = gameObject().GetComponent<PlayerController>();
    if (!pc) return;
    GameObject* holder = pc->Slot(PlayerController::kSkinHolderSlot);
    GameObject* model = holder ? Child(holder->transform(), 0) : nullptr;
    PieceSkin* skin = model ? model->GetComponent<PieceSkin>() : nullptr;
    const TeamPalette& palette = PaletteOf(*pc);
    if (model_.Get() != model) {
        // A new level's model: the side may have changed with it (pieces are set up
        // after they are built), and the label and crown move to its top.
        model_ = model;
        Recolor(palette);
        const float top = skin ? skin->height : PieceModelBuilder::ModelTop(pc->CurrentLevel);
        if (GameObject* label = pc->Slot(PlayerController::kNumberLabelSlot))
            label->transform().localPosition.y = top + 0.34f;
        if (GameObject* crown = pc->Slot(kCrownSlot))
            crown->transform().localPosition.y =
                pc->IsKing() ? PieceModelBuilder::kKingCrownHeight : top + 0.06f;
    }

    flash_ = std::max(0.f, flash_ - Time::deltaTime * flashDecay);
    if (skin) {
        auto* changer = gameObject().GetComponent<PlayerColorChanger>();
        skin->Apply(changer ? changer->color : Vec4(1.f), flash_ * 0.55f,
                    glm::mix(palette.glow, Vec3(1.f), 0.5f));
    }
    // A power shot's aim line and trail take its look's colour.
    TeamPalette shown = palette;
    if (const PowerShootBreak* power = PowerShootBreak::Instance;
        pc->isPowerdhot && power && !power->playerPowerShotMat.playerMaterial.empty()) {
        const auto& levels = power->playerPowerShotMat.playerMaterial;
        const Vec3 c =
            levels[size_t(std::clamp(pc->CurrentLevel, 0, int(levels.size()) - 1))].mats.front().color;
        shown.accent = c;
        shown.glow = glm::mix(c, Vec3(1.f), 0.3f);
    }
    UpdateAim(*pc, shown);
    UpdateTrail(*pc, shown);
    UpdateCrown(*pc);
}

void PieceView::OnCollisionEnter(const Collision& c) {
    GameManager* g = GameManager::instance;
    if (!g || g->CurrentGamestatus != GameStatus::Playing || !c.gameObject) return;
    const std::string& tag = c.gameObject->tag;
    if (tag.rfind("Player", 0) != 0 && tag != "Wall") return;
    // Harder hits flash brighter; resting contacts hardly at all.
    flash_ = std::max(flash_, std::clamp(glm::length(c.relativeVelocity) / 4.f, 0.25f, 1.f));
}

void PieceView::Recolor(const TeamPalette& p) {
    auto* pc = gameObject().GetComponent<PlayerController>();
    if (!pc) return;
    if (GameObject* marker = pc->Slot(PlayerController::kTurnMarkerSlot)) {
        // A bright ring inside a halo of the side's colour: it must read on sand.
        if (Transform* ring = marker->transform().Find("Glow"))
            Paint(&ring->gameObject(), glm::mix(p.glow, Vec3(1.f), 0.45f), Vec3(0.f));
        if (Transform* halo = marker->transform().Find("Halo"))
            Paint(&halo->gameObject(), p.accent, Vec3(0.f));
    }
    Paint(pc->Slot(PlayerController::kShooterHighlightSlot), glm::mix(p.glow, Vec3(1.f, 0.5f, 0.2f), 0.5f),
          p.glow * 0.5f);
    if (GameObject* label = pc->Slot(PlayerController::kNumberLabelSlot))
        for (TextMesh* t : label->GetComponentsInChildren<TextMesh>(true)) t->outlineColor = p.labelOutline;
}

void PieceView::UpdateAim(PlayerController& pc, const TeamPalette& p) {
    auto* line = gameObject().GetComponent<LineRenderer>();
    GameObject* head = Child(transform(), kAimHeadSlot);
    const Vec3 span = Flat(pc.aimEnd - pc.aimStart);
    const float length = glm::length(span);
    const bool show = pc.aimVisible && length > 0.05f && gameObject().activeInHierarchy();
    if (line) {
        line->SetEnabled(show);
        if (show) {
            // Just above the ground, so the pieces on the way do not hide it.
            const float ground = transform().position().y - 0.12f * transform().localScale.y;
            Vec3 a = pc.aimStart, b = pc.aimEnd;
            a.y = b.y = ground + 0.03f;
            const Vec3 dir = span / length;
            // The computer's shots can reach far past the island; past kLongAim the
            // line stops and fades out, which still shows where it goes.
            if (length > kLongAim) b = a + dir * kLongAim;
            line->points = {a + dir * 0.3f * transform().localScale.x, b - dir * 0.18f};
            const GameManager* g = GameManager::instance;
            const float thickness = g ? g->LineThiknessFactor : 1.f;
            line->startWidth = pc.aimStartWidth * thickness * 2.4f;
            line->endWidth = line->startWidth * 0.7f;
            if (pc.isAI) {
                // The computer's long shots fade out, so the line reads as a direction.
                line->startColor = Vec4(p.glow, 0.95f);
                line->endColor =
                    Vec4(glm::mix(p.glow, Vec3(1.f, 0.3f, 0.2f), 0.4f), length > kLongAim ? 0.f : 0.8f);
            } else {
                line->startColor = Vec4(1.f, 1.f, 1.f, 0.95f);
                line->endColor = Vec4(p.accent, 0.95f);
            }
        }
    }
    if (head) {
        // A faded line has no head to point with.
        head->SetActive(show && length <= kLongAim);
        if (show) {
            const Vec3 dir = span / length;
            Vec3 at = pc.aimEnd;
            at.y = transform().position().y - 0.12f * transform().localScale.y + 0.035f;
            head->transform().SetPosition(at);
            head->transform().SetRotation(LookRotation(dir));
            Paint(head, pc.isAI ? glm::mix(p.glow, Vec3(1.f, 0.3f, 0.2f), 0.4f) : p.accent, Vec3(0.f));
        }
    }
}

void PieceView::UpdateTrail(PlayerController& pc, const TeamPalette& p) {
    GameObject* slot = Child(transform(), kTrailSlot);
    auto* trail = slot ? slot->GetComponent<TrailRenderer>() : nullptr;
    if (!trail) return;
    Rigidbody* body = pc.rb();
    const float speed = body ? glm::length(Flat(body->velocity())) : 0.f;
    trail->emitting = speed > trailSpeed && !pc.aimVisible;
    trail->startWidth = pc.trailStartWidth * transform().localScale.x * 1.8f;
    trail->startColor = Vec4(glm::mix(p.glow, Vec3(1.f), 0.2f), 0.8f);
    trail->endColor = Vec4(p.glow, 0.f);
}

void PieceView::UpdateCrown(PlayerController& pc) {
    GameObject* crown = pc.Slot(kCrownSlot);
    if (!crown) return;
    const GameManager* g = GameManager::instance;
    // The winning side's king wears it once the round is decided.
    const bool won = g && g->CurrentGamestatus == GameStatus::Over && g->isWin != pc.isAI;
    const bool show = pc.IsKing() && won;
    if (show != crown->activeSelf()) {
        crown->SetActive(show);
        crownGrowth_ = 0;
    }
    if (!show) return;
    // Pops in with a small overshoot.
    crownGrowth_ = std::min(1.f, crownGrowth_ + Time::unscaledDeltaTime * 2.5f);
    crown->transform().localScale = Vec3(std::max(Evaluate(Ease::OutBack, crownGrowth_), 0.01f));
}

}  // namespace pf
