// Ray, line and sphere queries: layers, masks, triggers, and poses changed since
// the last step.

#include "PhysicsFixture.h"

namespace pf::test {
namespace {

// A row of boxes that a ray from the origin along +x meets at 0.75 (the trigger), 1.5, 3.5 and
// 5.5. Each layer, mask and trigger setting therefore has its own nearest answer, and the name of
// the hit tells which filter was applied.
class QueryTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Unit boxes along +x: Ignore Raycast at 2, stone at 4, Default at 6; a
        // trigger at 1 in front of them all.
        Block("ignored", Vec3(2.f, 0.f, 0.f), Vec3(1.f))->layer = kIgnoreRaycastLayer;
        Block("stone", Vec3(4.f, 0.f, 0.f), Vec3(1.f))->layer = LayerMask::NameToLayer("stone");
        Block("plain", Vec3(6.f, 0.f, 0.f), Vec3(1.f));
        Block("volume", Vec3(1.f, 0.f, 0.f), Vec3(0.5f), true);
    }
    // Turns a raycast into the name of the object hit, or "none", so that each expectation fits on
    // a line. The defaults are spelled out here, so a case only names what it changes.
    std::string Hit(Vec3 from, Vec3 dir, float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastLayers,
                    bool triggers = false) {
        RaycastHit hit;
        if (!world->Raycast(from, dir, hit, maxDistance, mask, triggers)) return "none";
        return hit.gameObject()->name;
    }
};

TEST_F(QueryTest, RaycastSkipsIgnoreRaycastAndFollowsTheMask) {
    RaycastHit hit;
    // The direction has length 5, yet the distance below is 3.5 in world units, from the origin to
    // the near face of the stone box at 4 - 0.5.
    ASSERT_TRUE(world->Raycast(Vec3(0.f), Vec3(5.f, 0.f, 0.f), hit));  // direction need not be unit
    EXPECT_EQ(hit.gameObject()->name, "stone");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    EXPECT_EQ(Hit(Vec3(0.f), kRight, kInfinity, LayerMask::GetMask("Default")), "plain");
    // Only the default mask leaves the Ignore Raycast layer out. A mask that names it finds the
    // box, which is nearer than the stone one.
    EXPECT_EQ(Hit(Vec3(0.f), kRight, kInfinity, LayerMask::GetMask("Ignore Raycast", "stone")), "ignored");
    EXPECT_EQ(Hit(Vec3(0.f), kRight, kInfinity, LayerMask::GetMask("Water")), "none");
    EXPECT_EQ(Hit(Vec3(0.f), kRight, 3.f), "none") << "stone is beyond maxDistance";
    EXPECT_EQ(Hit(Vec3(0.f), kRight, kInfinity, kDefaultRaycastLayers, true), "volume");
    EXPECT_EQ(Hit(Vec3(0.f), -kRight), "none");
    // A zero direction has no length to divide by; it must count as a miss.
    EXPECT_EQ(Hit(Vec3(0.f), Vec3(0.f)), "none");
}

TEST_F(QueryTest, QueriesSeeTeleportsAndNewCollidersBeforeTheNextStep) {
    // The steps come first so that the world has already taken in the old poses, and the queries
    // below cannot pass just because everything is new.
    Steps(2);
    scene->Find("stone")->transform().localPosition = Vec3(4.f, 5.f, 0.f);
    EXPECT_EQ(Hit(Vec3(0.f), kRight), "plain");
    GameObject* puck = Puck("puck", Vec3(3.f, 0.f, 0.f));
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Vec3(0.f), kRight, hit));
    EXPECT_EQ(hit.gameObject(), puck);
    EXPECT_EQ(hit.rigidbody, Body(puck));
    // The puck's centre is at 3 and its radius is 0.35, so its near side is at 2.65.
    EXPECT_NEAR(hit.distance, 2.65f, 1e-3f);
}

TEST_F(QueryTest, LinecastReturnsTheFirstColliderOnTheSegment) {
    RaycastHit hit;
    ASSERT_TRUE(world->Linecast(Vec3(0.f), Vec3(7.f, 0.f, 0.f), hit));
    EXPECT_EQ(hit.gameObject()->name, "stone");
    // Cast backwards from x = 9, the segment meets the far face of the last box, at 6 + 0.5.
    ASSERT_TRUE(world->Linecast(Vec3(9.f, 0.f, 0.f), Vec3(0.f), hit));
    EXPECT_EQ(hit.gameObject()->name, "plain");
    EXPECT_NEAR(hit.point.x, 6.5f, 1e-3f);
    EXPECT_FALSE(world->Linecast(Vec3(0.f), Vec3(3.4f, 0.f, 0.f), hit)) << "ends short of stone";
    EXPECT_FALSE(world->Linecast(Vec3(0.f, 2.f, 0.f), Vec3(9.f, 2.f, 0.f), hit));
}

TEST_F(QueryTest, OverlapSphereFindsEachTouchedColliderOnce) {
    auto names = [&](Vec3 c, float r, uint32_t mask = kAllLayers) {
        std::vector<std::string> out;
        for (Collider* col : world->OverlapSphere(c, r, mask)) out.push_back(col->gameObject().name);
        // Sorted because the order in which the query returns colliders is not promised.
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Vec3(4.f, 0.f, 0.f), 0.2f), V{"stone"}) << "centre inside";
    // Both neighbours have their nearest face 1.5 from the centre, so a radius of 1.6 reaches them
    // and 1.4 does not. The box on the Ignore Raycast layer is included because the helper asks
    // for all layers.
    EXPECT_EQ(names(Vec3(4.f, 0.f, 0.f), 1.6f), (V{"ignored", "plain", "stone"}));
    EXPECT_EQ(names(Vec3(4.f, 0.f, 0.f), 1.4f), V{"stone"});
    EXPECT_EQ(names(Vec3(4.f, 0.f, 0.f), 1.6f, LayerMask::GetMask("Default")), V{"plain"});
    EXPECT_EQ(names(Vec3(1.f, 0.f, 0.f), 0.3f), V{}) << "triggers are not reported";

    GameObject* dumbbell = scene->Create("dumbbell");
    dumbbell->transform().localPosition = Vec3(0.f, 5.f, 0.f);
    dumbbell->AddComponent<Rigidbody>()->useGravity = false;
    for (float x : {-0.5f, 0.5f}) {
        GameObject* part = scene->Create("part", &dumbbell->transform());
        part->transform().localPosition = Vec3(x, 0.f, 0.f);
        part->AddComponent<SphereCollider>()->radius = 0.4f;
    }
    // Both spheres belong to one rigidbody. The query reports colliders, not bodies, so the two
    // must not be merged into one.
    EXPECT_EQ(names(Vec3(0.f, 5.f, 0.f), 0.5f), (V{"part", "part"}));
}

TEST(LayerMaskTest, NamesAndMasksComeFromOneTable) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("stone"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Layer15"), 15);
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Layer9");
    // Bit 0 for Default and bit 8 for stone make 0x101. The unknown name adds nothing, although
    // looked up alone it gives -1, which is no valid shift.
    EXPECT_EQ(LayerMask::GetMask("Default", "stone", "nope"), 0x101u);
    EXPECT_EQ(kDefaultRaycastLayers & LayerMask::GetMask("Ignore Raycast"), 0u);
}

}  // namespace
}  // namespace pf::test
