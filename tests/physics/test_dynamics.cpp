// Body motion: force modes, the drag law, mass, kinematic switches, constraints,
// materials, fast bodies, and shapes that change at run time.

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

namespace pf::test {
namespace {

using RC = RigidbodyConstraints;

// A sphere alone in space, so only the force under test acts.
class FreeBody : public PhysicsTest {
  protected:
    // Each call places its body apart from the earlier ones.
    Rigidbody* Make(float mass) {
        // Spheres sit 5 m apart with a radius of 0.5, because bodies made earlier in the same test
        // stay in the scene and keep moving while the next case runs.
        GameObject* g = Ball("free", Vec3(5.f * float(made_++), 10.f, 0.f), 0.5f);
        Rigidbody* rb = Body(g);
        rb->mass = mass;
        // The expected values in the force and torque tests have no gravity or spin damping term,
        // so both are switched off here. A test that wants them sets them again on the returned
        // body.
        rb->useGravity = false;
        rb->angularDrag = 0.f;
        return rb;
    }
    // GoogleTest builds a new fixture object for each test, so the spacing starts again from zero
    // in each one.
    int made_ = 0;
};

// The torque test uses this too. There, expected is a spin about y in rad/s.
struct ModeCase {
    ForceMode mode;
    float expected;  // speed change of a 2 kg body under 3 N-ish along x, for step dt = 0.02
};

TEST_F(FreeBody, EachForceModeChangesSpeedByItsRuleInOneStep) {
    // With these numbers the four cases expect 0.03, 0.06, 1.5 and 3 m/s. The step is written out
    // as 0.02, so it has to match the step length that Steps() runs.
    const float m = 2.f, f = 3.f, step = 0.02f;
    const ModeCase cases[] = {
        {ForceMode::Force, f / m * step},
        {ForceMode::Acceleration, f * step},
        {ForceMode::Impulse, f / m},
        {ForceMode::VelocityChange, f},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody* rb = Make(m);
        Steps(1);  // built and at rest
        rb->AddForce(Vec3(f, 0.f, 0.f), c.mode);
        // The comparison is exact on purpose: AddForce may only queue the push, and the velocity
        // must not change until a step consumes it.
        EXPECT_EQ(rb->velocity().x, 0.f) << "forces wait for the step";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-6f);
        EXPECT_NEAR(rb->velocity().y, 0.f, 1e-7f);
        // A step without a new AddForce. If the stored force were not cleared after use, the Force
        // case would read 0.06 here instead of 0.03.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-6f) << "applied once, not every step";
    }
}

TEST_F(FreeBody, EachTorqueModeChangesSpinByItsRuleInOneStep) {
    const float m = 2.f, t = 0.5f, step = 0.02f;
    // 0.4 * 2 * 0.25 = 0.2 kg m², which makes the expected spins 0.05, 0.01, 2.5 and 0.5 rad/s. A
    // solid sphere has the same inertia about each axis, so its orientation does not matter.
    const float inertia = 0.4f * m * 0.5f * 0.5f;  // solid sphere, r = 0.5
    const ModeCase cases[] = {
        {ForceMode::Force, t / inertia * step},
        {ForceMode::Acceleration, t * step},
        {ForceMode::Impulse, t / inertia},
        {ForceMode::VelocityChange, t},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody* rb = Make(m);
        Steps(1);
        rb->AddTorque(Vec3(0.f, t, 0.f), c.mode);
        Steps(1);
        EXPECT_NEAR(rb->angularVelocity().y, c.expected, 1e-5f);
    }
}

TEST_F(FreeBody, DragFollowsTheDocumentedLawStepByStep) {
    struct Case {
        float drag;
        int steps;
    };
    // The last case tells the law apart from a plain 1 - drag * dt factor. With drag 200 and a
    // 0.02 s step that factor would be -3 and flip the velocity, while 1 / (1 + 4) keeps 0.2 of it
    // each step.
    for (Case c : {Case{0.f, 10}, Case{0.5f, 30}, Case{3.f, 50}, Case{200.f, 5}}) {
        SCOPED_TRACE(c.drag);
        Rigidbody* rb = Make(1.f);
        rb->drag = c.drag;
        rb->angularDrag = c.drag;
        rb->SetVelocity(Vec3(5.f, 0.f, -2.f));
        rb->SetAngularVelocity(Vec3(0.f, 3.f, 0.f));
        Steps(c.steps);
        // Each step divides the velocity by 1 + drag * dt, so n steps give the n-th power. The
        // same factor holds for linear and angular velocity because both drags are set to the same
        // value.
        const float k = std::pow(1.f / (1.f + c.drag * dt()), float(c.steps));
        EXPECT_NEAR(rb->velocity().x, 5.f * k, 1e-5f);
        EXPECT_NEAR(rb->velocity().z, -2.f * k, 1e-5f);
        EXPECT_NEAR(rb->angularVelocity().y, 3.f * k, 1e-5f);
        EXPECT_GE(rb->velocity().x, 0.f) << "the law never reverses a velocity";
    }
}

TEST_F(FreeBody, GravityIsAddedBeforeDrag) {
    Rigidbody* rb = Make(1.f);
    rb->useGravity = true;
    rb->drag = 1.5f;
    Steps(1);  // first step: built, falls one step from rest
    // From rest this gives -0.1962 / 1.03, about -0.1905 m/s. Drag applied before gravity would
    // leave the full -0.1962, far outside the tolerance.
    float v = -9.81f * dt() / (1.f + 1.5f * dt());
    EXPECT_NEAR(rb->velocity().y, v, 1e-5f);
    // Repeats the recurrence for the 20 steps run below, so the count here and in Steps(20) must
    // stay equal.
    for (int i = 0; i < 20; ++i) v = (v - 9.81f * dt()) / (1.f + 1.5f * dt());
    Steps(20);
    EXPECT_NEAR(rb->velocity().y, v, 1e-4f);
}

TEST_F(PhysicsTest, MassScaledPushesGiveEqualSpeedsOnAnIsland) {
    // The same island and spot in a fresh scene for each mass, so only the mass differs.
    struct Launch {
        float speed, later, travelled;
    };
    // Replaces the fixture's scene. That destroys the objects of the previous launch and leaves
    // world dangling until it is reassigned, so the lambda returns plain numbers and no pointers
    // into the scene.
    auto launch = [&](float mass) {
        Time::Reset();
        scene = std::make_unique<Scene>();
        world = &scene->AddSystem<PhysicsWorld>();
        Block("island", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
        GameObject* puck = Puck("puck", Vec3(1.f, 0.15f, -3.f), mass);
        Rigidbody* rb = Body(puck);
        Steps(30);  // settle
        // The impulse grows with the mass, 3 N s for 0.5 kg and 24 N s for 4 kg, so both pucks
        // should leave at about 6 m/s.
        rb->AddForce(Vec3(0.f, 0.f, 6.f) * mass, ForceMode::Impulse);
        Steps(1);
        Launch l{rb->velocity().z, 0.f, 0.f};
        Steps(20);  // braking by friction does not depend on mass either
        l.later = rb->velocity().z;
        l.travelled = puck->transform().position().z;
        return l;
    };
    const Launch light = launch(0.5f), heavy = launch(4.f);
    // Below 6 to leave room for the friction of the one step already run.
    EXPECT_GT(light.speed, 5.5f);
    EXPECT_NEAR(light.speed, heavy.speed, 1e-4f);
    // Makes sure friction really slowed the puck. Without a clear loss of speed, the equality
    // checks that follow would say nothing about braking.
    EXPECT_LT(light.later, light.speed - 1.f);
    EXPECT_NEAR(light.later, heavy.later, 1e-4f);
    EXPECT_NEAR(light.travelled, heavy.travelled, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyIsNotPushedUntilMadeDynamicAgain) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    GameObject* target = Puck("target", Vec3(0.f, 0.15f, 0.f));
    Rigidbody* t = Body(target);
    // Set before the first step, so the target is kinematic from the moment its body is built.
    t->isKinematic = true;
    GameObject* shooter = Puck("shooter", Vec3(-3.f, 0.15f, 0.f));
    Steps(5);
    Body(shooter)->SetVelocity(Vec3(8.f, 0.f, 0.f));
    Steps(40);
    // Exact equality: a kinematic pose must not pick up even rounding from the simulation.
    EXPECT_EQ(target->transform().position(), Vec3(0.f, 0.15f, 0.f)) << "kinematic bodies are not pushed";
    EXPECT_LT(shooter->transform().position().x, -0.6f) << "the shooter stopped against it";

    t->isKinematic = false;
    // The pose is written straight to the transform, and the steps below let the world take it
    // over before the second shot is fired.
    shooter->transform().localPosition = Vec3(-3.f, 0.15f, 0.f);  // teleport back
    Steps(5);
    Body(shooter)->SetVelocity(Vec3(8.f, 0.f, 0.f));
    Steps(40);
    EXPECT_GT(target->transform().position().x, 0.2f) << "dynamic again: the hit moves it";
}

TEST_F(PhysicsTest, TurningKinematicMidFlightHoldsThePoseAndDynamicsRestartFromRest) {
    GameObject* g = Ball("ball", Vec3(0.f, 10.f, 0.f));
    Rigidbody* rb = Body(g);
    Steps(10);
    // Ten steps of free fall reach about 1.96 m/s. The test needs a moving body, otherwise
    // stopping it would prove nothing.
    ASSERT_LT(rb->velocity().y, -1.f);
    rb->isKinematic = true;
    // The switch is picked up by a step, so the pose to hold is read only after this one.
    Steps(1);
    const Vec3 held = g->transform().position();
    Steps(20);
    EXPECT_EQ(g->transform().position(), held);
    EXPECT_EQ(rb->velocity(), Vec3(0.f));

    rb->isKinematic = false;
    Steps(1);
    // The speed from before the switch must not come back: one step from rest gives -0.1962 m/s,
    // whereas a restored fall would be near -2 m/s.
    EXPECT_NEAR(rb->velocity().y, -9.81f * dt(), 1e-6f) << "one step of gravity from rest";
    EXPECT_LT(g->transform().position().y, held.y);
}

TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBodies) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    GameObject* pusher = scene->Create("pusher");
    pusher->transform().localPosition = Vec3(-2.f, 0.5f, 0.f);
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    pusher->AddComponent<BoxCollider>()->size = Vec3(0.5f, 1.f, 2.f);
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    Steps(5);
    for (int i = 0; i < 60; ++i) {
        // Each target is an absolute position 0.05 m past the last, which is 2.5 m/s. After 60
        // steps the pusher stands at -2 + 3 = 1.
        Body(pusher)->MovePosition(Vec3(-2.f + 0.05f * float(i + 1), 0.5f, 0.f));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.f, 1e-5f);
    // The pusher is 0.5 m deep along x, so its front face ends at 1.25. A puck that was passed
    // through would still be near 0.
    EXPECT_GT(puck->transform().position().x, 1.2f) << "pushed ahead of the pusher";
}

