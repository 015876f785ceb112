// Contact and trigger events: once per pair, in order, seen from each side, and
// safe when callbacks destroy, deactivate or create objects.

#include "PhysicsFixture.h"

namespace pf::test {
namespace {

// Keeps the log entries that start with the prefix, in their logged order. rfind with position 0
// can only match at the very start, so "Trigger" selects "TriggerEnter:water" but not an entry
// that merely contains the word further on.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : log)
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

using Log = std::vector<std::string>;

// Block takes a centre and a full size, so this floor's top face lies at y = 0. The ball starts
// with its lowest point at 1.5 and reaches the floor at about sqrt(2 * 9.81 * 1.5) = 5.4, which is
// why the speed bounds of 4 below leave room.
TEST_F(PhysicsTest, CollisionEnterAndExitOncePerPairSeenFromEachSide) {
    GameObject* floor = Block("floor", Vec3(0.f, -0.5f, 0.f), Vec3(10.f, 1.f, 10.f));
    GameObject* ball = Ball("ball", Vec3(0.f, 2.f, 0.f), 0.5f);
    auto* floorLog = floor->AddComponent<Recorder>();
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(90);  // falls, lands, rests
    // The whole log is compared, not a count, so a repeated enter while the ball rests on the
    // floor, or an exit from a bounce, would fail here.
    EXPECT_EQ(ballLog->log, Log{"CollisionEnter:floor"});
    EXPECT_EQ(floorLog->log, Log{"CollisionEnter:ball"});

    const Collision& onBall = ballLog->enters.at(0);
    EXPECT_EQ(onBall.collider, floor->GetComponent<BoxCollider>());
    // A collision describes the other side. The floor has a collider and no body, so the ball gets
    // a null rigidbody here, while the floor's own event below names the ball's body.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    // Fatal on purpose: over an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(onBall.contacts.empty());
    for (const ContactPoint& p : onBall.contacts) {
        EXPECT_GT(p.normal.y, 0.99f) << "points from the floor toward the ball";
        EXPECT_NEAR(p.point.y, 0.f, 0.02f);
    }
    // The relative velocity is the other side's minus one's own. For the ball that is 0 - (-5.4),
    // so positive; the floor sees the same number with a minus sign, as its contact normal is
    // mirrored too.
    EXPECT_GT(onBall.relativeVelocity.y, 4.f) << "the floor approaches the falling ball from below";
    EXPECT_GT(onBall.impulse.y, 0.f);

    const Collision& onFloor = floorLog->enters.at(0);
    EXPECT_EQ(onFloor.rigidbody, Body(ball));
    EXPECT_EQ(onFloor.gameObject, ball);
    ASSERT_FALSE(onFloor.contacts.empty());
    EXPECT_LT(onFloor.contacts[0].normal.y, -0.99f);
    EXPECT_LT(onFloor.relativeVelocity.y, -4.f);

    // The pose is written straight to the transform, with no call to the physics world. One step
    // has to be enough to notice that the ball no longer touches and to tell both sides.
    ball->transform().localPosition = Vec3(0.f, 3.f, 0.f);  // lift it off
    Steps(1);
    EXPECT_EQ(ballLog->log, (Log{"CollisionEnter:floor", "CollisionExit:floor"}));
    EXPECT_EQ(floorLog->log, (Log{"CollisionEnter:ball", "CollisionExit:ball"}));
}

TEST_F(PhysicsTest, PucksKnockingEachOtherGetOneEnterEach) {
    Block("island", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    GameObject* a = Puck("a", Vec3(-2.f, 0.15f, 0.f));
    GameObject* b = Puck("b", Vec3(0.f, 0.15f, 0.f));
    auto* la = a->AddComponent<Recorder>();
    auto* lb = b->AddComponent<Recorder>();
    // Lets both pucks settle on the island first, so the push starts from rest and the island's
    // own enter events are already in the logs.
    Steps(10);
    Body(a)->SetVelocity(Vec3(5.f, 0.f, 0.f));
    Steps(60);
    EXPECT_EQ(la->Count("CollisionEnter:b"), 1);
    EXPECT_EQ(lb->Count("CollisionEnter:a"), 1);
    // The enters list also holds the contact with the island, so the one with b is searched for by
    // object instead of taken by position. The pointer goes into the recorder's list, so it must
    // not be kept across further steps that could add to it.
    const Collision* hit = nullptr;
    for (const Collision& c : la->enters)
        if (c.gameObject == b) hit = &c;
    ASSERT_TRUE(hit);
    EXPECT_LT(hit->contacts.at(0).normal.x, -0.9f) << "from b back toward a";
    // b stands still until it is struck, so b's velocity minus a's points along -x. Friction of
    // 0.6 over the gap of about 1.3 would slow a from 5 to about 3.1, still clear of the bound of
    // 2.
    EXPECT_LT(hit->relativeVelocity.x, -2.f);
    EXPECT_GT(b->transform().position().x, 0.1f) << "knocked along";
}

TEST_F(PhysicsTest, PuckPushedOffAnIslandLeavesItsVolumeThenEntersTheWater) {
    Block("island", Vec3(0.f, -0.5f, 0.f), Vec3(4.f, 1.f, 4.f));
    // The last argument makes the block a trigger. It covers the island's footprint from y = 0 to
    // y = 1, so the puck is inside it from the start and must still get an enter.
    GameObject* volume = Block("islandVolume", Vec3(0.f, 0.5f, 0.f), Vec3(4.f, 1.f, 4.f), true);
    GameObject* water = Block("water", Vec3(0.f, -54.f, 0.f), Vec3(100.f), true);  // top at -4
    water->layer = LayerMask::NameToLayer("Water");
    auto* volumeLog = volume->AddComponent<Recorder>();
    auto* waterLog = water->AddComponent<Recorder>();
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    auto* puckLog = puck->AddComponent<Recorder>();
    Steps(20);
    EXPECT_EQ(volumeLog->log, Log{"TriggerEnter:puck"});
    EXPECT_TRUE(waterLog->log.empty());

    // The speed has to carry the puck over the edge, 2 away. At friction 0.6 it could slide 36 /
    // (2 * 5.886), about 3.1, before stopping.
    Body(puck)->SetVelocity(Vec3(6.f, 0.f, 0.f));
    Steps(150);
    // The water reaches from -4 down to -104, so at this height the puck is wholly inside it and
    // no exit from the water is due yet.
    ASSERT_LT(puck->transform().position().y, -6.f) << "it fell off";
    EXPECT_EQ(volumeLog->log, (Log{"TriggerEnter:puck", "TriggerExit:puck"}));
    EXPECT_EQ(waterLog->log, Log{"TriggerEnter:puck"});
    // Trigger and collision events are compared as two separate lists, because their order
    // relative to each other is not part of what the test demands.
    EXPECT_EQ(Only(puckLog->log, "Trigger"),
              (Log{"TriggerEnter:islandVolume", "TriggerExit:islandVolume", "TriggerEnter:water"}));
    EXPECT_EQ(Only(puckLog->log, "Collision"), (Log{"CollisionEnter:island", "CollisionExit:island"}));
}

TEST_F(PhysicsTest, TriggersOnAMovingBodyFollowIt) {
    // A sensor child on a piece, sweeping over a static marker volume.
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    Block("marker", Vec3(5.f, 0.5f, 0.f), Vec3(1.f, 1.f, 1.f), true);
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    GameObject* sensor = scene->Create("sensor", &puck->transform());
    // The sphere has no rigidbody of its own and moves with the puck's. Its radius of 1 around y =
    // 0.15 reaches below the ground's top, so the ground is its first pair; it also encloses the
    // puck's own collider, which must not count.
    auto* s = sensor->AddComponent<SphereCollider>();
    s->radius = 1.f;
    s->isTrigger = true;
    auto* sensorLog = sensor->AddComponent<Recorder>();
    Steps(5);
    EXPECT_EQ(sensorLog->log, Log{"TriggerEnter:ground"}) << "never pairs with its own body";
    // At friction 0.6 a speed of 7 slides the puck roughly 4.1 along x. The marker begins at 4.5,
    // so the sensor overlaps it from x = 3.5 on, while the puck's own rim, 0.35 out, stops just
    // short.
    Body(puck)->SetVelocity(Vec3(7.f, 0.f, 0.f));
    Steps(60);
    EXPECT_GT(puck->transform().position().x, 4.f);
    EXPECT_EQ(sensorLog->Count("TriggerEnter:marker"), 1);
    EXPECT_EQ(sensorLog->Count("TriggerEnter:puck"), 0);
}

TEST_F(PhysicsTest, DestroyedOrDeactivatedCollidersEndTheirPairsForTheOtherSide) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    GameObject* volume = Block("volume", Vec3(0.f, 0.5f, 0.f), Vec3(20.f, 1.f, 20.f), true);
    auto* volumeLog = volume->AddComponent<Recorder>();
    GameObject* p1 = Puck("p1", Vec3(-2.f, 0.15f, 0.f));
    GameObject* p2 = Puck("p2", Vec3(2.f, 0.15f, 0.f));
    Steps(10);
    ASSERT_EQ(volumeLog->Count("TriggerEnter:p1"), 1);
    ASSERT_EQ(volumeLog->Count("TriggerEnter:p2"), 1);

    // The two removals are checked at different times: the exit for the deactivated p2 must be the
    // last log entry right away, while the exit for the destroyed p1 is only looked for after the
    // next steps.
    scene->Destroy(p1);
    p2->SetActive(false);
    EXPECT_EQ(volumeLog->log.back(), "TriggerExit:p2") << "deactivation ends the pair at once";
    Steps(2);
    // Exact counts also show that the steps after a removal do not report the same exit again.
    EXPECT_EQ(volumeLog->Count("TriggerExit:p1"), 1);
    EXPECT_EQ(volumeLog->Count("TriggerExit:p2"), 1);

    p2->SetActive(true);  // back in the world, inside the volume again
    Steps(2);
    EXPECT_EQ(volumeLog->Count("TriggerEnter:p2"), 2);

    // The volume itself goes: the piece inside hears of it.
    auto* p2Log = p2->AddComponent<Recorder>();
    // This recorder was added after p2 had entered, so it never saw that enter. The exit must
    // reach it all the same, since the pair belongs to the collider and not to whoever was
    // listening when it began.
    scene->Destroy(volume);
    Steps(2);
    EXPECT_EQ(p2Log->Count("TriggerExit:volume"), 1);
}

TEST_F(PhysicsTest, AColliderSwitchedOffAndOnBetweenStepsEndsItsPairAndStartsItAgain) {
    auto* ground = Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f))->AddComponent<Recorder>();
    GameObject* puck = Puck("puck", Vec3(0.f, 0.15f, 0.f));
    Steps(10);
    ASSERT_EQ(ground->log, std::vector<std::string>{"CollisionEnter:puck"});
    auto* shape = puck->GetComponent<CylinderCollider>();
    // By the next step the collider is enabled and touching again, so comparing only the touching
    // pairs of two steps would show no change. The toggle itself has to end the old pair.
    shape->SetEnabled(false);
    shape->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(ground->log,
              (std::vector<std::string>{"CollisionEnter:puck", "CollisionExit:puck", "CollisionEnter:puck"}));
    Steps(10);
    EXPECT_EQ(ground->log.size(), 3u);
}

