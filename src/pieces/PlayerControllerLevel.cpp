// A piece's level: set-up, the level operation, growth on a knock-out, the number
// label, and the power-shot, sword and shield looks.

#include <algorithm>
#include <string>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "pieces/PieceLayers.h"
#include "engine/physics/Rigidbody.h"
#include "home/GridManager.h"
#include "levels/PawnBridgeMovement.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "pieces/NumberLabel.h"
#include "pieces/ObjectPool.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"

namespace pf {

// [SECTION] Lifecycle -------------------------------------------------------------

GameManager* PlayerController::gm() const { return GameManager::instance; }

Rigidbody* PlayerController::rb() const { return gameObject().GetComponent<Rigidbody>(); }

GameObject* PlayerController::Slot(int index) const {
    Transform* t = transform().GetChild(index);
    return t ? &t->gameObject() : nullptr;
}

// The marker is more than a look: OnPointerDown refuses a press while it is hidden, so switching
// it off also blocks the start of a flick.
bool PlayerController::turnMarkerShown() const {
    GameObject* m = Slot(kTurnMarkerSlot);
    return m && m->activeSelf();
}

void PlayerController::ShowTurnMarker(bool on) {
    if (GameObject* m = Slot(kTurnMarkerSlot)) m->SetActive(on);
}

void PlayerController::ShowShooterHighlight(bool on) {
    if (GameObject* h = Slot(kShooterHighlightSlot)) h->SetActive(on);
}

// Ids start at 1 and must stay unique, because a contact between two pieces is reported by the one
// with the lower id.
void PlayerController::Awake() { pieceId = nextPieceId++; }

// Only the first call returns true, so a caller can hang one-time work on the result.
bool PlayerController::LeavePlay() {
    if (leftPlay) return false;
    leftPlay = true;
    return true;
}

void PlayerController::Start() {
    StartPos = transform().position();
    ScalerVector = transform().localScale;
    // The label count starts level with CurrentLevel, and the label shows one more: a king reads
    // 1, a level 2 pawn reads 3.
    CurrentLeveltextCount = CurrentLevel;
    const bool computer = gameObject().CompareTag("Player1") || gameObject().CompareTag("Player1Boss");
    GameManager* g = gm();
    if (!computer) {
        if (OpponentAI* ai = OpponentAI::Instance) {
            Ref<GameObject> me = &gameObject();
            // The player's pieces enter themselves in the opponent's myTeam list. The search keeps
            // a piece that is already there from being listed twice.
            if (std::find(ai->myTeam.begin(), ai->myTeam.end(), me) == ai->myTeam.end()) ai->myTeam.push_back(me);
        }
        if (Rigidbody* body = rb()) body->mass = PieceMass();
        // On the player's side only the boss has its label switched here; ordinary pieces keep the
        // template's setting. On the computer's side the same rule covers every piece.
        if (gameObject().CompareTag("Player2Boss") && Slot(kNumberLabelSlot))
            Slot(kNumberLabelSlot)->SetActive(g && g->StoneModelIndex == 0);
    } else {
        if (Rigidbody* body = rb()) body->mass = PieceMass();
        if (Slot(kNumberLabelSlot)) Slot(kNumberLabelSlot)->SetActive(g && g->StoneModelIndex == 0);
    }
    UpdateNumberLabel();
}

void PlayerController::OnEnable() {
    Rigidbody* body = rb();
    if (!body) return;
    body->mass = PieceMass();
    // The prefix test takes in Player2Boss as well as Player2.
    if (gameObject().tag.rfind("Player2", 0) == 0) gameObject().layer = StoneLayer();
    // The body and the flag are reset together. A flag left true would make a later TurnOffPowers
    // believe the shield still holds this body.
    body->isKinematic = false;
    shieldHeld = false;
    DummyOnEnable();
}

void PlayerController::OnDisable() {
    // A piece hidden or switched off while the player holds it never gets its
    // release: let go of the touch so the turn markers come back.
    aimVisible = false;
    // A zero start position means that no pull has begun; OnPointerDrag then takes a fresh one
    // from its first event.
    StartPosition = Vec3(0.f);
    GameManager* g = gm();
    // The touch flags are shared by all pieces, so only the selected piece may clear them. Without
    // this test, hiding some other piece would end the player's pull.
    if (g && g->SelectedPlayerController == this && g->isplayertouchDown) {
        g->isplayertouchDown = false;
        g->isMouseDown = false;
    }
}

// Keeps the heading and drops the lean: angles of 12, 90, 5 become 0, 90, 0.
void PlayerController::DummyOnEnable() {
    Vec3 e = ToEulerDegrees(transform().rotation());
    transform().SetRotation(EulerDegrees({0, e.y, 0}));
}

// [SECTION] Mass and speed --------------------------------------------------------

float PlayerController::PieceMass() const {
    const PieceTables& t = PieceTables::Get();
    const int L = MatchHooks::Get().ScoreCurrentLevel();
    // The player's pieces use the standard masses on every level. Computer pieces take the
    // first-level table while the score level is 1 or lower.
    const auto& table = (!isAI || L > 1) ? t.StoneDetailsBasedOnStoneLevel : t.FirstLevelAIStoneDetailsBasedOnStoneLevel;
    return PieceTables::At(table, CurrentLevel).Mass;
}

float PlayerController::SpeedMultiplier() const {
    const PieceTables& t = PieceTables::Get();
    const int L = MatchHooks::Get().ScoreCurrentLevel();
    // Unlike the mass, the speed has a first-level table for each side, so both sides switch
    // tables once the score level passes 1.
    const auto& table = L > 1  ? t.StoneDetailsBasedOnStoneLevel
                        : isAI ? t.FirstLevelAIStoneDetailsBasedOnStoneLevel
                               : t.FirstLevelPlayerStoneDetailsBasedOnStoneLevel;
    return PieceTables::At(table, CurrentLevel).SpeedMultiplier;
}

// [SECTION] The level operation ---------------------------------------------------

void PlayerController::BridgeScaling(int scalef, int playing) {
    PieceTables& t = PieceTables::Get();
    GameManager* g = gm();
    // Set before anything else because the physics material further down is chosen by
    // CurrentLevel, not by the argument.
    CurrentLevel = scalef;
    ModelIndex = save::selectedModelIndex.Get();
    const int top = t.topLevel();
    const Vec3 base = PieceTables::At(t.CharacterPawnsoffsetsScale, t.GiveMeModelIndexes(scalef));
    // The count is read when the lambda is called, so a king's increment must come before the
    // call. With base 1, factor 0.1 and count 3, the scale is 1.3.
    auto bonus = [&] { return base + t.ScaleFactorAfterLastModelReached * float(t.extraScaleForKing); };

    Vec3 targetScale = base;
    bool previousLevelEffect = false;
    // Values 1 and 2 mark growth during play and raise the stored extra size; other values only
    // set the piece up from what is stored. The counts live in the shared tables, so they outlast
    // the piece.
    if (playing == 1 || playing == 2) {
        if (scalef == 0) {
            t.extraScaleForKing += 1;
            targetScale = bonus();
        } else if (scalef >= top) {
            t.extraScaleForQueenA += 1;
            targetScale = bonus();
        }
    } else if (isAI) {
        // At set-up a computer piece takes its plain table size, without the stored extra.
        targetScale = base;
    } else if (scalef == 0) {
        targetScale = bonus();
        previousLevelEffect = true;
    } else {
        targetScale = scalef >= top ? bonus() : base;
    }

    DummyOnEnable();
    const float time = g ? g->RoundStoneScaletime : 1.f;
    // A scale tween still running from an earlier growth would write the same scale as the new
    // one, so it is ended first.
    scene().tweens().Kill(gameObject());
    scene().tweens().Scale(gameObject(), targetScale, time).SetEase(Ease::OutBack);

    if (playing != 1 && playing != 2 && (scalef > 0 || previousLevelEffect) && g) {
        // Sized by targetScale because the tween has only just been started and the piece's own
        // scale is not there yet.
        if (GameObject* fx = scene().Instantiate(g->PreviousLeveledStoneExtraEffect, transform().position(),
                                                 QuatIdentity(), g->CloneParent ? &g->CloneParent->transform() : nullptr))
            fx->transform().localScale = Vec3(1.f) * targetScale.x * g->PreviousLeveledStoneExtraEffectScaleMjultiplayer;
    }

    aimStartWidth = PieceTables::At(t.CharacterLR, scalef);
    trailStartWidth = PieceTables::At(t.CharacterTR, scalef);
    ApplyModel(scalef);
    SetPhysicsMaterialForLevel(false);
    UpdateNumberLabel();
}

void PlayerController::ApplyModel(int scalef) {
    GameObject* holder = Slot(kSkinHolderSlot);
    if (!holder) return;
    // Walks a copy of the child list, since destroying children can change the list being walked.
    for (Transform* c : std::vector<Transform*>(holder->transform().children())) scene().Destroy(&c->gameObject());
    const PieceTables& t = PieceTables::Get();
    const int mi = t.GiveMeModelIndexes(scalef);
    const int skin = isAI ? AiSkinIndex : save::PlayerSkinColorIndex.Get();
    auto& build = PieceArt::Builder();
    // A computer piece takes the model that belongs to its level, a player's piece the saved
    // choice that BridgeScaling has just loaded. Without a builder, a bare object stands in so
    // that the placement below still has something to work on.
    GameObject* model = build ? build(scene(), scalef, isAI, isAI ? mi : ModelIndex, skin) : scene().Create("Model");
    if (!model) return;
    model->transform().SetParent(&holder->transform(), false);
    // The two rotation tables have different keys: the computer's goes by level, the player's by
    // model index. The values are local to the holder, so they are applied after the parenting.
    Vec3 rot = isAI ? PieceTables::At(t.GameAICharacterPawnsoffsetsRotation, scalef)
                    : PieceTables::At(t.GameCharacterPawnsoffsetsRotation, mi);
    model->transform().localRotation = EulerDegrees(rot);
    model->transform().localPosition = PieceTables::At(t.GameCharacterPawnsoffsetsStart, mi);
    Vec3 s = PieceTables::At(t.GameCharacterPawnsoffsetsScale, mi);
    // A table entry of zero counts as not set and becomes scale 1; used as it is, it would make
    // the model vanish.
    model->transform().localScale = s == Vec3(0.f) ? Vec3(1.f) : s;
}

void PlayerController::SetPhysicsMaterialForLevel(bool shieldOn) {
    const PieceTables& t = PieceTables::Get();
    const PieceMaterial& m =
        PieceTables::At(shieldOn ? t.CharacterPhysicsMatsShieldOn : t.CharacterPhysicsMats, CurrentLevel);
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) {
        // Triggers only report overlaps, so friction and bounce have no meaning for them.
        if (c->isTrigger) continue;
        c->material.staticFriction = m.staticFriction;
        c->material.dynamicFriction = m.dynamicFriction;
        c->material.bounciness = m.bounciness;
    }
}

