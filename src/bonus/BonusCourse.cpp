/*
 * Turns pointer gestures and trigger overlaps into calls on BonusMapManager. A press, drag and
 * release on a piece become one force on its Rigidbody, and the manager then hears of it through
 * Launched; coins and pads report through Collect and ReachPad. The press handler has to accept a
 * press before drag or release do anything, and isMouseDown carries that between them. The
 * builders create the objects, with the tag that the trigger checks rely on.
 */
#include "bonus/BonusCourse.h"

#include <algorithm>
#include <cmath>

#include "bonus/BonusMapManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "match/GameManager.h"
#include "pieces/PieceLayers.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PieceQueries.h"

namespace pf {

namespace {
constexpr float kCoinRadius = 0.3f;
constexpr float kPadHeight = 0.4f;
constexpr float kFloorDepth = 1.f;

bool IsPlayerPiece(Collider& c) {
    return OwnerOf(c).CompareTag("Player2");
}
}  // namespace

// [Coins and pads] ----------------------------------------------------------------------

void CollectBonusItem::OnTriggerEnter(Collider& other) {
    BonusMapManager* m = BonusMapManager::Instance;
    if (taken_ || !m || !IsPlayerPiece(other)) return;
    taken_ = true;
    m->Collect(itemDiamonds, transform().position());
    gameObject().SetActive(false);
    scene().Destroy(&gameObject());
}

// BuildCourse passes this same defaultMultiplierl to BuildBonusCourse, which also assigns it, so
// it does not matter which write comes last.
void BonusObject::OnEnable() {
    if (BonusMapManager* m = BonusMapManager::Instance) multiplier = m->defaultMultiplierl;
}

void BonusObject::OnTriggerEnter(Collider& other) {
    BonusMapManager* m = BonusMapManager::Instance;
    if (!m || !IsPlayerPiece(other)) return;
    circleParticle = true;
    Arrow = false;
    m->ReachPad(multiplier, OwnerOf(other));
}

// [The piece] ---------------------------------------------------------------------------

Rigidbody* playerControllerBonus::rb() const {
    return gameObject().GetComponent<Rigidbody>();
}

// In perspective this is the vector from the near plane to the far plane under the pointer, not a
// spot on the floor. It is the difference between two results that counts, so both ends of a pull
// must be mapped here.
Vec3 playerControllerBonus::MapPointer(Vec2 screen) const {
    Camera* cam = Camera::main();
    if (!cam) return Vec3(0.f);
    const GameManager* g = GameManager::instance;
    Vec3 v = g && g->isOrthographicView
                 ? cam->ScreenToWorldPoint({screen.x, screen.y, 0.f})
                 : cam->ScreenToWorldPoint({screen.x, screen.y, cam->farClipPlane}) -
                       cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClipPlane});
    v.y = 0;
    return v;
}

// A fallen, inactive or bodiless piece counts as resting, otherwise it would hold up the end of
// the shot in BonusMapManager::Update.
bool playerControllerBonus::AtRest(float minimumVelocity) const {
    if (fallen || !gameObject().activeInHierarchy()) return true;
    const Rigidbody* body = rb();
    return !body || glm::length(body->velocity()) <= minimumVelocity;
}

void playerControllerBonus::Update() {
    BonusMapManager* m = BonusMapManager::Instance;
    if (fallen || !m) return;
    // Off the edge there is nothing to land on: the piece is out and its shot is over.
    if (transform().position().y < m->fallenBelow) {
        fallen = true;
        gameObject().SetActive(false);
    }
}

void playerControllerBonus::OnPointerDown(const PointerEventData& e) {
    BonusMapManager* m = BonusMapManager::Instance;
    if (!m || !enabled() || !m->AcceptsShot()) return;
    m->HandShown = false;
    StartPosition = MapPointer(e.position);
    EndPosition = StartPosition;
    isMouseDown = true;
    if (GameManager* g = GameManager::instance) {
        g->isplayertouchDown = true;
        g->isMouseDown = true;
    }
}

void playerControllerBonus::OnPointerDrag(const PointerEventData& e) {
    const GameManager* g = GameManager::instance;
    BonusMapManager* m = BonusMapManager::Instance;
    if (!isMouseDown || !g || !m) return;
    EndPosition = MapPointer(e.position);
    // The pull is reversed: pressing at x = 3 and dragging to x = 1 gives +2, so the piece heads
    // away from the finger.
    Direction = StartPosition - EndPosition;
    const float length = std::min(glm::length(Direction), g->MaxTrajectorymagnitude);
    const Vec3 at = transform().position();
    aimShown = length > 0;
    // With a pull of 2, AimMAXMagnitude 1 and TrajectoryMultiplayer 3 the line is (2 + 1) * 3 = 9
    // long. The pull is capped first, which also limits the line.
    aimEnd = at + Unit(Direction) * (length + m->AimMAXMagnitude) * g->TrajectoryMultiplayer;
    aimEnd.y = at.y;
    // The model is pulled back along the aim and shivers while it is held.
    if (Transform* model = transform().childCount() > 2 ? transform().GetChild(2) : nullptr) {
        // Sine on x and cosine on z carry the model round a small circle at 150 radians, about 24
        // turns, a second.
        const float t = float(Time::time);
        const Vec3 shake = Vec3(std::sin(150 * t), 0, std::cos(150 * t)) * g->PlayerVibratingEffectMagnitude;
        // SetPosition works from the piece's own world height, so the model's local height is kept
        // aside and put back afterwards.
        const float y = model->localPosition.y;
        model->SetPosition(at - Unit(Direction) * std::min(length, maxStreachingMagnitude) + shake);
        model->localPosition.y = y;
    }
}

