#pragma once
// What a bonus course is made of: coins to pick up, target pads to stop on, and the
// player's pieces with their own flick. The builders lay a course out from its template.

#include "bonus/BonusTables.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Rigidbody;
class Scene;
class Transform;

// A coin: a piece of the player's running through it collects it.
class CollectBonusItem : public Component {
  public:
    int itemDiamonds = 1;
    void OnTriggerEnter(Collider& other) override;

  private:
    bool taken_ = false;  // a second overlap in the same step pays nothing
};

// A target pad: a piece of the player's coming onto it ends the course as a win.
class BonusObject : public Component {
  public:
    int multiplier = 2;
    bool circleParticle = false;  // shown once a piece has reached it
    bool Arrow = true;            // hidden once a piece has reached it
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
};

// A piece of the course, flicked by the player.
class playerControllerBonus : public Component {
  public:
    int CurrentLevel = 1;
    Vec3 StartPosition{0.f}, EndPosition{0.f}, Direction{0.f};
    float maxStreachingMagnitude = 0.5f;
    bool isMouseDown = false;
    bool aimShown = false;    // the aim line
    bool trailShown = false;  // the trail
    Vec3 aimEnd{0.f};         // where the aim line ends
    bool isplayerBonusShotComplete = false;
    bool fallen = false;  // left the course: done, wherever its body goes

    Rigidbody* rb() const;
    // The pointer's point in the world, by the camera's far and near planes, height 0.
    Vec3 MapPointer(Vec2 screen) const;
    bool AtRest(float minimumVelocity) const;

    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
};

// Lays out the floor, walls, coins and pads of `course` under `parent`.
void BuildBonusCourse(Scene& scene, Transform& parent, const BonusCourseTemplate& course, int multiplier);
// One piece of the course at `at`, tagged as the player's pawn.
playerControllerBonus* BuildBonusPiece(Scene& scene, Transform& parent, const GTransform& at, int level);

}  // namespace pf