void PlayerController::UpdateNumberLabel() {
    GameObject* label = Slot(kNumberLabelSlot);
    if (!label) return;
    // BridgeScaling refreshes this text but does not change the count. Whoever raises the level
    // must raise CurrentLeveltextCount too, as ScaleMeUp does.
    if (auto* n = label->GetComponentInChildren<NumberLabel>(true)) n->text = std::to_string(CurrentLeveltextCount + 1);
}

// [SECTION] Growth ----------------------------------------------------------------

int PlayerController::TeamIndex() const {
    GameManager* g = gm();
    if (!g) return 0;
    // The team list holds bodies, so the match is made on this piece's Rigidbody. A piece that is
    // not listed gets 0, the same answer as the first piece.
    for (size_t i = 0; i < g->PlayerTeam2.size(); ++i)
        if (g->PlayerTeam2[i].Get() == rb()) return int(i);
    return 0;
}

void PlayerController::IncreaseMyKillCount() { ScaleMeUp(); }

// Kings and pawns at the top level grow in size only. The others gain a level, which also brings a
// new model, label and mass.
void PlayerController::ScaleMeUp() {
    MatchHooks& hooks = MatchHooks::Get();
    hooks.MediumHaptic();
    hooks.HardShake();
    const int top = PieceTables::Get().topLevel();
    bool levelUp = false;
    if (isAI) {
        if (CurrentLevel == 0 || CurrentLevel >= top)
            BridgeScaling(CurrentLevel, 1);
        else
            levelUp = true;
    } else if (CurrentLevel == 0) {
        BridgeScaling(0, 1);
        // The king's home-board piece grows along with it, through the grid when there is one and
        // otherwise through the hook.
        if (GridManager* grid = GridManager::instance)
            grid->ChangePlayerObjectScale(TeamIndex(), 1);
        else
            hooks.ChangePlayerObjectScale(TeamIndex(), 1);
    } else if (CurrentLevel >= top) {
        // A pawn at the top only grows in size.
        BridgeScaling(CurrentLevel, 1);
    } else {
        levelUp = true;
    }
    if (levelUp) {
        // Both counters rise before the board and BridgeScaling use them. A level 1 pawn becomes
        // level 2 and its label goes from 2 to 3.
        CurrentLevel += 1;
        CurrentLeveltextCount += 1;
        if (!isAI && !Globals.isFirstLevel) {
            // The board piece behind this one takes its new level for the rest of the level.
            GridManager* grid = GridManager::instance;
            const int i = TeamIndex();
            // The team index is used directly as a board slot, so it is checked against the
            // board's size and for an empty slot.
            if (grid && i >= 0 && size_t(i) < grid->PlayerObject.size() && grid->PlayerObject[size_t(i)]) {
                // Taken before the change, because the slot may hold a different object
                // afterwards. HandOver runs only if it does, and it still needs the old object, so
                // ChangePlayerObject must not free it at once.
                GameObject* was = grid->PlayerObject[size_t(i)].Get();
                grid->ChangePlayerObject(i, CurrentLevel, was->transform().position(), was->transform().rotation());
                if (GameObject* now = grid->PlayerObject[size_t(i)].Get(); now && now != was)
                    PawnBridgeMovement::HandOver(*was, *now);
            } else {
                hooks.ChangePlayerObject(i, CurrentLevel);
            }
        }
        BridgeScaling(CurrentLevel, 1);
    }
    MatchEvents::Emit("grow", {{"team", isAI ? "ai" : "player"}, {"piece", pieceId}, {"level", CurrentLevel}});

    GameManager* g = gm();
    if (g && g->SizeUpParticlePool) {
        // Uses the level after any rise, so the effect's offset fits the piece's new size.
        const Vec3 offset = PieceTables::At(PieceTables::Get().SizeUpEffectOffsetBasedOnLevel, CurrentLevel);
        if (GameObject* fx = g->SizeUpParticlePool->GetObject()) {
            fx->transform().SetPosition(transform().position() + offset);
            Ref<GameObject> fxRef = fx;
            ObjectPool* pool = g->SizeUpParticlePool.get();
            g->Invoke("ReturnSizeUp", 3.f, [pool, fxRef] {
                if (fxRef) pool->ReturnObject(fxRef.Get());
            });
        }
    }
    StartSequence(SizeUpText());
    // BridgeScaling leaves the mass alone, so a new level has to set it here. Growth in size only
    // keeps the old mass.
    if (levelUp)
        if (Rigidbody* body = rb()) body->mass = PieceMass();
}

