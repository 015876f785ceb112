// The contact solver's own guards and math: its two vector paths, the denormal
// switch, what it refuses (joints, more bodies than its slots), and the choice of
// solver a world is made with.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/PhysicsSolver.h"
#include "engine/physics/SolverMathPortable.h"
#if defined(__SSE2__)
#include "engine/physics/SolverMathSse.h"
#endif

namespace pf::test {
namespace {

// [Math] ---------------------------------------------------------------------------

namespace P = simd::portable;

// Vectors with every sign, magnitudes far apart (so the order of a sum shows in its
// rounding), and a zero fourth lane as the solver keeps them.
std::vector<btVector3> Samples() {
    // Together with the 24 generated below these make 30 vectors, so the tests that pair each with
    // each run 900 combinations.
    std::vector<btVector3> v = {{0, 0, 0}, {1, 0, 0}, {-0.f, 2.5f, -1e-3f}, {3e7f, -1.f, 2e-7f},
                                {0.1f, 0.2f, 0.3f}, {-7.25f, 1e-30f, 4.5e3f}};
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    uint32_t state = 7;
    for (int i = 0; i < 24; ++i) {
        float f[3];
        for (float& x : f) {
            state = state * 1664525u + 1013904223u;
            // The shift keeps a signed 24-bit number, which a float holds exactly. The exponent
            // then runs from -40 to -1, so ldexp only moves the binary point and magnitudes spread
            // over many powers of two.
            x = std::ldexp(float(int32_t(state) >> 8), int(state % 40) - 40);
        }
        v.emplace_back(f[0], f[1], f[2]);
    }
    return v;
}

void ExpectNear(const btVector3& got, const btVector3& want, float tolerance) {
    EXPECT_LE((got - want).length(), tolerance) << got.x() << " " << got.y() << " " << got.z();
}

TEST(SolverMath, PortableOperationsMatchBulletsVectorMath) {
    const std::vector<btVector3> s = Samples();
    const btMatrix3x3 m(0.5f, -1.f, 2.f, 3.f, 0.25f, -0.75f, 1e-3f, 4.f, 1.5f);
    for (const btVector3& a : s)
        for (const btVector3& b : s) {
            const P::V va = P::Load(a), vb = P::Load(b);
            // Operations on single lanes round once, just as Bullet's do, so they must be equal
            // exactly. Only those that add lanes together need a tolerance.
            EXPECT_EQ(P::Store(P::Add(va, vb)), a + b);
            EXPECT_EQ(P::Store(P::Sub(va, vb)), a - b);
            EXPECT_EQ(P::Store(P::Mul(va, vb)), a * b);
            EXPECT_EQ(P::Store(P::Mul(va, P::Splat(b.y()))), a * b.y());
            // Bullet adds x + y + z left to right; ours pairs lanes as SSE does, so
            // the two round apart by a few units in the last place of the terms.
            const float rounding = 4e-7f * a.length() * b.length();
            EXPECT_NEAR(P::Dot(va, vb), a.dot(b), rounding);
            ExpectNear(P::Store(P::Cross(va, vb)), a.cross(b), rounding);
            // The factor 5 allows for the matrix stretching the vector: its longest row has a
            // length of about 4.27.
            ExpectNear(P::Store(P::M3::From(m) * va), m * a, 4e-7f * 5.f * a.length());
        }
    EXPECT_EQ(P::Clamp(2.f, -1.f, 1.f), 1.f);
    EXPECT_EQ(P::Clamp(-2.f, -1.f, 1.f), -1.f);
    EXPECT_EQ(P::Clamp(0.5f, -1.f, 1.f), 0.5f);
    EXPECT_EQ(P::Clamp(NAN, 0.f, 1.f), 0.f) << "a lost impulse becomes the bound, never NaN";
    alignas(16) float lanes[4];
    P::StoreLanes(lanes, P::Load({1, 2, 3}), 9.f);
    EXPECT_EQ(lanes[3], 9.f);
    EXPECT_EQ(P::Store(P::LoadLanes(lanes)), btVector3(1, 2, 3));
    // 1 + 2 + 3 gives 6; had the 9 stayed in the fourth lane, the sum would be 15.
    EXPECT_EQ(P::Sum(P::Xyz(P::LoadLanes(lanes))), 6.f) << "the fourth lane cleared";
}

#if defined(__SSE2__)
namespace S = simd::sse;

// Compares bit patterns instead of values, so 0 and -0 count as different, which == would let
// through, and two NaNs with the same bits count as equal.
bool Same(P::V p, S::V s) {
    alignas(16) float f[4];
    _mm_store_ps(f, s);
    for (int i = 0; i < 4; ++i)
        if (std::bit_cast<uint32_t>(p.f[i]) != std::bit_cast<uint32_t>(f[i])) return false;
    return true;
}

// The solver's results are the same bits on either path only if every operation is.
TEST(SolverMath, PortablePathGivesTheSameBitsAsSse) {
    const std::vector<btVector3> s = Samples();
    const btMatrix3x3 m(0.5f, -1.f, 2.f, 3.f, 0.25f, -0.75f, 1e-3f, 4.f, 1.5f);
    const P::M3 pm = P::M3::From(m);
    const S::M3 sm = S::M3::From(m);
    for (const btVector3& a : s)
        for (const btVector3& b : s) {
            // Rows keep a scalar in the fourth lane: load them with one.
            alignas(16) float fa[4], fb[4];
            P::StoreLanes(fa, P::Load(a), b.x());
            P::StoreLanes(fb, P::Load(b), a.z());
            const P::V pa = P::LoadLanes(fa), pb = P::LoadLanes(fb);
            const S::V sa = S::LoadLanes(fa), sb = S::LoadLanes(fb);
            // Fatal, because if the inputs already differ, the comparisons below say nothing about
            // the operations.
            ASSERT_TRUE(Same(pa, sa));
            EXPECT_TRUE(Same(P::Add(pa, pb), S::Add(sa, sb)));
            EXPECT_TRUE(Same(P::Sub(pa, pb), S::Sub(sa, sb)));
            EXPECT_TRUE(Same(P::Mul(pa, pb), S::Mul(sa, sb)));
            EXPECT_TRUE(Same(P::MulAdd(pa, pb, pa), S::MulAdd(sa, sb, sa)));
            EXPECT_TRUE(Same(P::Cross(pa, pb), S::Cross(sa, sb)));
            EXPECT_TRUE(Same(P::Xyz(pa), S::Xyz(sa)));
            EXPECT_TRUE(Same(pm * pa, sm * sa));
            EXPECT_EQ(std::bit_cast<uint32_t>(P::Dot(pa, pb)), std::bit_cast<uint32_t>(S::Dot(sa, sb)));
            // The samples are not ordered, so the lower bound can be above the upper one, as with
            // 2.5 and -0.001. Both paths must agree even then, which depends on the order in which
            // they apply the two bounds.
            EXPECT_EQ(std::bit_cast<uint32_t>(P::Clamp(a.x(), b.y(), b.z())),
                      std::bit_cast<uint32_t>(S::Clamp(a.x(), b.y(), b.z())));
            EXPECT_EQ(P::Store(P::Load(a)), S::Store(S::Load(a)));
        }
}
#endif

TEST(SolverMath, DenormalsAreZeroOnlyWhileTheSwitchIsOn) {
    // volatile keeps the compiler from working out the products ahead of time, so the
    // multiplications run under the mode in force at that point. The smallest normal float is
    // about 1.18e-38, well above this value.
    volatile float tiny = 1e-40f;  // a denormal
    volatile float one = 1.f;
    volatile float inside, outside;  // stored where they are computed
    {
        // The mode lasts as long as this object, so the braces around it decide which
        // multiplication is flushed.
        const simd::FlushDenormals flush;
        inside = tiny * one;
    }
    outside = tiny * one;
    EXPECT_EQ(inside, 0.f);
    EXPECT_EQ(outside, 1e-40f) << "the thread's mode is restored";
}

// [Guards] -------------------------------------------------------------------------

class SolverGuards : public ::testing::Test {
  protected:
    // In this style gtest runs the test program anew for each death test instead of only forking
    // it, which also works when other threads are running. The aborting call happens in the child,
    // so the test can go on afterwards.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    btRigidBody* Body() {
        auto rb = std::make_unique<btRigidBody>(1.f, nullptr, &shape_, btVector3(0.1f, 0.1f, 0.1f));
        // The vector holds pointers to the bodies, not the bodies themselves, so addresses handed
        // out earlier stay valid when it grows.
        bodies_.push_back(std::move(rb));
        return bodies_.back().get();
    }
    // Calls the solver directly, without a world, and passes no contact manifolds. Only the bodies
    // and joints given can therefore influence what it does.
    btScalar Solve(std::vector<btCollisionObject*> objects, std::vector<btTypedConstraint*> joints) {
        return solver_.solveGroup(objects.data(), int(objects.size()), nullptr, 0, joints.data(),
                                  int(joints.size()), info_, nullptr, nullptr);
    }

