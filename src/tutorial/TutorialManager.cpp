/*
 * Runs the first-run tutorial on a small island, from the first shot to the OK button. The arena's
 * trigger reports each piece that leaves it, and PieceLeftArena turns that into the next step or a
 * repeat of the present one. A step changes TutorialIndex and the text at once and sets up the
 * pieces later through After, which drops a set-up whose step has passed. TutorialPC turns a drag
 * into a shot, and enemies that reach the water make the player's piece grow. Finish closes the
 * tutorial once, by OK or by skip.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "match/MatchEvents.h"
#include "pieces/PieceLayers.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PieceQueries.h"

namespace pf {

namespace {
constexpr int kLoaderScene = 0;
// This is the position of "Hint" in the list of children that Piece creates, counted from 0;
// changing that list's order would switch the wrong child.
constexpr int kHintSlot = 3;  // the hint marker of a computer piece
// The tutorial camera turns towards the player's piece at this rate.
constexpr float kCamSpeed = 1;

void Stop(GameObject& g) {
    if (auto* body = g.GetComponent<Rigidbody>()) {
        body->SetVelocity(Vec3(0.f));
        body->SetAngularVelocity(Vec3(0.f));
    }
}

// Of a and b, the one farther from `from`; on equal distances b.
Vec3 Farther(Vec3 a, Vec3 b, Vec3 from) {
    return glm::distance(Flat(a), Flat(from)) > glm::distance(Flat(b), Flat(from)) ? a : b;
}
}  // namespace

void TutorialManager::Awake() {
    if (!Instance) Instance = this;
}

void TutorialManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// [Arena] -------------------------------------------------------------------------------

GameObject* TutorialManager::Piece(const char* name, const char* tag, Vec3 at, bool player) {
    GameObject* g = scene().Create(name);
    g->tag = tag;
    g->layer = player ? StoneLayer() : kDefaultLayer;
    for (const char* slot : {"NumberLabel", "TurnMarker", "SkinHolder", "Hint", "Pointer"}) {
        GameObject* c = scene().Create(slot, &g->transform());
        c->SetActive(std::string(slot) == "SkinHolder");
    }
    auto* body = g->AddComponent<Rigidbody>();
    body->mass = 1;
    body->drag = flick.pieceDrag;
    auto* shape = g->AddComponent<CylinderCollider>();
    shape->radius = kPuckRadius;
    shape->height = kPuckHeight;
    auto* pc = g->AddComponent<TutorialPC>();
    pc->tuning = flick;
    pc->ScalerVector = characterPawnOffsetScale.front();
    // The scale is set before Place, which uses it to work out how high the piece must stand.
    g->transform().localScale = pc->ScalerVector;
    Place(*g, at);
    return g;
}

void TutorialManager::Build() {
    GameObject* island = scene().Create("TutorialIsland");
    // Half of the height of 1 lies above this centre, which puts the island's top at 0.
    island->transform().SetPosition({0, -0.5f, 0});
    auto* ground = island->AddComponent<CylinderCollider>();
    ground->radius = islandRadius;
    ground->height = 1;

    GameObject* arena = scene().Create("TutorialArena");
    // The volume reaches from -1 to 2 in height and 0.2 beyond the island's edge, so a piece has
    // to go clearly over the edge before it counts as gone.
    arena->transform().SetPosition({0, 0.5f, 0});
    auto* volume = arena->AddComponent<CylinderCollider>();
    volume->radius = islandRadius + 0.2f;
    volume->height = 3;
    volume->isTrigger = true;
    arena->AddComponent<TutorialEnvironmentCollider>();

    GameObject* water = scene().Create("TutorialWater");
    water->tag = "Water";
    water->transform().SetPosition({0, -2.5f, 0});
    auto* sea = water->AddComponent<BoxCollider>();
    sea->size = {60, 2, 60};
    sea->isTrigger = true;
    water->AddComponent<WaterColliderTutorial>();

    PlayerObj = Piece("TutorialPlayer", "Player2", PlayerPos1, true)->GetComponent<TutorialPC>();
    EnemyObj1 = Piece("TutorialEnemy1", "Player1", EnemyObj1Pos, false);
    EnemyObj2 = Piece("TutorialEnemy2", "Player1", EnemyPos22, false);
    // The later enemies are built now but stay hidden until their step places them.
    EnemyObj2->SetActive(false);
    for (size_t i = 0; i < EnemyObj3Pos.size(); ++i) {
        GameObject* g = Piece(i == 0 ? "TutorialEnemyKing" : "TutorialEnemy3",
                              i == 0 ? "Player1Boss" : "Player1", EnemyObj3Pos[i], false);
        g->SetActive(false);
        EnemyObj3.push_back(g);
    }
}

void TutorialManager::Place(GameObject& g, Vec3 at) {
    Stop(g);
    // The given point is on the ground and the piece's origin is at its middle, so it is lifted by
    // half its scaled height: at a y scale of 2 that is one whole kPuckHeight.
    g.transform().SetPosition(at + Vec3(0, kPuckHeight * 0.5f * g.transform().localScale.y, 0));
    g.transform().SetRotation(QuatIdentity());
    if (auto* body = g.GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0.f));
}

bool TutorialManager::Fallen(const GameObject& g) const {
    return g.transform().position().y < Ypos;
}

void TutorialManager::Start() {
    Time::targetFrameRate = 60;
    if (!PlayerObj) Build();
    StartT1();
}

// [Steps] -------------------------------------------------------------------------------

void TutorialManager::After(const char* name, float delay, int index, std::function<void()> step) {
    // The count goes up here and down when the call fires, even if the step is then dropped.
    // Update holds back while it is above 0, so a fallen piece does not restart its step again
    // during the delay.
    ++pendingSetups_;
    Invoke(name, delay, [this, index, step = std::move(step)] {
        --pendingSetups_;
        // The tutorial moved on meanwhile: this set-up is no longer wanted.
        if (TutorialIndex == index && !finished_) step();
    });
}

void TutorialManager::Step(int index, const std::string& text) {
    TutorialIndex = index;
    TutorialText = text;
    MatchEvents::Emit("tutorial", {{"scene", "scene"}, {"step", index}});
}

void TutorialManager::StartT1() {
    if (GameObject* e = EnemyObj1.Get()) e->SetActive(true);
    Step(1, T1);
    HandObj = true;
    if (TutorialPC* p = PlayerObj.Get()) Place(p->gameObject(), PlayerPos1);
}

void TutorialManager::ST1() {
    // If the enemy leaves the arena during this delay, TutorialIndex is already 2 and the restart
    // of step 1 is dropped.
    After("ST1", delay1, 1, [this] { StartT1(); });
}

void TutorialManager::StartT2() {
    Step(2, T2);
    After("ST2", delay2, 2, [this] { ST2(); });
}

void TutorialManager::ST2() {
    TutorialPC* p = PlayerObj.Get();
    GameObject* e = EnemyObj2.Get();
    if (!p || !e) return;
    GameObject& me = p->gameObject();
    p->trailShown = false;
    me.layer = StoneLayer();
    Stop(me);
    // The order keeps the two apart. A fallen player goes to the spot farther from the enemy, and
    // then the enemy goes to the spot farther from the player, so they do not share one.
    if (Fallen(me)) Place(me, Farther(EnemyPos2, EnemyPos22, e->transform().position()));
    Place(*e, Farther(EnemyPos2, EnemyPos22, me.transform().position()));
    e->SetActive(true);
    // The hint stays on until the player's piece hits this enemy.
    if (Transform* hint = e->transform().GetChild(kHintSlot)) hint->gameObject().SetActive(true);
    camTracking = true;
}

void TutorialManager::StartT3() {
    Step(3, T3);
    After("ST3", delay3, 3, [this] { ST3(); });
}

void TutorialManager::ST3() {
    // T4 has to be in TutorialText before StartT4, which passes on the text already showing.
    TutorialText = T4;
    StartT4();
}

void TutorialManager::StartT4() {
    // Step receives a reference to the member it assigns, so the string is assigned to itself and
    // the text stays as it was.
    Step(4, TutorialText);
    After("ST4", delay4, 4, [this] { ST4(); });
}

void TutorialManager::ST4() {
    TutorialPC* p = PlayerObj.Get();
    if (!p) return;
    GameObject& me = p->gameObject();
    p->trailShown = false;
    // All enemies are hidden first, so none from an earlier step or attempt is left standing when
    // the layout is placed.
    for (auto& g : EnemyObj3)
        if (g) g->SetActive(false);
    if (GameObject* e = EnemyObj2.Get()) e->SetActive(false);
    Stop(me);
    TutorialText = T5;
    if (Fallen(me)) Place(me, PlayerPos3);
    me.layer = StoneLayer();
    const Vec3 ref = Fallen(me) ? PlayerPos1 : me.transform().position();
    // The layout whose king stands farther from the player is taken: distances of 5 and 3 choose
    // EnemyObj3Pos, while equal ones choose EnemyObj3Pos1.
    const bool first = glm::distance(Flat(ref), Flat(EnemyObj3Pos.front())) >
                       glm::distance(Flat(ref), Flat(EnemyObj3Pos1.front()));
    const std::vector<Vec3>& layout = first ? EnemyObj3Pos : EnemyObj3Pos1;
    for (size_t i = 0; i < EnemyObj3.size(); ++i)
        if (GameObject* g = EnemyObj3[i].Get()) {
            g->SetActive(true);
            Place(*g, layout[i]);
        }
    camTracking = true;
}

void TutorialManager::StartT4Again() {
    // A retry keeps the enemies where the last shot left them; only the player's piece is set up
    // again, unlike in ST4.
    Step(4, TutorialText);
    After("ST4A", delay4, 4, [this] { ST4A(); });
}

void TutorialManager::ST4A() {
    TutorialPC* p = PlayerObj.Get();
    if (!p) return;
    GameObject& me = p->gameObject();
    p->trailShown = false;
    Stop(me);
    TutorialText = T5;
    // Without a king the island's centre stands in as the point to keep away from.
    const Vec3 king =
        EnemyObj3.empty() || !EnemyObj3.front() ? Vec3(0.f) : EnemyObj3.front()->transform().position();
    if (Fallen(me)) Place(me, Farther(EnemyPos2, EnemyPos22, king));
    me.layer = StoneLayer();
    camTracking = true;
}

void TutorialManager::StartT5() {
    Step(5, TutorialText);
    After("ST5", delay5, 5, [this] { ST5(); });
}

void TutorialManager::ST5() {
    TutorialText = T5;
    for (auto& g : EnemyObj3)
        if (g && g->activeSelf()) {
            MatchEvents::Emit("tutorial_break",
                              {{"at", {g->transform().position().x, g->transform().position().z}}});
            g->SetActive(false);
        }
    StartTfinish();
}

void TutorialManager::StartTfinish() {
    Step(6, T6);
    After("STfinish", delay6, 6, [this] { STfinish(); });
}

void TutorialManager::STfinish() {
    Okbtn = true;
}

void TutorialManager::LoadGameLevel() {
    // The button works only after STfinish has set Okbtn, so a press before the last delay is over
    // does nothing.
    if (Okbtn) Finish("ok");
}

void TutorialManager::OnSkip() {
    Finish("skip");
}

void TutorialManager::Finish(const char* how) {
    if (finished_) return;
    finished_ = true;
    // Waiting set-ups and growth calls are dropped here. Their share of pendingSetups_ is never
    // counted down, which has no effect because Update stops at finished_ first.
    CancelInvoke();
    save::isHomeTuteOne.Set(1);
    save::TComplete.Set(1);
    MatchEvents::Emit("tutorial", {{"scene", "scene"}, {"step", TutorialIndex}, {"end", how}});
    if (loadScene) loadScene(kLoaderScene);
}

// [Volumes] -----------------------------------------------------------------------------

void TutorialManager::PieceLeftArena(GameObject& piece) {
    // A piece that is switched off does not count as leaving, so hiding enemies between steps
    // cannot move the tutorial on.
    if (finished_ || !piece.activeInHierarchy()) return;
    if (piece.CompareTag("Player1")) {
        if (TutorialIndex == 1) {
            HandObj = false;
            StartT2();
        } else if (TutorialIndex == 2) {
            StartT3();
        }
    } else if (piece.CompareTag("Player1Boss")) {
        // In step 4 only the king's exit leads on; an ordinary enemy leaving changes nothing.
        if (TutorialIndex == 4) StartT5();
    } else if (piece.CompareTag("Player2")) {
        // The player's own exit repeats the present step in steps 1 to 4. In steps 5 and 6 it has
        // no effect.
        if (TutorialIndex == 1) {
            ST1();
        } else if (TutorialIndex == 2) {
            HandObj = false;
            StartT2();
        } else if (TutorialIndex == 3) {
            StartT3();
        } else if (TutorialIndex == 4) {
            StartT4Again();
        }
    }
}

void TutorialManager::PieceInWater(GameObject& piece) {
    // The prefix takes in both the ordinary enemies and the king, but not the player's "Player2".
    if (finished_ || !StartsWith(piece.tag, "Player1")) return;
    Ref<GameObject> fallen = &piece;
    // The instance id gives each piece its own call name, so two enemies falling close together
    // each keep their growth call. The reference is resolved when the call fires, as the piece may
    // be gone by then.
    Invoke("Grow" + std::to_string(piece.instanceId()), ScaleDelay, [this, fallen] {
        if (TutorialPC* p = PlayerObj.Get()) p->ScaleMeUp();
        // The fallen piece goes: it would otherwise sink for ever.
        if (GameObject* g = fallen.Get()) g->SetActive(false);
    });
}

void TutorialManager::Update() {
    // A piece can leave the arena's volume and still rest on the island's rim: its step's
    // set-up then leaves it there, and when it drops into the water later there is no exit
    // left to restart the step. Once it is down with nothing pending, the step restarts
    // as if it had just left.
    if (finished_ || pendingSetups_ > 0 || TutorialIndex < 1 || TutorialIndex > 4) return;
    TutorialPC* p = PlayerObj.Get();
    if (p && p->gameObject().activeInHierarchy() && Fallen(p->gameObject())) PieceLeftArena(p->gameObject());
}

void TutorialEnvironmentCollider::OnTriggerExit(Collider& other) {
    if (TutorialManager* m = TutorialManager::Instance) m->PieceLeftArena(OwnerOf(other));
}

void WaterColliderTutorial::OnTriggerEnter(Collider& other) {
    if (TutorialManager* m = TutorialManager::Instance) m->PieceInWater(OwnerOf(other));
}

// [Camera] ------------------------------------------------------------------------------

void TutorialManager::LateUpdate() {
    GameObject* rig = camRig.Get();
    TutorialPC* p = PlayerObj.Get();
    if (!camTracking || !rig || !p || Fallen(p->gameObject())) return;
    // The rig turns about the island's centre so that the camera stands behind the piece,
    // looking across it towards the centre.
    const Vec3 at = p->transform().position();
    const Vec3 heading(-at.x, 0, -at.z);
    // At the centre there is no direction to look along, and normalizing a zero vector would give
    // no valid rotation, so the rig stays as it is.
    if (glm::length(heading) < 1e-4f) return;
    const Quat goal = LookRotation(glm::normalize(heading));
    // Each frame covers a fraction of the remaining turn, about 0.017 at 60 frames per second. The
    // cap at 1 keeps a long frame from turning past the goal.
    rig->transform().SetRotation(
        glm::slerp(rig->transform().rotation(), goal, std::min(Time::deltaTime * kCamSpeed, 1.f)));
}

// [The piece] ---------------------------------------------------------------------------

Vec3 TutorialPC::MapPointer(Vec2 screen) const {
    Camera* c = Camera::main();
    if (!c) return Vec3(0.f);
    // This is the flattened line from the near to the far plane under the pointer, not a point on
    // the ground. Only the difference between two such values is used, as the pull.
    Vec3 v = c->ScreenToWorldPoint({screen.x, screen.y, c->farClipPlane}) -
             c->ScreenToWorldPoint({screen.x, screen.y, c->nearClipPlane});
    v.y = 0;
    return v;
}

void TutorialPC::OnPointerDown(const PointerEventData& e) {
    TutorialManager* m = TutorialManager::Instance;
    if (!gameObject().CompareTag("Player2") || !m || m->finished()) return;
    trailShown = true;
    if (auto* body = gameObject().GetComponent<Rigidbody>()) body->drag = 0;
    // The camera must stand still during the aim, because MapPointer depends on its view: a
    // turning camera would change the pull under a finger that does not move.
    m->camTracking = false;
    StartPosition = MapPointer(e.position);
    // Starting both ends at the same value makes the pull zero until the pointer moves.
    EndPosition = StartPosition;
    lineShown = true;
    isMouseDown = true;
}

void TutorialPC::OnPointerDrag(const PointerEventData& e) {
    if (!isMouseDown) return;
    EndPosition = MapPointer(e.position);
    // The direction runs against the drag, as with a slingshot: pulling back shoots forward.
    Direction = StartPosition - EndPosition;
}

void TutorialPC::OnPointerUp(const PointerEventData& e) {
    if (!isMouseDown) return;
    isMouseDown = false;
    EndPosition = MapPointer(e.position);
    Direction = StartPosition - EndPosition;
    const float L = glm::length(Direction);
    if (L > tuning.MinimumForceMagnitude) {
        auto* body = gameObject().GetComponent<Rigidbody>();
        body->drag = tuning.pieceDrag;
        // The pull sets the strength up to its cap: with a maximum of 4 and a ShootSpeed of 100, a
        // pull of 6 gives a force of 400 at mass 1. Multiplying by the mass makes the acceleration
        // the same for any mass.
        body->AddForce(
            Unit(Direction) * std::min(L, tuning.MaxForceMagnitude) * tuning.ShootSpeed * body->mass,
            ForceMode::Force);
        if (TutorialManager* m = TutorialManager::Instance; m && m->TutorialIndex == 1) m->HandObj = false;
        MatchEvents::Emit("tutorial_shot", {{"pull", std::round(L * 100) / 100}});
    }
    StartPosition = Vec3(0.f);
    lineShown = false;
}

void TutorialPC::OnCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (!other) return;
    if (gameObject().CompareTag("Player2") && other->CompareTag("Player1")) {
        if (other->transform().childCount() > kHintSlot)
            other->transform().GetChild(kHintSlot)->gameObject().SetActive(false);
        // After the hit this drag replaces the one set by the shot, until the next press sets it
        // to 0.
        if (auto* body = gameObject().GetComponent<Rigidbody>()) body->drag = tuning.DragonCollide;
    }
    if (gameObject().CompareTag("Player1Boss") && other->CompareTag("Player2")) pointer = true;
}

void TutorialPC::ScaleMeUp() {
    TutorialManager* m = TutorialManager::Instance;
    if (!m) return;
    // Growth stops at the table's last row, however often pieces fall in.
    const int top = int(m->characterPawnOffsetScale.size()) - 1;
    // With three rows the level goes 0, 1, 2 and then stays at 2.
    CurrentLevel = std::min(CurrentLevel + 1, top);
    ScalerVector = m->characterPawnOffsetScale[size_t(CurrentLevel)];
    transform().localScale = ScalerVector;
    MatchEvents::Emit("tutorial_grow",
                      {{"level", CurrentLevel}, {"scale", std::round(ScalerVector.x * 100) / 100}});
}

}  // namespace pf
