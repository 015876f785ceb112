// Presses picked through the real physics world and routed to the pieces.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/ScreenSize.h"

namespace pf {
namespace {

using Lines = std::vector<std::string>;

// Writes "name:down", "name:drag", "name:up" to a shared log and keeps the event data.
class Recorder : public Component {
  public:
    // The log is borrowed, not owned: several recorders write to the same one, so its order is the
    // order of delivery across pieces.
    explicit Recorder(Lines* log) : log_(log) {}
    void OnPointerDown(const PointerEventData& e) override { Note("down", e, onDown); }
    void OnPointerDrag(const PointerEventData& e) override { Note("drag", e, onDrag); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e, nullptr); }

    std::vector<PointerEventData> events;
    std::function<void()> onDown, onDrag;

  private:
    // The line and the event copy are stored before the callback runs, so a callback that destroys
    // or deactivates the piece still leaves its own event in the log. An up has no callback: its
    // nullptr becomes an empty function, which is skipped.
    void Note(const char* what, const PointerEventData& e, const std::function<void()>& then) {
        log_->push_back(gameObject().name + ":" + what);
        events.push_back(e);
        if (then) then();
    }
    Lines* log_;
};

class Picking : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        camera = scene.Create("camera")->AddComponent<Camera>();
        camera->transform().localPosition = {0, 0, -10};  // looking along +z
        // On() aims through this member, so the test stops here if another camera is the main one.
        ASSERT_EQ(Camera::main(), camera);
    }

    // A still piece: a kinematic body with a box, listening to the pointer.
    GameObject* Piece(const std::string& name, Vec3 at, Vec3 size = Vec3(1.f)) {
        GameObject* g = scene.Create(name);
        g->transform().localPosition = at;
        // Kinematic, so gravity and contacts leave the piece where it was put and aim points
        // computed from its position stay valid.
        g->AddComponent<Rigidbody>()->isKinematic = true;
        g->AddComponent<BoxCollider>()->size = size;
        g->AddComponent<Recorder>(&log);
        return g;
    }
    Recorder& Rec(GameObject* g) { return *g->GetComponent<Recorder>(); }
    Vec2 On(Vec3 world) const { return Vec2(camera->WorldToScreenPoint(world)); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(1 / 60.f);
    }

    // Declared before the references below, because their initialisers call AddSystem on it.
    Scene scene;
    PhysicsWorld& physics = scene.AddSystem<PhysicsWorld>();
    PointerInput& input = scene.AddSystem<PointerInput>();
    Camera* camera = nullptr;
    Lines log;
    test::ScreenSize screen;
};

TEST_F(Picking, PressChoosesTheNearestPieceUnderThePointer) {
    // Created far first, so creation order cannot pass for depth order.
    Piece("far", {0, 0, 6}, {4, 4, 1});
    Piece("middle", {0, 0, 3}, {2, 2, 1});
    Piece("near", {0.6f, 0, 0}, {1, 1, 1});
    // The near piece covers x 0.1 to 1.1, so aiming at x = -0.5 misses it but stays within the
    // middle piece's -1 to 1. At x = y = 1.5 the middle one is missed too, and only the far piece,
    // reaching 2, is left.
    struct Case {
        Vec3 aim;
        const char* expected;
    } cases[] = {
        {{0.6f, 0, 0}, "near:down"},
        {{-0.5f, 0, 0}, "middle:down"},  // beside the near piece, the middle one's face behind it
        {{1.5f, 1.5f, 6}, "far:down"},   // only the big far piece reaches this corner
    };
    for (const Case& c : cases) {
        log.clear();
        input.Press(On(c.aim));
        Step();
        input.Release();
        Step();
        ASSERT_FALSE(log.empty()) << c.expected;
        EXPECT_EQ(log.front(), c.expected);
        // The down comes in the first frame and the up in the second; neither frame adds a drag,
        // so two lines are the whole press.
        EXPECT_EQ(log.size(), 2u) << "one press, one release, nothing to the pieces behind";
    }
    log.clear();
    input.Press(On({5, 5, 6}));
    Step();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(input.pressedOnNothing());
}

TEST_F(Picking, RayQueryLayerAndTriggersDoNotTakeThePress) {
    GameObject* piece = Piece("piece", {0, 0, 4});
    GameObject* shield = Piece("shield", {0, 0, 1}, {3, 3, 0.2f});
    // The shield stands between the camera and the piece; only its layer keeps the ray from
    // stopping at it.
    shield->layer = kIgnoreRaycastLayer;
    GameObject* zone = scene.Create("zone");
    zone->transform().localPosition = {0, 0, 2};
    auto* trigger = zone->AddComponent<SphereCollider>();
    trigger->radius = 1;
    // The sphere spans z 1 to 3, in front of the piece's face, and its object has a recorder, so a
    // press taken by it would show up as a zone line.
    trigger->isTrigger = true;
    zone->AddComponent<Recorder>(&log);

    input.Press(On({0, 0, 4}));
    Step();
    EXPECT_EQ(log, (Lines{"piece:down"}));
    EXPECT_EQ(input.pressedObject(), piece);
    // The hit point is on the piece's face toward the camera.
    const PointerEventData& e = Rec(piece).events.at(0);
    // A box of size 1 centred at z = 4 has its near face at 4 - 0.5 = 3.5.
    EXPECT_NEAR(e.pressWorldPoint.z, 3.5f, 1e-3f);
    EXPECT_NEAR(glm::length(Vec2(e.pressWorldPoint)), 0, 1e-3f);
}