    // Declared before the bodies that point to it, so it is destroyed after them.
    btSphereShape shape_{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    ContactSolver solver_;
    btContactSolverInfo info_;
};

TEST_F(SolverGuards, AJointStopsTheProgramInsteadOfBeingIgnored) {
    btRigidBody* a = Body();
    btRigidBody* b = Body();
    btPoint2PointConstraint joint(*a, *b, btVector3(0.5f, 0, 0), btVector3(-0.5f, 0, 0));
    EXPECT_DEATH(Solve({a, b}, {&joint}), "joint");
    // An early return for a group without bodies, placed ahead of the joint check, would let this
    // joint be dropped silently.
    EXPECT_DEATH(Solve({}, {&joint}), "joint") << "even with no body awake";
}

TEST_F(SolverGuards, MoreBodiesThanTheRowSlotsHoldStopTheProgram) {
    // Two slots are the fixed world's.
    std::vector<btCollisionObject*> fits;
    // Fills the solver with exactly kMaxSlots - 2 bodies, the largest group it must accept. One
    // more body tips it over, so the two checks below pin the limit from both sides.
    for (size_t i = 0; i + 2 < ContactSolver::kMaxSlots; ++i) fits.push_back(Body());
    EXPECT_EQ(Solve(fits, {}), 0.f);
    fits.push_back(Body());
    EXPECT_DEATH(Solve(fits, {}), "16-bit");
}

// [Choice] -------------------------------------------------------------------------

class SolverChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* v = getenv(kPhysicsSolverVariable);
        // Copied into a string because a later setenv may invalidate what getenv returned. An
        // empty optional means the variable was unset, which differs from set but empty.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
    }
    void TearDown() override {
        // The environment is shared by the whole process, so it is put back for the tests that run
        // later.
        if (saved_)
            setenv(kPhysicsSolverVariable, saved_->c_str(), 1);
        else
            unsetenv(kPhysicsSolverVariable);
    }
    std::optional<std::string> saved_;
};

