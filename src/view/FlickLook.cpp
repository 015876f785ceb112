/*
 * Gives a loose piece its model, aim line and slide trail. Dress adds the components and leaves
 * the line and trail off. Show then takes the piece's state, has Rebuild swap the model when the
 * level no longer matches, and sets the line and trail from the piece's position, scale and speed.
 * Model and trail sit on children found by slot index, so the child order must match the slots.
 */
#include "view/FlickLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "pieces/PieceTables.h"
#include "view/PieceModelBuilder.h"
#include "view/TeamPalette.h"

namespace pf {

namespace {
// An index outside the children gives null, which is how a slot of -1 comes to mean no such child.
GameObject* ChildAt(GameObject& g, int index) {
    Transform* t = index >= 0 && index < g.transform().childCount() ? g.transform().GetChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

FlickLook* FlickLook::Dress(GameObject& piece, bool ai, int holderSlot, int trailSlot) {
    auto* look = piece.AddComponent<FlickLook>();
    look->ai = ai;
    look->holderSlot = holderSlot;
    look->trailSlot = trailSlot;
    piece.AddComponent<LineRenderer>()->SetEnabled(false);
    if (GameObject* slot = ChildAt(piece, trailSlot)) {
        auto* trail = slot->AddComponent<TrailRenderer>();
        trail->time = 0.35f;
        trail->minVertexDistance = 0.06f;
        trail->emitting = false;
    }
    return look;
}

void FlickLook::Rebuild(int level) {
    GameObject* holder = ChildAt(gameObject(), holderSlot);
    // Without a holder nothing is recorded as built, so the next Show tries again.
    if (!holder) return;
    if (GameObject* old = model_.Get()) {
        // Hidden first, so the old model cannot show beside the new one should its destruction
        // wait.
        old->SetActive(false);
        scene().Destroy(old);
    }
    builtLevel_ = level;
    GameObject* model = PieceModelBuilder::Build(scene(), level, ai, family, skin);
    model->transform().SetParent(&holder->transform(), false);
    // Placed as the match places its pieces' models, so both read the same.
    const PieceTables& t = PieceTables::Get();
    const int mi = t.GiveMeModelIndexes(level);
    // The computer's rotation is looked up by level; the other lookups here go by model index.
    const Vec3 rot = ai ? PieceTables::At(t.GameAICharacterPawnsoffsetsRotation, level)
                        : PieceTables::At(t.GameCharacterPawnsoffsetsRotation, mi);
    model->transform().localRotation = EulerDegrees(rot);
    model->transform().localPosition = PieceTables::At(t.GameCharacterPawnsoffsetsStart, mi);
    const Vec3 s = PieceTables::At(t.GameCharacterPawnsoffsetsScale, mi);
    // A zero entry counts as no scale given; used as it is, it would shrink the model to nothing.
    model->transform().localScale = s == Vec3(0.f) ? Vec3(1.f) : s;
    model_ = model;
}

void FlickLook::Show(int level, bool aiming, Vec3 aimEnd, bool sliding) {
    if (level != builtLevel_ || !model_) Rebuild(level);
    const TeamPalette& palette = TeamPalette::For(ai, skin);
    if (auto* line = gameObject().GetComponent<LineRenderer>()) {
        const Vec3 at = transform().position();
        Vec3 span = aimEnd - at;
        span.y = 0;
        const float length = glm::length(span);
        // The minimum length also keeps the division below away from zero.
        const bool show = aiming && length > 0.05f;
        line->SetEnabled(show);
        if (show) {
            // Just above the ground, so the pieces on the way do not hide it.
            const float ground = at.y - 0.12f * transform().localScale.y + 0.03f;
            const Vec3 dir = span / length;
            Vec3 a = at + dir * 0.3f * transform().localScale.x, b = at + span;
            a.y = b.y = ground;
            line->points = {a, b};
            line->startWidth = 0.16f;
            line->endWidth = 0.11f;
            line->startColor = Vec4(1.f, 1.f, 1.f, 0.95f);
            line->endColor = Vec4(palette.accent, 0.95f);
        }
    }
    if (GameObject* slot = ChildAt(gameObject(), trailSlot))
        if (auto* trail = slot->GetComponent<TrailRenderer>()) {
            const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
            Vec3 v = body ? body->velocity() : Vec3(0.f);
            v.y = 0;
            // Only speed along the ground counts, so a falling piece draws no trail, nor does one
            // without a body.
            trail->emitting = sliding && !aiming && glm::length(v) > trailSpeed;
            trail->startWidth = 0.3f * transform().localScale.x;
            trail->startColor = Vec4(glm::mix(palette.glow, Vec3(1.f), 0.2f), 0.8f);
            trail->endColor = Vec4(palette.glow, 0.f);
        }
}

}  // namespace pf