TEST_F(PhysicsTest, FrozenAxesStayExactlyFrozen) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    // Spawned frozen in the air: no fall, no spin, even when hit off-centre.
    GameObject* held = Puck("held", Vec3(0.f, 2.f, 0.f));
    // A tilt about two axes, so a rotation that is rebuilt or renormalised on its way through the
    // physics would show up in the exact comparison below.
    const Quat tilt = EulerDegrees(Vec3(10.f, 30.f, 0.f));
    held->transform().localRotation = tilt;
    Body(held)->constraints = RC::FreezePositionY | RC::FreezeRotation;
    // Placed 0.1 m higher and 0.3 m to the side, so the hit would turn and lift a puck whose axes
    // were free.
    GameObject* hitter = Ball("hitter", Vec3(-3.f, 2.1f, 0.3f), 0.3f);
    Body(hitter)->useGravity = false;
    Steps(2);
    Body(hitter)->SetVelocity(Vec3(6.f, 0.f, 0.f));
    Steps(60);
    EXPECT_EQ(held->transform().position().y, 2.f);
    EXPECT_EQ(held->transform().localRotation, tilt);
    EXPECT_GT(held->transform().position().x, 0.2f) << "free axes still move";

    // Released: it falls and lands.
    Body(held)->constraints = RC::None;
    // 1.8 s, while a free fall of under 2 m takes about 0.6 s.
    Steps(90);
    EXPECT_LT(held->transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, FrozenPlanarMotionKeepsHeightWhileSliding) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    // Settling comes first because the height and the up direction recorded next are what the
    // frozen axes must keep.
    Steps(10);
    const Vec3 start = puck->transform().position();
    const Vec3 up = puck->transform().up();
    // Only sliding along x and spin about y stay free.
    Body(puck)->constraints =
        RC::FreezePositionY | RC::FreezePositionZ | RC::FreezeRotationX | RC::FreezeRotationZ;
    // Velocity and spin are given along frozen axes too. Those parts must be dropped and must not
    // leak into the pose or the free axes.
    Body(puck)->SetVelocity(Vec3(4.f, 0.f, 3.f));
    Body(puck)->SetAngularVelocity(Vec3(2.f, 5.f, 2.f));
    Steps(30);
    EXPECT_EQ(puck->transform().position().y, start.y);
    EXPECT_EQ(puck->transform().position().z, start.z);
    EXPECT_EQ(Body(puck)->angularVelocity().x, 0.f);
    EXPECT_EQ(Body(puck)->angularVelocity().z, 0.f);
    // Friction may slow this spin by an unknown amount, so it only has to survive.
    EXPECT_NE(Body(puck)->angularVelocity().y, 0.f);
    EXPECT_GT(puck->transform().position().x, start.x + 0.5f);
    EXPECT_GT(glm::dot(puck->transform().up(), up), 1.f - 1e-6f) << "does not tip";
}