TEST_F(SolverChoice, TheEnvironmentPicksTheSolverOfNewWorlds) {
    struct Case {
        const char* value;  // nullptr: unset
        PhysicsSolver solver;
    };
    for (Case c : {Case{nullptr, PhysicsSolver::Ours}, Case{"", PhysicsSolver::Ours},
                   Case{"ours", PhysicsSolver::Ours}, Case{"bullet", PhysicsSolver::Bullet}}) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv(kPhysicsSolverVariable, c.value, 1);
        else
            unsetenv(kPhysicsSolverVariable);
        // A new world is made for each value, so the variable must be read on construction and not
        // remembered from the first one.
        EXPECT_EQ(PhysicsWorld().solver(), c.solver);
    }
    // The variable asks for the other solver, so the result below can only come from the
    // constructor's argument.
    setenv(kPhysicsSolverVariable, "bullet", 1);
    EXPECT_EQ(PhysicsWorld(PhysicsSolver::Ours).solver(), PhysicsSolver::Ours) << "a given choice wins";
}

TEST_F(SolverChoice, AnUnknownSolverNameIsRefusedWithTheVariableAndTheChoices) {
    setenv(kPhysicsSolverVariable, "fast", 1);
    try {
        PhysicsWorld world;
        // Without this line a constructor that threw nothing would let the test pass.
        FAIL() << "made a world";
    } catch (const std::invalid_argument& e) {
        // Compares the entire message, so rewording it in the engine means changing it here too.
        EXPECT_STREQ(e.what(), "PAWNFALL_PHYSICS_SOLVER: must be ours or bullet, got 'fast'");
    }
}

// The choice reaches the step: with either solver a puck slid across an island brakes
// at mu * g to a stop, flat on the ground.
TEST_F(SolverChoice, EitherSolverStopsASlidingPuckOnAnIsland) {
    for (PhysicsSolver solver : {PhysicsSolver::Ours, PhysicsSolver::Bullet}) {
        SCOPED_TRACE(PhysicsSolverName(solver));
        Time::Reset();
        // Each solver gets its own scene, so no contact state or pose carries over from the first
        // pass.
        auto scene = std::make_unique<Scene>();
        PhysicsWorld& world = scene->AddSystem<PhysicsWorld>(solver);
        GameObject* ground = scene->Create("ground");
        ground->transform().localPosition = Vec3(0.f, -0.5f, 0.f);
        ground->AddComponent<BoxCollider>()->size = Vec3(20.f, 1.f, 20.f);
        GameObject* puck = scene->Create("puck");
        puck->transform().localPosition = Vec3(0.f, 0.15f, 0.f);
        Rigidbody* rb = puck->AddComponent<Rigidbody>();
        auto* c = puck->AddComponent<CylinderCollider>();
        c->radius = 0.35f;
        c->height = 0.3f;
        // 0.4 seconds to settle, so the slide starts with the contact already carrying the puck's
        // weight.
        for (int i = 0; i < 20; ++i) world.Step(0.02f);
        rb->SetVelocity(Vec3(3.f, 0.f, 0.f));
        // Two seconds, though the puck should stop after about 3 / 5.886 = 0.51. The rest of the
        // time shows that it stays put.
        for (int i = 0; i < 100; ++i) world.Step(0.02f);
        // The default friction, 0.6, takes mu g dt off the speed each step before it moves.
        float travel = 0.f;
        // Adds up the slide step by step: the first step moves at 3 - 0.118 = 2.882, and 25 steps
        // give about 0.735. The textbook v * v / (2 * mu * g) gives 0.765, which is further off
        // than the tolerance below allows.
        for (float v = 3.f - 0.6f * 9.81f * 0.02f; v > 0.f; v -= 0.6f * 9.81f * 0.02f) travel += v * 0.02f;
        EXPECT_NEAR(puck->transform().position().x, travel, 2e-3f);
        // Half the puck's height: it has neither tipped over nor sunk in while braking.
        EXPECT_NEAR(puck->transform().position().y, 0.15f, 2e-3f);
        EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    }
}

}  // namespace
}  // namespace pf::test
