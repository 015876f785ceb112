// Record and rewind with the physics world alone: a body dropped onto a slab and
// sent sliding is played back to earlier moments and must stand where it stood then.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RewindGroup.h"
#include "engine/physics/Rewindable.h"
#include "physics/PhysicsFixture.h"

namespace pf::test {
namespace {

float AngleDegrees(Quat a, Quat b) {
    const float d = std::min(1.f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.f * std::acos(d));
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

class RewindTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Block("slab", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    }
    // A puck dropped from 1 m, tipped, that lands and is then kicked along x.
    GameObject* DroppedPuck(Rewindable** out) {
        GameObject* g = Puck("puck", Vec3(0, 1.f, 0));
        g->transform().SetRotation(EulerDegrees(Vec3(0, 30, 8)));
        *out = g->AddComponent<Rewindable>();
        return g;
    }
    static Pose PoseOf(GameObject* g) { return {g->transform().position(), g->transform().rotation()}; }
};

// Recording through a drop and a slide, then rewinding at several speeds to moments
// part-way back: the body stands within 1 mm and 1 degree of its pose then.
TEST_F(RewindTest, RewoundBodyStandsWhereItStoodAtTheChosenMoment) {
    struct Case {
        float speed;
        int stepsBack;  // of the 150 recorded after the mark
    } cases[] = {{1, 150}, {2, 150}, {1, 60}, {3, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " back " + std::to_string(c.stepsBack));
        SetUp();
        Rewindable* r = nullptr;
        GameObject* g = DroppedPuck(&r);
        Steps(1);
        r->StartRecord();
        Steps(40);  // falling and landing
        Body(g)->SetVelocity(Vec3(4, 0, 1));
        // The recorder samples each step's starting pose; mark each step's pose as
        // the recorder will see it.
        std::vector<Pose> seen;
        for (int i = 0; i <= 150; ++i) {
            seen.push_back(PoseOf(g));
            if (i < 150) Steps(1);
        }
        ASSERT_GT(glm::length(seen.back().position - seen.front().position), 1.f) << "it slid";
        r->rewindSpeed = c.speed;
        r->StartRewind();
        const int frames = int(std::lround(c.stepsBack / c.speed));
        Steps(frames);
        r->StopRewind();
        const Pose want = seen[150 - c.stepsBack];
        EXPECT_LT(glm::length(g->transform().position() - want.position), 1e-3f);
        EXPECT_LT(AngleDegrees(g->transform().rotation(), want.rotation), 1.f);
        TearDown();
    }
}

TEST_F(RewindTest, PlaybackInterpolatesBetweenSamplesAndHoldsAtTheOldest) {
    Rewindable* r = nullptr;
    GameObject* g = DroppedPuck(&r);
    Steps(45);
    Body(g)->SetVelocity(Vec3(5, 0, 0));
    r->StartRecord();
    Steps(20);
    r->StopRecord();
    EXPECT_EQ(r->sampleCount(), size_t(21));
    const RewindSample b = r->SampleAt(1e9);
    const RewindSample a = r->SampleAt(b.time - dt());
    ASSERT_GT(glm::length(b.position - a.position), 0.05f);
    r->rewindSpeed = 0.5f;
    r->StartRewind();
    Steps(1);
    EXPECT_LT(glm::length(g->transform().position() - 0.5f * (a.position + b.position)), 1e-4f);
    // Far more playback than recording: it holds at the first sample.
    r->rewindSpeed = 10;
    Steps(30);
    EXPECT_TRUE(r->atOldest());
    const Vec3 held = g->transform().position();
    Steps(5);
    EXPECT_EQ(g->transform().position(), held);
    EXPECT_TRUE(Body(g)->isKinematic) << "nothing pushes a body off its track";
}

// On stop the body either moves on with the velocity of that moment or stands still,
// and gets its own settings back in both cases.
TEST_F(RewindTest, StopKeepsThatMomentsVelocityOrStopsTheBody) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "stop");
        SetUp();
        Rewindable* r = nullptr;
        GameObject* g = DroppedPuck(&r);
        Rigidbody* rb = Body(g);
        Steps(45);
        rb->drag = 0.5f;
        rb->SetVelocity(Vec3(6, 0, 0));
        r->StartRecord();
        Steps(10);
        r->StopRecord();  // takes the pose of this moment
        const RewindSample mark = r->SampleAt(1e9);
        r->StartRecord();
        Steps(30);
        r->keepVelocity = keep;
        r->StartRewind();
        Steps(30);
        r->StopRewind();
        const Vec3 stoppedAt = g->transform().position();
        EXPECT_LT(glm::length(stoppedAt - mark.position), 1e-3f);
        EXPECT_FALSE(rb->isKinematic);
        Steps(2);  // the switch back to dynamic, then the velocity
        EXPECT_TRUE(rb->useGravity);
        if (keep) {
            EXPECT_NEAR(rb->velocity().x, mark.velocity.x, 0.3f);
            EXPECT_GT(mark.velocity.x, 2.f);
        } else {
            EXPECT_LT(glm::length(rb->velocity()), 0.2f);  // what settling a tilted puck gives
        }
        Steps(20);
        const float moved = glm::length(g->transform().position() - stoppedAt);
        if (keep)
            EXPECT_GT(moved, 0.5f);
        else
            EXPECT_LT(moved, 1e-2f);
        // The undone stretch is gone: a second rewind starts from where it stopped.
        EXPECT_LE(r->SampleAt(1e9).time, mark.time + 1e-6);
        TearDown();
    }
}