TEST_F(PhysicsTest, SlidingPuckBrakesAtDynamicFrictionAndRestsOnStaticFriction) {
    GameObject* ground = Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(60.f, 1.f, 60.f));
    auto& gm = ground->GetComponent<BoxCollider>()->material;
    gm.staticFriction = 0.8f;
    gm.dynamicFriction = 0.2f;
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    // Ground and puck get equal values, so averaging them or taking the smaller or larger one
    // gives the same 0.8 and 0.2. A multiply rule would not.
    auto& pm = puck->GetComponent<CylinderCollider>()->material;
    pm.staticFriction = 0.8f;
    pm.dynamicFriction = 0.2f;
    Rigidbody* rb = Body(puck);
    Steps(30);

    // A steady push between the two friction limits: sticking holds it.
    for (int i = 0; i < 30; ++i) {
        // A force acts for one step only, so a steady push has to be added again before each step.
        rb->AddForce(Vec3(0.5f * 9.81f, 0.f, 0.f));
        Steps(1);
    }
    EXPECT_NEAR(puck->transform().position().x, 0.f, 1e-3f);

    // Sliding: the speed drops by mu_dynamic * g per second.
    rb->SetVelocity(Vec3(6.f, 0.f, 0.f));
    // The starting speed is read after one step, so the change from resting to sliding is not
    // counted in the measured second.
    Steps(1);
    const float v0 = rb->velocity().x;
    Steps(50);
    // The expected loss is 0.2 * 9.81 * 1 s = 1.96 m/s, leaving about 4. Braking at the static 0.8
    // would take 7.8 m/s and stop the puck, so the wrong coefficient cannot pass.
    EXPECT_NEAR(rb->velocity().x, v0 - 0.2f * 9.81f * 50 * dt(), 0.05f);
}

