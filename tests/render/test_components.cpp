#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Interpolator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace pf {
namespace {

class RenderComponents : public ::testing::Test {
  protected:
    void SetUp() override { Time::Reset(); }
    Scene scene;
};

TEST_F(RenderComponents, InterpolatorBlendsFixedStepsAndSnapsAfterTeleports) {
    GameObject* g = scene.Create("body");
    auto* ip = g->AddComponent<Interpolator>();
    Vec3 p;
    Quat q;
    EXPECT_FALSE(ip->PoseAt(0.5f, p, q));  // nothing sampled yet: draw the live pose

    ip->Sample();
    g->transform().localPosition = {2, 0, 0};
    g->transform().localRotation = EulerDegrees({0, 90, 0});
    ip->Sample();
    ASSERT_TRUE(ip->PoseAt(0.25f, p, q));
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ToEulerDegrees(q).y, 22.5f, 1e-3f);
    ASSERT_TRUE(ip->PoseAt(1.f, p, q));
    EXPECT_NEAR(p.x, 2.f, 1e-5f);

    // Moved between steps: drawn where it is, and the next step blends on from there.
    g->transform().localPosition = {10, 0, 0};
    EXPECT_FALSE(ip->PoseAt(0.5f, p, q));
    g->transform().localPosition = {12, 0, 0};
    ip->Sample();
    ASSERT_TRUE(ip->PoseAt(0.5f, p, q));
    EXPECT_NEAR(p.x, 11.f, 1e-5f);

    ip->Teleport();
    EXPECT_FALSE(ip->PoseAt(0.5f, p, q));
}

TEST_F(RenderComponents, ParticleBurstsLifetimeAndPool) {
    GameObject* g = scene.Create("fx");
    g->transform().localPosition = {0, 5, 0};
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->bursts = {{0.f, 30}, {0.5f, 500}};
    ps->maxParticles = 100;
    ps->startLifetime = {1.f, 1.f};
    ps->startSpeed = {0.f, 0.f};
    ps->gravityModifier = 1;
    ps->shapeRadius = 0;
    ASSERT_TRUE(ps->isPlaying());  // plays when enabled

    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.1f);
    for (const Particle& pt : ps->particles()) EXPECT_LT(pt.position.y, 5.f);  // falling
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 100);  // the second burst fills the pool, no more
    ps->Simulate(0.5f);                   // the first burst dies at age 1
    EXPECT_EQ(ps->particleCount(), 70);
    EXPECT_FALSE(ps->isPlaying());  // the one-second timeline is over...
    EXPECT_TRUE(ps->isAlive());     // ...but particles remain
    ps->Simulate(1.f);
    EXPECT_FALSE(ps->isAlive());

    // Looping refires bursts every cycle (a one-shot would have none left by now).
    ps->looping = true;
    ps->bursts = {{0.f, 5}};
    ps->Play();
    for (int i = 0; i < 6; ++i) ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);  // Emit works while stopped

    // Over-life curves.
    ps->colorOverLifetime = Gradient::TwoColor({1, 1, 1, 1}, {1, 1, 1, 0});
    ps->sizeOverLifetime = Curve::Linear(1, 0);
    Particle half = ps->particles()[0];
    half.age = half.lifetime * 0.5f;
    EXPECT_NEAR(ps->ColorOf(half).w, 0.5f, 1e-5f);
    EXPECT_NEAR(ps->SizeOf(half), half.size * 0.5f, 1e-5f);
}

TEST_F(RenderComponents, ParticlesHaveTheirOwnRandomStream) {
    Random::InitState(7);
    uint32_t expect = Random::NextU32();
    Random::InitState(7);
    GameObject* g = scene.Create("fx");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->Emit(50);
    EXPECT_EQ(Random::NextU32(), expect);
}

TEST_F(RenderComponents, TrailDropsPointsByDistanceAndAge) {
    GameObject* g = scene.Create("puck");
    auto* tr = g->AddComponent<TrailRenderer>();
    tr->time = 0.5f;
    tr->minVertexDistance = 0.5f;
    for (int i = 0; i <= 4; ++i) tr->Advance({i * 0.25f, 0, 0}, i * 0.01);
    auto pts = tr->Points();
    ASSERT_EQ(pts.size(), 3u);  // x = 0 and 0.5 left behind, the head at 1
    EXPECT_EQ(pts[1].position.x, 0.5f);
    EXPECT_EQ(pts.back().position.x, 1.f);

    tr->Advance({1, 0, 0}, 0.53);  // the first two are older than 0.5 s
    pts = tr->Points();
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].position.x, 1.f);
    tr->emitting = false;  // no head; what is left ages out
    tr->Advance({3, 0, 0}, 0.6);
    EXPECT_TRUE(tr->Points().empty());
    tr->emitting = true;
    tr->Advance({3, 0, 0}, 0.7);
    EXPECT_EQ(tr->Points().size(), 1u);
    g->SetActive(false);
    EXPECT_TRUE(tr->Points().empty());
}

}  // namespace
}  // namespace pf