TEST_F(RewindTest, BufferHoldsOnlyTheRecordTime) {
    Rewindable* r = nullptr;
    DroppedPuck(&r);
    r->SetRecordTime(0.5f);
    r->StartRecord();
    Steps(200);
    EXPECT_EQ(r->capacity(), size_t(26));
    EXPECT_EQ(r->sampleCount(), r->capacity());
    EXPECT_NEAR(r->recordedSeconds(), 0.5f, 1e-4f);
    EXPECT_EQ(r->bufferBytes(), 26 * sizeof(RewindSample));
    // Absurd record times stay bounded.
    for (float t : {-3.f, NAN, INFINITY, 1e12f}) {
        r->SetRecordTime(t);
        EXPECT_GE(r->recordTime(), 0.f);
        EXPECT_LE(r->recordTime(), 3600.f);
    }
    r->SetRecordTime(-1);
    r->StartRecord();
    Steps(5);
    EXPECT_EQ(r->sampleCount(), size_t(1));
}

// A group over three bodies; one is destroyed mid-recording, another is created
// after the group was filled. The rewind plays the rest and never reads the dead.
TEST_F(RewindTest, GroupSkipsDestroyedBodiesAndHoldsLateOnesAtTheirFirstPose) {
    GameObject* a = Puck("a", Vec3(-2, 0.15f, 0));
    GameObject* b = Puck("b", Vec3(2, 0.15f, 0));
    a->AddComponent<Rewindable>();
    b->AddComponent<Rewindable>();
    Steps(2);
    RewindGroup group;
    group.Refresh(*scene);
    ASSERT_EQ(group.liveCount(), size_t(2));
    const Vec3 aStart = a->transform().position();
    group.StartRecord();
    Body(a)->SetVelocity(Vec3(0, 0, 3));
    Body(b)->SetVelocity(Vec3(0, 0, -3));
    Steps(20);
    scene->Destroy(b);
    GameObject* late = Puck("late", Vec3(5, 0.15f, 0));
    auto* lateRewind = late->AddComponent<Rewindable>();
    Steps(1);
    group.Add(lateRewind);
    lateRewind->StartRecord();
    const Vec3 lateStart = late->transform().position();
    Body(late)->SetVelocity(Vec3(3, 0, 0));
    Steps(20);
    EXPECT_EQ(group.liveCount(), size_t(2));
    EXPECT_EQ(Rewinders::Of(*scene).Live().size(), size_t(2));
    group.StartRewind();
    Steps(45);
    group.StopRewind();
    EXPECT_LT(glm::length(a->transform().position() - aStart), 1e-3f);
    EXPECT_LT(glm::length(late->transform().position() - lateStart), 1e-3f);
    EXPECT_EQ(group.bufferBytes(), 2 * a->GetComponent<Rewindable>()->bufferBytes());
}