void playerControllerBonus::OnPointerUp(const PointerEventData& e) {
    BonusMapManager* m = BonusMapManager::Instance;
    GameManager* g = GameManager::instance;
    if (!isMouseDown) return;
    // The press is cleared before the shot is judged, so a release that fires nothing still leaves
    // no press behind.
    isMouseDown = false;
    aimShown = false;
    if (Transform* model = transform().childCount() > 2 ? transform().GetChild(2) : nullptr)
        model->localPosition = Vec3(0.f);
    if (g) {
        g->isMouseDown = false;
        g->isplayertouchDown = false;
    }
    // Asked again because the state may have changed since the press, for instance by another
    // piece's launch.
    if (m && g && m->AcceptsShot()) {
        EndPosition = MapPointer(e.position);
        Direction = StartPosition - EndPosition;
        const float length = glm::length(Direction);
        // A weaker pull is dropped without calling Launched, so it uses up no shot.
        if (length > g->MinimumForceMagnitude) {
            trailShown = true;
            Rigidbody* body = rb();
            // The pull is capped, then scaled: ShotForce 100, a pull of 3 capped at 2 and factors
            // of 1 and 1.5 give 100 * 2 * 1 * 1.5 = 300. The mass multiplied in below cancels out
            // of the acceleration, so a heavier piece starts just as fast.
            const float force = m->ShotForce * std::min(length, g->MaxForceMagnitude) *
                                g->giveMeDragForce(m->BonusLevelNumber(), CurrentLevel) *
                                m->SpeedMultiplier(CurrentLevel);
            body->AddForce(Unit(Direction) * force * body->mass, ForceMode::Force);
            isplayerBonusShotComplete = true;
            m->Launched(*this);
        }
    }
    if (Transform* hint = transform().childCount() > 4 ? transform().GetChild(4) : nullptr)
        hint->gameObject().SetActive(false);
    StartPosition = Vec3(0.f);
}

// [Builders] ----------------------------------------------------------------------------

void BuildBonusCourse(Scene& scene, Transform& parent, const BonusCourseTemplate& course, int multiplier) {
    GameObject* floor = scene.Create("BonusFloor", &parent);
    // Half the depth down puts the top of the floor at height 0: the centre is at -0.5 for a depth
    // of 1. Walls, coins and pads are raised by half their own height to stand on it.
    floor->transform().localPosition = {0, -kFloorDepth * 0.5f, 0};
    floor->AddComponent<BoxCollider>()->size = {course.width, kFloorDepth, course.length};
    for (size_t i = 0; i < course.walls.size(); ++i) {
        const BonusWallData& w = course.walls[i];
        GameObject* g = scene.Create("BonusWall", &parent);
        g->tag = "Wall";
        g->transform().localPosition = w.position + Vec3(0, w.size.y * 0.5f, 0);
        g->AddComponent<BoxCollider>()->size = w.size;
    }
    for (const CollectBonusItemData& c : course.coins) {
        GameObject* g = scene.Create("BonusCoin", &parent);
        g->tag = "Item";
        g->transform().localPosition = c.position + Vec3(0, kCoinRadius, 0);
        auto* shape = g->AddComponent<SphereCollider>();
        shape->radius = kCoinRadius;
        shape->isTrigger = true;
        g->AddComponent<CollectBonusItem>()->itemDiamonds = c.itemDiamonds;
    }
    for (const BonusPadData& p : course.pads) {
        GameObject* g = scene.Create("BonusPad", &parent);
        g->tag = "BonusLevel";
        g->transform().localPosition = p.position + Vec3(0, kPadHeight * 0.5f, 0);
        // A pad no wider than a piece would come out with a radius of zero or less, so the trigger
        // is kept at 0.1 or more.
        auto* shape = g->AddComponent<CylinderCollider>();
        // The piece's centre must come onto the pad, not just its rim.
        shape->radius = std::max(p.radius - kPuckRadius, 0.1f);
        shape->height = kPadHeight;
        shape->isTrigger = true;
        g->AddComponent<BonusObject>()->multiplier = multiplier;
    }
}

playerControllerBonus* BuildBonusPiece(Scene& scene, Transform& parent, const GTransform& at, int level) {
    GameObject* g = scene.Create("BonusPiece", &parent);
    g->tag = "Player2";
    g->layer = StoneLayer();
    // Child slots as on the match's pieces: 2 the model holder, 4 the touch hint.
    for (const char* name : {"NumberLabel", "Aim", "SkinHolder", "Trail", "TouchHint"})
        scene.Create(name, &g->transform());
    // Set in world space from the parent's position alone, which agrees with the local positions
    // of walls and coins as long as the parent is neither turned nor scaled.
    g->transform().SetPosition(parent.position() + at.position + Vec3(0, kPuckHeight * 0.5f, 0));
    g->transform().SetRotation(EulerDegrees(at.rotation));
    auto* body = g->AddComponent<Rigidbody>();
    body->mass = 1;
    if (BonusMapManager* m = BonusMapManager::Instance) body->drag = m->pieceDrag;
    auto* shape = g->AddComponent<CylinderCollider>();
    shape->radius = kPuckRadius;
    shape->height = kPuckHeight;
    auto* piece = g->AddComponent<playerControllerBonus>();
    piece->CurrentLevel = level;
    return piece;
}

}  // namespace pf
