#pragma once
// One per piece of either side: the flick (press, drag, release and launch), the
// piece's level, size and look, and what its contacts do.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameManager;
class Rigidbody;
class LineRenderer;
class TrailRenderer;

class PlayerController final : public Component {
  public:
    // Child slots of the piece template, by position.
    static constexpr int kNumberLabelSlot = 0;
    static constexpr int kTurnMarkerSlot = 1;
    static constexpr int kSkinHolderSlot = 2;
    static constexpr int kShooterHighlightSlot = 4;
    static constexpr int kPowerHolderSlot = 8;

    // [SECTION] Identity and level
    int pieceId = 0;  // stable number of the piece within the run, for traces
    static inline int nextPieceId = 1;
    int CurrentLevel = 0;           // 0 for a king, 1 and up for pawns
    int CurrentLeveltextCount = 0;  // number shown minus 1
    bool isAI = false;
    int aiIndex = 0;  // computer side; 0 for the player's pieces
    int AiSkinIndex = 0;
    int ModelIndex = 0;
    Vec3 StartPos{0.f};
    Vec3 ScalerVector{1.f};
    std::string ParticleCollision = "WallHitEffect";

    // [SECTION] Leaving play
    // A piece leaves play once: over the arena's edge, by a power shot, the sword or a
    // destroyer, or taken off with its side or its round. Whatever its body does after
    // that (grows or shrinks across the arena's edge, is moved, hidden or destroyed), it
    // is not taken out again.
    bool leftPlay = false;
    // A computer piece pays its kill coins once, an exit before play began included.
    bool killCoinsPaid = false;
    // The water credits the shooter once for this piece, however often its body
    // crosses the water's top.
    bool shooterCredited = false;
    // Marks the piece out of play; false when it had left already.
    bool LeavePlay();

    // [SECTION] Flick state
    Vec3 StartPosition{0.f};
    Vec3 EndPosition{0.f};
    Vec3 Direction{0.f};
    float AimMAXMagnitude = 1;
    bool IsCritical = false;
    bool IsCriticaltext = false;
    int impactsDuringTurn = 0;
    bool IsSelected = false;
    // The pull's tension in tenths, for the trace's `pull` events; -1 while not pulled.
    int pullStep = -1;
    Ref<GameObject> PlayerSkinObjectStreatching;
    Ref<GameObject> PlayerCloakSkinObjectStreatching;
    bool isSwordPowerdhot = false;
    bool isPowerdhot = false;
    bool swordActivate = false;  // the sword look's "Activate" flag
    bool shieldHeld = false;     // the shield made this body kinematic

    Rigidbody* rb() const;
    // The aim line's two points and whether it shows; drawn by the renderer.
    Vec3 aimStart{0.f};
    Vec3 aimEnd{0.f};
    bool aimVisible = false;
    float aimStartWidth = 0.1f;
    float trailStartWidth = 0.1f;

    // [SECTION] Lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // [SECTION] Flick
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void GetStartPos(Vec2 screen);
    // The drag mapping: pointer at the far clip minus at the near clip, height 0.
    Vec3 MapPointer(Vec2 screen) const;
    // Turns the piece about its own upright axis until it faces `point` seen from above.
    // A resting piece may lean a little on whatever holds it; setting it straight would
    // stir the body.
    void TurnToFace(Vec3 point);
    // The touch was taken on this piece while everything rested, the turn is still the
    // player's, and nothing but this piece moves: its drag and release still count.
    bool HoldsRestingTouch() const;
    void SetIgnoreLayer();
    Sequence ShowAIAimAnimation(Vec3 endpos, Vec3 cross);
    void TurnOffAIAim();
    Sequence needsTobackOrignalturnOn();
    bool IsResting() const;

    // [SECTION] Level, size and look
    void BridgeScaling(int scalef, int playing);
    void IncreaseMyKillCount();
    void ScaleMeUp();
    Sequence SizeUpText();
    void OnShootPowerActivated();
    void BackToOrignal();
    void TurnonPower(int powerIndex);
    Sequence ShieldDelayedOn();
    Sequence TurnOffPowersSequence(int index);
    void TurnOffPowers(int index);
    void TurnOffPowers();
    void InvisibleEffect();
    void DummyOnEnable();
    float PieceMass() const;  // mass for the current level and side
    float SpeedMultiplier() const;

    // [SECTION] Contacts
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;
    Sequence DestroyObjectParts(Ref<GameObject> other);
    void PointsUptext(int p);

    // Child slot objects (null when the template lacks one).
    GameObject* Slot(int index) const;
    bool turnMarkerShown() const;
    void ShowTurnMarker(bool on);
    void ShowShooterHighlight(bool on);
    // Which team's colour and numbers this piece wears.
    bool IsKing() const { return CurrentLevel == 0; }

  private:
    void Launch(float dragLength);
    bool AcceptsInput() const;
    GameManager* gm() const;
    // Position in the player's team list, which matches the home board's order.
    int TeamIndex() const;
    void ApplyModel(int scalef);
    void SetPhysicsMaterialForLevel(bool shieldOn);
    void UpdateNumberLabel();
};

}  // namespace pf