TEST_F(PhysicsTest, BouncinessSetsTheReboundSpeed) {
    struct Case {
        float bounce;
        float minRatio, maxRatio;
    };
    float x = 0.f;
    for (Case c : {Case{0.f, 0.f, 0.05f}, Case{0.5f, 0.4f, 0.6f}, Case{1.f, 0.9f, 1.05f}}) {
        SCOPED_TRACE(c.bounce);
        GameObject* floor = Block("floor", Vec3(x, -0.5f, 0.f), Vec3(2.f, 1.f, 2.f));
        floor->GetComponent<BoxCollider>()->material.bounciness = c.bounce;
        GameObject* ball = Ball("ball", Vec3(x, 3.f, 0.f), 0.25f);
        ball->GetComponent<SphereCollider>()->material.bounciness = c.bounce;
        // The next floor and ball go 10 m further on, since the earlier pairs stay in the scene.
        x += 10.f;
        Rigidbody* rb = Body(ball);
        float impact = 0.f, rebound = 0.f;
        bool hit = false;
        for (int i = 0; i < 80; ++i) {
            Steps(1);
            const float vy = rb->velocity().y;
            // Updating the impact speed before testing for the hit matters: on the first falling
            // step impact takes the value of vy, and vy is then not above half of it. With the
            // tests swapped, nothing would change in impact until later.
            if (!hit && vy < impact) impact = vy;
            if (!hit && vy > 0.5f * impact) hit = true;  // the fall was stopped or turned
            // The largest upward speed after the hit. Later bounces do not replace a higher first
            // one, and a ball that stays down keeps 0.
            if (hit) rebound = std::max(rebound, vy);
        }
        // A 2.75 m drop ends at about 7.3 m/s. A smaller value means the ball never had a proper
        // fall, and the ratios below would be meaningless.
        ASSERT_LT(impact, -6.f);
        EXPECT_GE(rebound / -impact, c.minRatio);
        EXPECT_LE(rebound / -impact, c.maxRatio);
    }
}