Sequence PlayerController::SizeUpText() {
    GameManager* g = gm();
    if (!g) co_return;
    // Level, position and scale are read after the wait, so the text appears where the piece is by
    // then and at the size it has reached.
    co_await Wait(g->ScaleSizeUpDelay);
    const Vec3 offset = PieceTables::At(PieceTables::Get().SizeUpEffectOffsetBasedOnLevel, CurrentLevel);
    if (GameObject* text = scene().Instantiate(g->SizeUpText_Prefab, transform().position() + offset, QuatIdentity(),
                                               g->CloneParent ? &g->CloneParent->transform() : nullptr))
        text->transform().localScale *= transform().localScale.x * g->TextScaleFactor;
}

// [SECTION] Power looks -----------------------------------------------------------

void PlayerController::OnShootPowerActivated() {
    isPowerdhot = true;
    // Adds 0.2 to the holder's current scale on each axis, and BackToOrignal takes the same amount
    // off: 1.0 to 1.2 and back. The calls must come in pairs, with the first tween finished, or
    // the look ends at another size.
    if (GameObject* holder = Slot(kSkinHolderSlot))
        scene().tweens().Scale(*holder, holder->transform().localScale + Vec3(0.2f), 0.3f);
}

void PlayerController::BackToOrignal() {
    isPowerdhot = false;
    if (GameObject* holder = Slot(kSkinHolderSlot))
        scene().tweens().Scale(*holder, holder->transform().localScale - Vec3(0.2f), 0.3f);
}