TEST_F(PhysicsTest, CallbacksMayDestroyDeactivateAndCreateAnything) {
    GameObject* ground = Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(60.f, 1.f, 60.f));
    auto* groundLog = ground->AddComponent<Recorder>();
    int spawned = 0;
    // The ground destroys what lands on it and drops a new ball, which destroys itself.
    groundLog->onCollisionEnter = [&](const Collision& c) {
        // The spawned balls land on the ground too and raise this same callback. Without the name
        // check the ground would destroy those as well, instead of leaving that to their own
        // recorder.
        if (c.gameObject->name.rfind("ball", 0) != 0) return;
        scene->Destroy(c.gameObject);
        if (spawned == 6) return;
        GameObject* g = Ball("spawn" + std::to_string(spawned), Vec3(float(spawned), 2.f, 0.f), 0.3f);
        // g is captured by value because the local pointer is gone once the outer callback
        // returns, long before the new ball lands and uses it.
        g->AddComponent<Recorder>()->onCollisionEnter = [this, g](const Collision&) { scene->Destroy(g); };
        ++spawned;
    };
    // Staggered heights, from 1.0 to 2.5, make the balls land at different times. They stand 1
    // apart with a radius of 0.3, so they do not touch each other, and each replacement falls down
    // a column its predecessor has left.
    for (int i = 0; i < 6; ++i)
        Ball("ball" + std::to_string(i), Vec3(float(i), 1.f + 0.3f * float(i), 0.f), 0.3f);

    // A volume switches off what enters it; the exit that follows destroys it.
    GameObject* volume = Block("volume", Vec3(20.f, 0.5f, 0.f), Vec3(6.f, 1.f, 6.f), true);
    auto* volumeLog = volume->AddComponent<Recorder>();
    // Deactivation ends the pair and so raises the exit, whose handler destroys the same object.
    // Each piece therefore leaves two log entries, and three pieces make the six expected at the
    // end.
    volumeLog->onTriggerEnter = [&](Collider& other) { other.gameObject().SetActive(false); };
    volumeLog->onTriggerExit = [&](Collider& other) { scene->Destroy(&other.gameObject()); };
    // Ref can be tested after its object is destroyed, which a raw pointer could not.
    std::vector<Ref<GameObject>> dropped;
    for (int i = 0; i < 3; ++i)
        dropped.push_back(Puck("drop" + std::to_string(i), Vec3(19.f + float(i), 3.f, 0.f)));

    // Two balls meet in the air: the first strips the other's rigidbody and hides itself.
    GameObject* a = Ball("a", Vec3(-10.f, 5.f, 0.f), 0.3f);
    GameObject* b = Ball("b", Vec3(-8.f, 5.f, 0.f), 0.3f);
    // Without gravity both balls stay at the same height, so a moving along x meets b instead of
    // passing above or below it.
    for (GameObject* g : {a, b}) Body(g)->useGravity = false;
    a->AddComponent<Recorder>()->onCollisionEnter = [&](const Collision& c) {
        // Removes only the body of b, not its object or collider; the last two checks of the test
        // tell these apart.
        if (c.rigidbody) scene->Destroy(c.rigidbody);
        a->SetActive(false);
    };
    Steps(2);
    Body(a)->SetVelocity(Vec3(5.f, 0.f, 0.f));

    Steps(200);
    EXPECT_EQ(spawned, 6);
    EXPECT_EQ(groundLog->Count("CollisionEnter:spawn5"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit:spawn5"), 1) << "a destroyed piece leaves the pair";
    EXPECT_EQ(volumeLog->log.size(), 6u);
    for (auto& r : dropped) EXPECT_FALSE(r);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(b->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(b->GetComponent<SphereCollider>(), nullptr);
}

TEST_F(PhysicsTest, ARemovedRigidbodyLeavesItsColliderStatic) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    GameObject* puck = Puck("puck", Vec3(0.f, 3.f, 0.f));
    Steps(5);
    scene->Destroy(Body(puck));
    Steps(30);
    const float y = puck->transform().position().y;
    // Five steps of falling cost far less than the half unit allowed here, whereas a body still
    // falling through the next thirty would be well below.
    EXPECT_GT(y, 2.5f) << "static now: hangs where it was";
    RaycastHit hit;
    // The ray comes from above, so the puck must be hit before the ground. This shows that the
    // collider is still in the world and no longer tied to a body.
    ASSERT_TRUE(world->Raycast(Vec3(0.f, 10.f, 0.f), -kUp, hit));
    EXPECT_EQ(hit.gameObject(), puck);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, TearingDownTheSceneMidContactIsSafe) {
    Block("ground", Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    int exits = 0;
    Scene* s = scene.get();  // reset() clears `scene` before the destructor runs
    // Exits raised while everything goes away still try to make and break things.
    auto nasty = [&](Collider& other) {
        // The handler captures by reference, so every recorder's copy adds to the same counter.
        // That counter and the scene pointer are declared in the test body and outlive the reset
        // below.
        ++exits;
        s->Destroy(&other.gameObject());
        GameObject* g = s->Create("late");
        g->AddComponent<Rigidbody>();
        g->AddComponent<SphereCollider>();
    };
    for (int i = 0; i < 5; ++i)
        Puck("p" + std::to_string(i), Vec3(float(i), 0.15f, 0.f))->AddComponent<Recorder>()->onTriggerExit =
            nasty;
    GameObject* volume = Block("volume", Vec3(0.f, 0.5f, 0.f), Vec3(40.f, 1.f, 40.f), true);
    volume->AddComponent<Recorder>()->onTriggerExit = nasty;
    Steps(10);
    scene.reset();
    // How many exits arrive depends on the order in which things are torn down, so the test only
    // asks that the handler ran at least once during it.
    EXPECT_GT(exits, 0);
}

TEST_F(PhysicsTest, LayerChangesAndTheMatrixTakeEffectAtTheNextStep) {
    const int stone = LayerMask::NameToLayer("stone");
    const int layer9 = LayerMask::NameToLayer("Layer9");
    GameObject* floor = Block("floor", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
    auto* floorLog = floor->AddComponent<Recorder>();
    GameObject* a = Puck("a", Vec3(-2.f, 0.15f, 0.f));
    GameObject* b = Puck("b", Vec3(2.f, 0.15f, 0.f));
    b->layer = layer9;
    // The pair is ignored before any object uses the stone layer, so both pucks still land on the
    // floor at first.
    Physics::IgnoreLayerCollision(stone, kDefaultLayer);
    Steps(20);
    EXPECT_EQ(floorLog->Count("CollisionEnter:a"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter:b"), 1);

    a->layer = stone;  // the game moves a piece to a layer the floor ignores
    Steps(1);
    EXPECT_EQ(floorLog->Count("CollisionExit:a"), 1);
    Steps(30);
    EXPECT_LT(a->transform().position().y, -1.f) << "fell through";

    // Neither the puck nor the floor is touched here. The changed matrix alone must end a contact
    // that is already resting.
    Physics::IgnoreLayerCollision(layer9, kDefaultLayer);  // the matrix changes under a resting piece
    Steps(30);
    EXPECT_EQ(floorLog->Count("CollisionExit:b"), 1);
    EXPECT_LT(b->transform().position().y, -1.f);
    // Asked with the layers swapped compared with the call above: ignoring a pair holds in both
    // directions.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kDefaultLayer, layer9));
}

}  // namespace
}  // namespace pf::test
