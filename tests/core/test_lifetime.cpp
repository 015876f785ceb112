// Object lifetime (Ref validity, deferred and delayed destroys, destroys from callbacks)
// and the hierarchy (child order, re-parenting with and without keeping the world pose).

#include <cmath>

#include "CoreTest.h"

using ::testing::ElementsAre;

namespace pf::test {
namespace {

// [SECTION] Lifetime ------------------------------------------------------------------

using Lifetime = CoreTest;

TEST_F(Lifetime, RefsStayValidUntilTheEndOfTheFrameOfDestroy) {
    Probe* killer = Spawn("killer");
    GameObject* victim = scene.Create("victim");
    Probe* victimProbe = victim->AddComponent<Probe>(log, "victim", false);
    GameObject* child = scene.Create("child", &victim->transform());
    Probe* childProbe = child->AddComponent<Probe>(log, "child", false);
    // The refs are taken before the destroy and cover both objects and a component on each, so the
    // whole doomed subtree is watched, not only the object passed to Destroy.
    Ref<GameObject> victimRef = victim, childRef = child;
    Ref<Probe> victimProbeRef = victimProbe, childProbeRef = childProbe;

    bool validInLateUpdate = false;
    killer->onUpdate = [&] {
        if (Time::frameCount == 2) scene.Destroy(victimRef.Get());
    };
    // validInLateUpdate starts false, so the check below also proves that this hook ran in frame
    // 2, after the Update that queued the destroy and before it was carried out.
    killer->onLateUpdate = [&] {
        if (Time::frameCount == 2)
            validInLateUpdate =
                victimRef && childRef && victimProbeRef && childProbeRef && victimRef->destroyQueued();
    };

    Frames(1);
    EXPECT_TRUE(victimRef && childRef && victimProbeRef && childProbeRef);
    Frames(1);
    EXPECT_TRUE(validInLateUpdate);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(victimProbeRef);
    EXPECT_FALSE(childProbeRef);
    // Only killer is left: destroying victim took its child along, and the child's OnDestroy ran
    // once.
    EXPECT_EQ(scene.objectCount(), 1u);
    EXPECT_THAT(Lines("child.OnDestroy"), ElementsAre("child.OnDestroy"));

    // A new object may reuse the freed slot; the old Ref must not see it.
    GameObject* fresh = scene.Create("fresh");
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef == fresh);
}

TEST_F(Lifetime, DestroyBetweenFramesTakesEffectAtTheEndOfTheNextFrame) {
    Ref<GameObject> g = scene.Create("g");
    scene.Destroy(g.Get());
    EXPECT_TRUE(g);
    Frames(1);
    EXPECT_FALSE(g);
}

TEST_F(Lifetime, DestroyFromUpdateAndFromOnDestroyOfAnotherAllHappenInTheSameFrame) {
    Probe* a = Spawn("a");
    Probe* b = Spawn("b");
    Probe* c = Spawn("c");
    Ref<Probe> bRef = b, cRef = c;
    a->onUpdate = [&] {
        if (Time::frameCount == 1) scene.Destroy(bRef ? &bRef->gameObject() : nullptr);
    };
    // Runs while the frame is already carrying out its destroys. c, queued here, must be taken up
    // in the same pass; the log shows b finishing both its hooks before c begins.
    b->onDestroy = [&] {
        if (cRef) scene.Destroy(&cRef->gameObject());
    };
    // c destroys b again from its own OnDestroy: a second destroy of a dying object is a no-op.
    c->onDestroy = [&] {
        if (bRef) scene.Destroy(&bRef->gameObject());
    };

    Frames(1);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(cRef);
    EXPECT_THAT(
        log, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable", "a.Start",
                         "b.Start", "c.Start", "b.OnDisable", "b.OnDestroy", "c.OnDisable", "c.OnDestroy"));
    Frames(2);
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(Lifetime, ParentAndChildDestroyedTogetherEachFinishOnce) {
    struct Case {
        const char* name;
        bool childFirst;
        bool twice;
    };
    // The last two cases queue the child both by itself and through its parent, in either order,
    // and the last queues the parent twice too. Carrying out each entry blindly would finish an
    // object more than once.
    for (Case k : {Case{"parent only", false, false}, Case{"child then parent", true, false},
                   Case{"parent then child", false, true}}) {
        SCOPED_TRACE(k.name);
        // The names p and c come back in each case, so lines of the case before would spoil the
        // counts.
        log.clear();
        Probe* parent = Spawn("p");
        Probe* child = Spawn("c", &parent->transform());
        if (k.childFirst) scene.Destroy(&child->gameObject());
        scene.Destroy(&parent->gameObject());
        if (k.twice) {
            scene.Destroy(&child->gameObject());
            scene.Destroy(&parent->gameObject());
        }
        Frames(1);
        EXPECT_THAT(Lines("p.OnDestroy"), ElementsAre("p.OnDestroy"));
        EXPECT_THAT(Lines("c.OnDestroy"), ElementsAre("c.OnDestroy"));
        EXPECT_EQ(scene.objectCount(), 0u);
    }
}

TEST_F(Lifetime, DestroyingAComponentLeavesItsObject) {
    Probe* p = Spawn("p");
    Ref<Probe> ref = p;
    Ref<GameObject> owner = &p->gameObject();
    scene.Destroy(p);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->GetComponent<Probe>(), nullptr);
    // The prefix p.OnD takes in OnDisable and OnDestroy but not OnEnable.
    EXPECT_THAT(Lines("p.OnD"), ElementsAre("p.OnDisable", "p.OnDestroy"));
}