void PlayerController::TurnonPower(int powerIndex) {
    GameObject* holder = Slot(kPowerHolderSlot);
    if (!holder) return;
    // Index 1 shows the second child; any other value shows the first. Only index 0 goes on to
    // freeze the body.
    if (Transform* look = holder->transform().GetChild(powerIndex == 1 ? 1 : 0)) look->gameObject().SetActive(true);
    if (powerIndex == 0) StartSequence(ShieldDelayedOn());
}

Sequence PlayerController::ShieldDelayedOn() {
    co_await EndOfFrame();
    // The shield can be switched off before the frame ends, so it is checked again before the body
    // is frozen.
    if (!Globals.isShieldPower) co_return;
    if (Rigidbody* body = rb()) {
        body->isKinematic = true;
        // Records that the shield froze the body, so that TurnOffPowers releases only what was
        // frozen here.
        shieldHeld = true;
    }
    SetPhysicsMaterialForLevel(true);
}

Sequence PlayerController::TurnOffPowersSequence(int index) {
    // The flag drops at once while the look stays for another 0.3 seconds. This version leaves
    // isSwordPowerdhot and a body held by the shield as they are; the overload without an index
    // clears both.
    if (index == 1) swordActivate = false;
    co_await Wait(0.3f);
    if (GameObject* holder = Slot(kPowerHolderSlot))
        if (Transform* look = holder->transform().GetChild(index)) look->gameObject().SetActive(false);
    SetPhysicsMaterialForLevel(false);
}

void PlayerController::TurnOffPowers(int index) { StartSequence(TurnOffPowersSequence(index)); }

// Takes effect at once, without the delay of the indexed version, and resets the looks, the sword
// state and the shield's hold together.
void PlayerController::TurnOffPowers() {
    if (GameObject* holder = Slot(kPowerHolderSlot))
        for (Transform* c : holder->transform().children()) c->gameObject().SetActive(false);
    swordActivate = false;
    isSwordPowerdhot = false;
    // A body made kinematic for some other reason is left alone.
    if (Rigidbody* body = rb(); body && shieldHeld) body->isKinematic = false;
    shieldHeld = false;
    SetPhysicsMaterialForLevel(false);
}

// Works on the skin holder only, so the piece's own scale does not change.
void PlayerController::InvisibleEffect() {
    // The vanishing effect: shrink the look away quickly.
    if (GameObject* holder = Slot(kSkinHolderSlot)) scene().tweens().Scale(*holder, Vec3(0.f), 0.25f);
}

}  // namespace pf