TEST(PhysicMaterialTest, CombineUsesTheHigherPriorityRule) {
    using C = PhysicMaterialCombine;
    // These four cases fix the order of the rules, from weakest to strongest: Average, Minimum,
    // Multiply, Maximum. The stronger one decides for the pair, as in the third case, where
    // Multiply beats Minimum and gives 0.2 * 0.6 = 0.12.
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, 0.6f, C::Average, C::Average), 0.4f);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, 0.6f, C::Average, C::Minimum), 0.2f);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, 0.6f, C::Multiply, C::Minimum), 0.12f);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, 0.6f, C::Multiply, C::Maximum), 0.6f);
}

TEST_F(PhysicsTest, PucksRestExactlyAndSmallStacksStayPut) {
    GameObject* island = scene->Create("island");
    // The platform is 1 m high about its centre, so its top lies at y = 0 and the puck at 0.15 and
    // the crate at 0.3 start exactly in contact.
    island->transform().localPosition = Vec3(0.f, -0.5f, 0.f);
    auto* platform = island->AddComponent<CylinderCollider>();
    platform->radius = 6.f;
    platform->height = 1.f;
    GameObject* alone = Puck("alone", Vec3(3.f, 0.15f, 1.f));
    GameObject* crate = scene->Create("crate");
    crate->transform().localPosition = Vec3(-3.f, 0.3f, 1.f);
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>()->size = Vec3(0.6f);
    // A stack of three, each a little off the one below.
    std::vector<GameObject*> stack;
    for (int i = 0; i < 3; ++i)
        stack.push_back(Puck("s" + std::to_string(i), Vec3(0.03f * float(i), 0.15f + 0.3f * float(i), 0.f)));
    Steps(50);
    std::vector<Vec3> settled;
    // The stack may shift a little while it settles, so it is measured from here. The lone puck
    // and the crate are held to their spawn positions.
    for (GameObject* g : stack) settled.push_back(g->transform().position());
    for (int i = 0; i < 250; ++i) {  // five seconds, kept awake
        // A sleeping body stays put by itself, which would hide drift in the contacts, so each one
        // is woken before each step.
        for (GameObject* g : stack) Body(g)->WakeUp();
        Body(alone)->WakeUp();
        Body(crate)->WakeUp();
        Steps(1);
    }
    EXPECT_LT(glm::length(alone->transform().position() - Vec3(3.f, 0.15f, 1.f)), 1e-5f)
        << "a lone puck does not drift";
    EXPECT_LT(glm::length(crate->transform().position() - Vec3(-3.f, 0.3f, 1.f)), 1e-5f) << "nor does a box";
    for (size_t i = 0; i < stack.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(glm::length(stack[i]->transform().position() - settled[i]), 2e-3f);
        // An up.y of 0.9999 is a tilt of about 0.8 degrees.
        EXPECT_GT(stack[i]->transform().up().y, 0.9999f);
    }
}

TEST_F(PhysicsTest, APieceTurnedEveryFrameToAimStaysFlatAndInPlace) {
    // A slippery island, as in the game; the aim turns the resting piece each frame.
    GameObject* island = scene->Create("island");
    auto* top = island->AddComponent<CylinderCollider>();
    top->radius = 5.f;
    top->height = 1.f;
    // Lowers the shape instead of the object, so the top is at y = 0 while the island's origin
    // stays at zero.
    top->center = Vec3(0.f, -0.5f, 0.f);
    top->material.staticFriction = 0.08f;
    top->material.dynamicFriction = 0.06f;
    GameObject* puck = Puck("puck", Vec3(1.f, 0.15f, -2.f));
    Steps(60);
    const Vec3 start = puck->transform().position();
    for (int i = 0; i < 120; ++i) {
        // Overwrites the whole rotation, so tilt cannot build up over the frames. The check after
        // the step therefore sees what a single step adds, and 1 - 1e-6 allows less than 0.1
        // degrees.
        puck->transform().localRotation = EulerDegrees(Vec3(0.f, 37.f * float(i), 0.f));
        Steps(1);
        ASSERT_GT(puck->transform().up().y, 1.f - 1e-6f) << "step " << i;
    }
    EXPECT_LT(glm::length(puck->transform().position() - start), 1e-4f);
}