// The object dies in the frame whose game time reaches the delay. At half speed frame 60 ends at
// 60 / 60 x 0.5 = 0.5 s, so 59 is the last frame it survives.
TEST_F(Lifetime, DelayedDestroyFallsDueInScaledTime) {
    struct Case {
        float timeScale;
        float delay;
        int lastAliveFrame;  // destroyed at the end of the frame after this one
    };
    // Frame k ends at game time k / 60 x timeScale.
    for (Case k : {Case{1, 0.5f, 29}, Case{0.5f, 0.5f, 59}, Case{1, 1, 59}}) {
        SCOPED_TRACE(testing::Message() << "timeScale " << k.timeScale << " delay " << k.delay);
        Time::Reset();
        Time::timeScale = k.timeScale;
        Ref<GameObject> g = scene.Create("g");
        scene.Destroy(g.Get(), k.delay);
        Frames(k.lastAliveFrame);
        EXPECT_TRUE(g);
        Frames(1);
        EXPECT_FALSE(g);
    }
}

TEST_F(Lifetime, DelayedDestroyWaitsWhileGameTimeIsFrozenAndAnImmediateOneOverridesIt) {
    Time::timeScale = 0;
    Ref<GameObject> frozen = scene.Create("frozen");
    Ref<GameObject> overridden = scene.Create("overridden");
    scene.Destroy(frozen.Get(), 0.1f);
    scene.Destroy(overridden.Get(), 10);
    // Without the override, the 10 s delay could not run out at all while time stands still.
    scene.Destroy(overridden.Get());
    Frames(120);
    EXPECT_TRUE(frozen);
    EXPECT_FALSE(overridden);
    Time::timeScale = 1;
    // 0.1 s is exactly 6 frames; the seventh gives room for rounding in the summed time.
    Frames(7);
    EXPECT_FALSE(frozen);
}

// [SECTION] Hierarchy -----------------------------------------------------------------

using Hierarchy = CoreTest;

std::vector<std::string> ChildNames(const Transform& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i)->gameObject().name);
    return out;
}