TEST_F(RewindTest, RepeatedCallsAndEmptyBuffersAreHarmless) {
    Rewindable* r = nullptr;
    GameObject* g = DroppedPuck(&r);
    Steps(45);
    const Vec3 rest = g->transform().position();
    r->StartRewind();  // nothing recorded
    r->StartRewind();
    Steps(3);
    r->StopRewind();
    r->StopRewind();
    EXPECT_FALSE(Body(g)->isKinematic);
    EXPECT_LT(glm::length(g->transform().position() - rest), 1e-3f);
    r->StartRecord();
    Steps(5);
    r->ClearSamples();
    EXPECT_EQ(r->sampleCount(), size_t(0));
    // Hidden mid-rewind: the body gets its settings back.
    Steps(5);
    r->StartRewind();
    Steps(1);
    g->SetActive(false);
    EXPECT_FALSE(r->isRewinding());
    EXPECT_FALSE(Body(g)->isKinematic);
}

// A driver that shuttles its object along x and turns at +-1; it lends its direction.
class Shuttle final : public Component, public RewindPhase {
  public:
    float dir = 1;
    Rewindable* rewind = nullptr;
    void FixedUpdate() override {
        if (rewind && rewind->isRewinding()) return;
        Vec3 p = transform().localPosition;
        if (p.x >= 1) dir = -1;
        if (p.x <= -1) dir = 1;
        p.x += dir * 0.05f;
        transform().localPosition = p;
    }
    float CapturePhase() const override { return dir; }
    void RestorePhase(float phase) override { dir = phase; }
};

// A driven object rewound past its turn goes on the way it went then; a captured moment
// put back gives a body its pose and velocity; a driver destroyed meanwhile is never
// read; a hidden object is left out of a refreshed group.
TEST_F(RewindTest, DriversGetTheirStateBackWithThePose) {
    GameObject* g = scene->Create("shuttle");
    auto* r = g->AddComponent<Rewindable>();
    auto* drive = g->AddComponent<Shuttle>();
    drive->rewind = r;
    r->SetPhaseSource(drive, drive);
    Steps(1);
    r->StartRecord();
    Steps(10);  // at x = 0.5, heading for the turn
    const RewindSample before = r->Capture();
    EXPECT_EQ(before.phase, 1.f);
    Steps(20);  // turned at 1, coming back
    ASSERT_EQ(drive->dir, -1.f);
    r->StartRewind();
    Steps(20);
    r->StopRewind();
    EXPECT_NEAR(g->transform().position().x, before.position.x, 1e-3f);
    EXPECT_EQ(drive->dir, 1.f) << "the direction of the rewound moment";
    Steps(1);
    EXPECT_NEAR(g->transform().position().x, before.position.x + 0.05f, 1e-3f);

    // Restore: pose, velocity and phase of a captured moment.
    Rewindable* pr = nullptr;
    GameObject* puck = DroppedPuck(&pr);
    Steps(45);
    Body(puck)->SetVelocity(Vec3(3, 0, 0));
    const RewindSample moment = pr->Capture();
    Steps(20);
    pr->Restore(moment);
    EXPECT_LT(glm::length(puck->transform().position() - moment.position), 1e-5f);
    EXPECT_NEAR(Body(puck)->velocity().x, 3.f, 1e-4f);

    // The driver goes; its object's samples are still played without it.
    scene->Destroy(static_cast<Component*>(drive));
    Steps(1);
    r->StartRecord();
    Steps(3);
    r->StartRewind();
    Steps(3);
    r->StopRewind();
    r->Restore(before);

    g->SetActive(false);
    RewindGroup group;
    group.Refresh(*scene);
    EXPECT_EQ(group.liveCount(), size_t(1)) << "the puck, not the hidden shuttle";
}

}  // namespace
}  // namespace pf::test