TEST_F(PhysicsTest, BouncyPiecesBounceOnImpactYetComeToRestAndSleep) {
    // The game's pieces are bouncy: they must bounce when they land, and a piece
    // lying still must not hop on the ground step after step (it would never sleep).
    GameObject* island = scene->Create("island");
    island->transform().localPosition = Vec3(0.f, -0.5f, 0.f);
    auto* platform = island->AddComponent<CylinderCollider>();
    platform->radius = 6.f;
    platform->height = 1.f;
    platform->material = {0.08f, 0.06f, 0.1f};  // the game's slippery, slightly bouncy island
    // Starts 1 cm above the ground and touches down at under 0.5 m/s, a slow contact that has to
    // die out.
    GameObject* resting = Puck("resting", Vec3(2.f, 0.16f, 0.f), 2.5f);
    GameObject* dropped = Puck("dropped", Vec3(-2.f, 1.5f, 0.f));
    for (GameObject* g : {resting, dropped}) g->GetComponent<CylinderCollider>()->material.bounciness = 0.35f;
    float highestAfterLanding = 0.f;
    bool landed = false;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const float v = Body(dropped)->velocity().y;
        // Only a clear upward speed counts as a bounce. The flag then stays set while the piece
        // falls again.
        landed = landed || v > 0.5f;
        // Heights before the landing are left out, because the drop itself starts at 1.5 m and
        // would satisfy the check below.
        if (landed) highestAfterLanding = std::max(highestAfterLanding, dropped->transform().position().y);
    }
    EXPECT_TRUE(landed) << "a landing at 5 m/s bounces";
    EXPECT_GT(highestAfterLanding, 0.15f + 0.02f) << "it rises off the ground";
    Steps(150);
    for (GameObject* g : {resting, dropped}) {
        SCOPED_TRACE(g->name);
        EXPECT_TRUE(Body(g)->IsSleeping());
        EXPECT_NEAR(g->transform().position().y, 0.15f, 2e-3f);
    }
}

TEST_F(PhysicsTest, RestingBodiesFallAsleepAndForcesWakeThem) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    Rigidbody* rb = Body(puck);
    Steps(5);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(100);  // two seconds at rest
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vec3(3.f, 0.f, 0.f), ForceMode::VelocityChange);
    // No step has run since AddForce, so the call itself must wake the body.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(rb->velocity().x, 2.5f);
    // Sleep() acts at once as well: the velocity must read zero before the next step, and the body
    // must not carry on with its old speed afterwards.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vec3(0.f));
    const Vec3 held = puck->transform().position();
    Steps(10);
    EXPECT_EQ(puck->transform().position(), held);
}

TEST_F(PhysicsTest, FlickedPuckDoesNotPassThroughAThinWall) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(60.f, 1.f, 60.f));
    Block("wall", Vec3(5.f, 0.5f, 0.f), Vec3(0.1f, 1.f, 10.f));
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    Steps(5);
    Body(puck)->SetVelocity(Vec3(60.f, 0.f, 0.f));  // 1.2 m per step against a 0.1 m wall
    // Unstopped, 30 steps at this speed would cover up to 36 m, so ending short of the wall's
    // centre means the wall held it.
    Steps(30);
    EXPECT_LT(puck->transform().position().x, 5.f);
}