TEST_F(Hierarchy, ChildrenKeepTheirIndexOrder) {
    GameObject* root = scene.Create("root");
    Transform& r = root->transform();
    for (const char* n : {"a", "b", "c", "d"}) scene.Create(n, &r);
    EXPECT_THAT(ChildNames(r), ElementsAre("a", "b", "c", "d"));
    EXPECT_EQ(r.GetChild(4), nullptr);
    EXPECT_EQ(r.GetChild(-1), nullptr);

    // A destroyed child keeps its slot until the end of the frame.
    scene.Destroy(&r.GetChild(1)->gameObject());
    EXPECT_EQ(r.childCount(), 4);
    Frames(1);
    EXPECT_THAT(ChildNames(r), ElementsAre("a", "c", "d"));
    EXPECT_EQ(r.Find("d")->GetSiblingIndex(), 2);

    r.Find("d")->SetSiblingIndex(0);
    EXPECT_THAT(ChildNames(r), ElementsAre("d", "a", "c"));
    // An index past the end is cut to the last place.
    r.Find("d")->SetSiblingIndex(99);
    EXPECT_THAT(ChildNames(r), ElementsAre("a", "c", "d"));
    // The index is the place in the finished list: from a, c, d, moving d to 1 gives a, d, c.
    r.Find("d")->SetSiblingIndex(1);
    EXPECT_THAT(ChildNames(r), ElementsAre("a", "d", "c"));

    // Moving a child away closes its gap; adding appends.
    GameObject* other = scene.Create("other");
    r.Find("a")->SetParent(&other->transform());
    scene.Create("e", &r);
    EXPECT_THAT(ChildNames(r), ElementsAre("d", "c", "e"));
    EXPECT_THAT(ChildNames(other->transform()), ElementsAre("a"));
}

TEST_F(Hierarchy, ReparentingRefusesCycles) {
    GameObject* a = scene.Create("a");
    GameObject* b = scene.Create("b", &a->transform());
    GameObject* c = scene.Create("c", &b->transform());
    // c hangs under b, which hangs under a, so this would close a loop, and the next call would
    // make a its own parent. Both leave the hierarchy as it was: a stays a root and c still finds
    // it by walking up.
    a->transform().SetParent(&c->transform());
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(c->transform().root(), &a->transform());
}

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(glm::distance(got, want), 0, 1e-4f)
        << what << " got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", "
        << want.y << ", " << want.z << ")";
}
void ExpectSameRotation(Quat got, Quat want) {
    // A quaternion and its negation are the same rotation. Their dot product is 1 or -1 when the
    // rotations match, so the sign is dropped.
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1, 1e-5f);
}
void ExpectSameMatrix(const Mat4& got, const Mat4& want) {
    // glm indexes a matrix by column first. Elements are compared one by one so that a failure
    // names the entry.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << "column " << c << " row " << r;
}

struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

// Sets the fields relative to the parent, so the world pose that results depends on the parent t
// has at that time.
void Place(Transform& t, const Pose& p) {
    t.localPosition = p.position;
    t.localRotation = EulerDegrees(p.euler);
    t.localScale = p.scale;
}

// Only scale.x is tested for the marker, so a real parent here needs a nonzero x scale.
struct ReparentCase {
    const char* name;
    Pose from;   // parent the child starts under (scale 0 = no parent)
    Pose to;     // parent it moves to (scale 0 = the root)
    Pose child;  // child's local pose under `from`
};

// In these cases the kept world matrix can be expressed by the child's position, rotation and
// scale under the new parent. Uniform parent scales allow that at any angle. The one uneven parent
// turns by exactly 90 degrees and its child is not rotated, so their axes line up; at an
// in-between angle the local matrix would need a shear, which those three values cannot hold.
const ReparentCase kReparentCases[] = {
    {"root to rotated and scaled",
     {{}, {}, Vec3(0)},
     {{1, 2, 3}, {20, 30, 40}, Vec3(2)},
     {{4, -1, 2}, {10, 20, 30}, {1, 2, 1}}},
    {"root to turned and stretched",
     {{}, {}, Vec3(0)},
     {{-2, 0, 5}, {0, 90, 0}, {2, 1, 3}},
     {{1, 1, 1}, {0, 0, 0}, {1, 2, 0.5f}}},
    {"parent to parent",
     {{0, 3, 0}, {0, 0, 45}, Vec3(0.5f)},
     {{5, 0, -1}, {-30, 60, 10}, Vec3(3)},
     {{2, 0, 0}, {5, 5, 5}, {1, 1, 2}}},
    {"parent to root",
     {{3, 1, 4}, {15, -40, 0}, Vec3(2.5f)},
     {{}, {}, Vec3(0)},
     {{1, 0, 1}, {0, 30, 0}, Vec3(1)}},
};