TEST_F(Picking, DragEveryFrameAndReleaseGoToThePressedPieceWhereverThePointerGoes) {
    GameObject* piece = Piece("piece", {0, 0, 0});
    Piece("other", {2.5f, 0, 0});
    const Vec2 start = On({0, 0, 0});
    input.Press(start);
    Step();
    Step(2);  // held still: still dragged
    input.MoveTo(start + Vec2(40, 0));
    Step();
    input.MoveTo(On({2.5f, 0, 0}));  // over the other piece
    Step();
    input.MoveTo(On({6, 6, 0}));  // off everything
    Step();
    input.Release();
    Step(2);
    // Five drags: two held still, then one for each of the three moves. The release frame gives
    // the up alone, and the frame after it gives nothing.
    EXPECT_EQ(log, (Lines{"piece:down", "piece:drag", "piece:drag", "piece:drag", "piece:drag", "piece:drag",
                          "piece:up"}));

    const auto& events = Rec(piece).events;
    ASSERT_EQ(events.size(), 7u);
    Vec2 travelled{0.f};
    for (const PointerEventData& e : events) {
        EXPECT_EQ(e.pressPosition, start);
        EXPECT_TRUE(e.pressedObject == piece);
        travelled += e.delta;
    }
    EXPECT_EQ(events[1].delta, Vec2(0, 0)) << "held still";
    EXPECT_EQ(events[3].delta, Vec2(40, 0));
    EXPECT_EQ(events.back().position, On({6, 6, 0}));
    EXPECT_NEAR(glm::length(start + travelled - events.back().position), 0, 1e-3f)
        << "the deltas add up to the whole way";
}

TEST_F(Picking, UiHookKeepsThePressFromTheWorld) {
    Piece("piece", {0, 0, 0});
    // The hook claims every point, though a piece lies right under the pointer; the three held
    // frames would show a down or a drag if the press leaked through.
    input.uiHitTest = [](Vec2) { return true; };
    input.Press(On({0, 0, 0}));
    Step(3);
    input.Release();
    Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(input.pressTarget(), PressTarget::Ui);
}

// However the piece goes away while held, it hears nothing more, even once it is back.
TEST_F(Picking, PieceGoneWhileHeldGetsNothingMore) {
    enum class Gone { DestroyedBetweenFrames, DestroyedInItsOwnPress, DeactivatedInDrag, ParentDeactivated };
    for (Gone how : {Gone::DestroyedBetweenFrames, Gone::DestroyedInItsOwnPress, Gone::DeactivatedInDrag,
                     Gone::ParentDeactivated}) {
        SCOPED_TRACE(int(how));
        log.clear();
        GameObject* holder = scene.Create("holder");
        GameObject* piece = Piece("piece", {0, 0, 0});
        piece->transform().SetParent(&holder->transform());
        // The piece may be destroyed below, so later steps go through the Ref, which then tests
        // false, and not through the raw pointer.
        Ref<GameObject> ref = piece;
        if (how == Gone::DestroyedInItsOwnPress) {
            Rec(piece).onDown = [&] { scene.Destroy(ref.Get()); };
            piece->AddComponent<Recorder>(&log);  // a second listener hears nothing either
        }
        if (how == Gone::DeactivatedInDrag) Rec(piece).onDrag = [&] { ref->SetActive(false); };

        input.Press(On({0, 0, 0}));
        Step();
        if (how == Gone::DestroyedBetweenFrames) scene.Destroy(piece);
        if (how == Gone::ParentDeactivated) holder->SetActive(false);
        // For DeactivatedInDrag the first of these frames delivers the drag that switches the
        // piece off; the second shows that no other follows.
        Step(2);
        if (ref) {
            // Only the two deactivation cases get here. The piece comes back with the button still
            // down, so a press that had merely been paused would resume with a drag or an up.
            ref->SetActive(true);
            holder->SetActive(true);
        }
        Step();
        input.Release();
        Step();

        Lines expected{"piece:down"};
        if (how == Gone::DeactivatedInDrag) expected.push_back("piece:drag");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(input.pressedObject(), nullptr);
        scene.Destroy(holder);
        Step();
    }
    // The router is none the worse: the next press is picked as usual.
    log.clear();
    Piece("next", {0, 0, 0});
    input.Press(On({0, 0, 0}));
    Step();
    EXPECT_EQ(log, (Lines{"next:down"}));
}

// A bare shape of a compound body hands its press to the body's object; a child that
// listens for itself keeps it.
TEST_F(Picking, BareChildShapePassesThePressToItsBody) {
    GameObject* body = scene.Create("body");
    body->AddComponent<Rigidbody>()->isKinematic = true;
    body->AddComponent<Recorder>(&log);
    GameObject* bare = scene.Create("bare", &body->transform());
    bare->transform().localPosition = {-1, 0, 0};
    // The body's object has no collider of its own, so its lines can only come from a press on a
    // child shape.
    bare->AddComponent<BoxCollider>();
    GameObject* listening = scene.Create("listening", &body->transform());
    listening->transform().localPosition = {1, 0, 0};
    listening->AddComponent<BoxCollider>();
    listening->AddComponent<Recorder>(&log);

    for (Vec3 aim : {Vec3(-1, 0, 0), Vec3(1, 0, 0)}) {
        input.Press(On(aim));
        Step();
        input.Release();
        Step();
    }
    EXPECT_EQ(log, (Lines{"body:down", "body:up", "listening:down", "listening:up"}));
}

}  // namespace
}  // namespace pf