// Fast bodies far below the island are not swept; one falling onto a thin floor
// deep down still must be.
TEST_F(PhysicsTest, APieceDroppedFastOntoAThinFloorFarBelowLandsOnIt) {
    Block("island", Vec3(0.f, -0.5f, 0.f), Vec3(6.f, 1.f, 6.f));
    Block("deck", Vec3(20.f, -40.f, 0.f), Vec3(10.f, 0.05f, 10.f));
    GameObject* puck = Puck("puck", Vec3(20.f, -10.f, 0.f));
    Body(puck)->SetVelocity(Vec3(0.f, -90.f, 0.f));  // 1.8 m per step onto a 5 cm deck
    // The 30 m drop takes about 17 steps. A missed deck would leave the puck below -80 by the end,
    // while the limit sits just under the deck's lower face at -40.025.
    Steps(40);
    EXPECT_GT(puck->transform().position().y, -40.1f);
}

TEST_F(PhysicsTest, GrowingAPieceTakesEffectAtTheNextStep) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    Steps(30);
    EXPECT_NEAR(puck->transform().position().y, 0.15f, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Vec3(0.f, 5.f, 0.f), -kUp, hit));
    EXPECT_NEAR(hit.point.y, 0.3f, 0.01f);

    puck->transform().localScale = Vec3(2.f);  // level up: twice as big
    Steps(1);
    // A single step after the scale change, this ray passes outside the old radius, so it can hit
    // the puck only if the shape has been rebuilt already.
    ASSERT_TRUE(world->Raycast(Vec3(0.6f, 5.f, 0.f), -kUp, hit));
    EXPECT_EQ(hit.collider, puck->GetComponent<CylinderCollider>()) << "hit beyond the old radius";
    Steps(60);
    // Scaling about the centre puts the bottom 0.15 m below the ground, so the puck has to come up
    // to its new half height of 0.3.
    EXPECT_NEAR(puck->transform().position().y, 0.3f, 0.01f) << "rests on its new, taller shape";

    puck->GetComponent<CylinderCollider>()->height = 0.6f;  // field change, same rule
    Steps(60);
    // The field is multiplied by the scale of 2: 0.6 becomes 1.2 m tall, with the centre at 0.6.
    EXPECT_NEAR(puck->transform().position().y, 0.6f, 0.01f);
}

TEST_F(PhysicsTest, APieceGrowingStepByStepKeepsWhatItRestsOnAndWhatRestsOnIt) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    GameObject* base = Puck("base", Vec3(0.f, 0.15f, 0.f));
    GameObject* top = Puck("top", Vec3(0.f, 0.45f, 0.f));
    // Added before the first step so that it records the first contacts. The two log entries
    // expected below are one enter for the ground and one for the top puck.
    auto* events = base->AddComponent<Recorder>();
    Steps(30);
    ASSERT_EQ(events->log.size(), 2u);
    for (int i = 1; i <= 50; ++i) {  // a level-up: a new size every step, to twice the old
        base->transform().localScale = Vec3(1.f + 0.02f * float(i));
        Steps(1);
        // The half height grows by 3 mm a step, and the centre has to follow each time, not only
        // at the end.
        EXPECT_NEAR(base->transform().position().y, 0.15f * base->transform().localScale.y, 0.01f) << i;
    }
    Steps(50);
    EXPECT_NEAR(base->transform().position().y, 0.3f, 0.01f);
    // The grown base is 0.6 m tall, plus 0.15 for half of the unscaled puck on top.
    EXPECT_NEAR(top->transform().position().y, 0.75f, 0.01f) << "carried up on the grown piece";
    EXPECT_LT(glm::length(Vec3(top->transform().position().x, 0.f, top->transform().position().z)), 0.1f);
    EXPECT_GT(top->transform().up().y, 0.999f);
    EXPECT_EQ(events->Count("CollisionEnter:ground"), 1);
    EXPECT_EQ(events->Count("CollisionEnter:top"), 1);
    // Rebuilding the shape in a way that drops its contacts would add exit entries and fresh
    // enters here.
    EXPECT_EQ(events->log.size(), 2u) << "no contact ended while it grew";
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Vec3(0.6f, 5.f, 0.f), -kUp, hit));
    EXPECT_EQ(hit.collider, base->GetComponent<CylinderCollider>()) << "hit beyond the old radius";
}