TEST_F(Hierarchy, ReparentingKeepsTheWorldPoseWhenAsked) {
    for (const ReparentCase& k : kReparentCases) {
        SCOPED_TRACE(k.name);
        GameObject* from = k.from.scale.x != 0 ? scene.Create("from") : nullptr;
        GameObject* to = k.to.scale.x != 0 ? scene.Create("to") : nullptr;
        if (from) Place(from->transform(), k.from);
        if (to) Place(to->transform(), k.to);
        Transform& child = scene.Create("child", from ? &from->transform() : nullptr)->transform();
        Place(child, k.child);

        // Read before the move, as these values are derived from the parent chain, which SetParent
        // changes.
        Vec3 pos = child.position();
        Quat rot = child.rotation();
        Vec3 scale = child.lossyScale();
        Mat4 world = child.localToWorldMatrix();
        child.SetParent(to ? &to->transform() : nullptr, true);

        EXPECT_EQ(child.parent(), to ? &to->transform() : nullptr);
        ExpectNear(child.position(), pos, "position");
        ExpectSameRotation(child.rotation(), rot);
        ExpectNear(child.lossyScale(), scale, "scale");
        ExpectSameMatrix(child.localToWorldMatrix(), world);
        scene.Clear(false);
    }
}

TEST_F(Hierarchy, ReparentingKeepsTheLocalValuesOtherwise) {
    for (const ReparentCase& k : kReparentCases) {
        SCOPED_TRACE(k.name);
        GameObject* from = k.from.scale.x != 0 ? scene.Create("from") : nullptr;
        GameObject* to = k.to.scale.x != 0 ? scene.Create("to") : nullptr;
        if (from) Place(from->transform(), k.from);
        if (to) Place(to->transform(), k.to);
        Transform& child = scene.Create("child", from ? &from->transform() : nullptr)->transform();
        Place(child, k.child);

        child.SetParent(to ? &to->transform() : nullptr, false);

        // Compared exactly, since the local values should be left untouched, not recomputed.
        EXPECT_EQ(child.localPosition, k.child.position);
        EXPECT_EQ(child.localRotation, EulerDegrees(k.child.euler));
        EXPECT_EQ(child.localScale, k.child.scale);
        // The same local position now counts from the new parent, so the world position moves with
        // it; with no parent, local and world agree.
        Vec3 expected = to ? to->transform().TransformPoint(k.child.position) : k.child.position;
        ExpectNear(child.position(), expected, "position");
        scene.Clear(false);
    }
}

TEST_F(Hierarchy, AParentScaledToZeroNeverLeavesItsChildrenAtNaN) {
    Transform& parent = scene.Create("parent")->transform();
    parent.localPosition = {1, 0, 0};
    // Zero scale has no inverse. SetPosition on placed and the pose-keeping SetParent on moved
    // both have to turn a world position into this parent's space, where a plain division by the
    // scale would give infinities or NaN.
    parent.localScale = Vec3(0);
    Transform& placed = scene.Create("placed", &parent)->transform();
    placed.localPosition = {0, 2, 0};
    placed.SetPosition({5, 5, 5});
    Transform& moved = scene.Create("moved")->transform();
    moved.localPosition = {3, 3, 3};
    moved.SetParent(&parent, true);

    // With the scale back at 1, bad local values stored during the zero phase would show in the
    // world position and scale. The test asks only for finite values, not for particular ones.
    parent.localScale = Vec3(1);
    for (Transform* t : {&placed, &moved}) {
        SCOPED_TRACE(t->gameObject().name);
        Vec3 p = t->position(), s = t->lossyScale();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    }
}

TEST_F(Hierarchy, MovingUnderAnInactiveParentDisablesAndMovingBackEnables) {
    GameObject* hidden = scene.Create("hidden");
    hidden->SetActive(false);
    Probe* p = Spawn("p");
    Frames(1);
    // The move disables p at once, before a frame runs, and the next frame passes it over. Moving
    // back enables it again with a second OnEnable but no second Start.
    p->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(p->isActiveAndEnabled());
    Frames(1);
    EXPECT_EQ(p->updates, 1);
    p->transform().SetParent(nullptr);
    Frames(1);
    EXPECT_EQ(p->updates, 2);
    EXPECT_THAT(Lines("p."), ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable"));
}

}  // namespace
}  // namespace pf::test