TEST_F(PhysicsTest, ChildCollidersFormOneBodyAboutTheirCentreOfMass) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    // A dumbbell: two spheres on children, nothing on the root.
    GameObject* root = scene->Create("dumbbell");
    root->transform().localPosition = Vec3(0.f, 2.f, 0.f);
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    GameObject* parts[2];
    for (int i = 0; i < 2; ++i) {
        parts[i] = scene->Create(i ? "right" : "left", &root->transform());
        parts[i]->transform().localPosition = Vec3(i ? 1.f : -1.f, 0.f, 0.f);
        parts[i]->AddComponent<SphereCollider>()->radius = 0.3f;
    }
    // Asked before any step, so a collider on a child must find the Rigidbody on its parent
    // without waiting for the physics world.
    EXPECT_EQ(parts[1]->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    Steps(120);
    EXPECT_NEAR(root->transform().position().y, 0.3f, 0.01f);
    EXPECT_NEAR(parts[0]->transform().position().y, 0.3f, 0.01f) << "lands level: mass in the middle";
    EXPECT_NEAR(parts[1]->transform().position().y, 0.3f, 0.01f);

    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(parts[1]->transform().position() + Vec3(0.f, 3.f, 0.f), -kUp, hit));
    // The hit names the child's collider and object but the root's Rigidbody, so code that needs
    // the exact part and code that needs the whole body can both use it.
    EXPECT_EQ(hit.collider, parts[1]->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.gameObject(), parts[1]);
}

TEST_F(PhysicsTest, EveryShapeRestsOnTheGroundAtItsSize) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    struct Case {
        const char* name;
        float restY;  // height of the object's origin when resting
    };
    GameObject* box = scene->Create("box");
    box->AddComponent<Rigidbody>();
    box->AddComponent<BoxCollider>()->size = Vec3(1.f, 0.4f, 1.f);
    GameObject* capsule = scene->Create("capsule");
    // Kept upright, since a capsule that tipped over would rest at its radius, 0.25. Standing, its
    // origin is at half of the full height, 0.75.
    capsule->AddComponent<Rigidbody>()->constraints = RC::FreezeRotation;
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->radius = 0.25f;
    cap->height = 1.5f;
    GameObject* mesh = scene->Create("mesh");
    mesh->AddComponent<Rigidbody>();
    std::vector<Vec3> cube;
    // The three low bits of i pick the sign for x, y and z. For example, i = 5 gives (0.5, -0.5,
    // 0.5), and the eight values give the corners of a unit cube.
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    mesh->AddComponent<MeshCollider>()->SetPoints(cube);
    GameObject* offset = scene->Create("offset");
    offset->AddComponent<Rigidbody>();
    auto* oc = offset->AddComponent<BoxCollider>();
    oc->size = Vec3(0.5f);
    // The box spans 0.75 to 1.25 above the origin, so when it lies on the ground the origin is at
    // -0.75, below the surface. That is fine, as only the collider touches anything.
    oc->center = Vec3(0.f, 1.f, 0.f);
    const std::pair<GameObject*, Case> all[] = {{box, {"box", 0.2f}},
                                                {capsule, {"capsule", 0.75f}},
                                                {mesh, {"mesh", 0.5f}},
                                                {offset, {"offset", -0.75f}}};
    float x = -12.f;
    // x grows before it is used, which puts the four objects at -7, -2, 3 and 8, before the first
    // step builds their bodies.
    for (auto& [g, c] : all) g->transform().localPosition = Vec3(x += 5.f, 2.f, 0.f);
    Steps(150);
    for (auto& [g, c] : all) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(g->transform().position().y, c.restY, 0.025f);
    }
}

TEST_F(PhysicsTest, AHeldPieceThatFellAsleepFallsWhenReleased) {
    // Pieces are placed above the island held by their constraints, and freed later.
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    // The underside is 5 cm above the ground, so nothing but the constraints holds the piece up.
    GameObject* puck = Puck("puck", Vec3(0.f, 0.2f, 0.f));
    Rigidbody* rb = Body(puck);
    rb->constraints = RigidbodyConstraints::FreezeAll;
    Steps(100);
    // The case depends on the body being asleep. If it were still awake, the release would work
    // even if changing the constraints did not wake it.
    ASSERT_TRUE(rb->IsSleeping());
    rb->constraints = RigidbodyConstraints::None;
    // Half a second, against about 0.1 s for a 5 cm fall.
    Steps(25);
    EXPECT_NEAR(puck->transform().position().y, 0.15f, 1e-3f) << "it lands instead of hovering";
}

}  // namespace
}  // namespace pf::test
