// Named invokes: when they fire, repeating, cancelling by name or all, and their end with
// the owner's deactivation or destruction.

#include "CoreTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pf::test {
namespace {

using Invokes = CoreTest;

// A frame of 1/60 s moves game time by timeScale / 60, so 0.5 s at half speed falls due in frame
// 60. Delay 0 fires in frame 1, not inside Invoke. A frame of 0 stands for not at all: with time
// frozen the delay does not run down.
TEST_F(Invokes, FireOnceInTheFrameTheyFallDue) {
    struct Case {
        float delay;
        float timeScale;
        int64_t frame;
    };
    for (Case k :
         {Case{0.5f, 1, 30}, Case{0.5f, 0.5f, 60}, Case{1, 1, 60}, Case{0, 1, 1}, Case{0.5f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "delay " << k.delay << " timeScale " << k.timeScale);
        Time::Reset();
        Time::timeScale = k.timeScale;
        Probe* host = Spawn("host");
        std::vector<int64_t> fired;
        host->Invoke("go", k.delay, [&] { fired.push_back(Time::frameCount); });
        EXPECT_TRUE(host->IsInvoking("go"));
        Frames(180);
        if (k.frame)
            EXPECT_THAT(fired, ElementsAre(k.frame));
        else
            EXPECT_THAT(fired, IsEmpty());
        EXPECT_EQ(host->IsInvoking("go"), k.frame == 0);
        // The frozen case still has its invoke pending, and the action refers to this iteration's
        // fired. Destroying the host and running a frame ends it before that vector goes away.
        scene.Destroy(&host->gameObject());
        Frames(1);
    }
}

TEST_F(Invokes, RepeatingFiresAtTheDelayThenEveryPeriodUntilCancelled) {
    Probe* host = Spawn("host");
    std::vector<int64_t> fired;
    host->InvokeRepeating("beat", 0.5f, 0.25f, [&] { fired.push_back(Time::frameCount); });
    Frames(90);
    EXPECT_THAT(fired, ElementsAre(30, 45, 60, 75, 90));
    EXPECT_TRUE(host->IsInvoking("beat"));
    host->CancelInvoke("beat");
    EXPECT_FALSE(host->IsInvoking("beat"));
    Frames(60);
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(Invokes, ARepeatingActionCanCancelItself) {
    Probe* host = Spawn("host");
    int count = 0;
    // Cancels from inside its own call. Two seconds of frames leave room for about 20 beats, so a
    // count of 3 means no further one was scheduled.
    host->InvokeRepeating("thrice", 0, 0.1f, [&] {
        if (++count == 3) host->CancelInvoke("thrice");
    });
    Frames(120);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(Invokes, CancelByNameLeavesTheOthersAndCancelAllEndsEveryOne) {
    Probe* host = Spawn("host");
    Probe* neighbour = host->gameObject().AddComponent<Probe>(log, "neighbour", false);
    std::vector<std::string> fired;
    host->Invoke("a", 0.2f, [&] { fired.push_back("a"); });
    host->Invoke("b", 0.3f, [&] { fired.push_back("b"); });
    host->InvokeRepeating("c", 0.1f, 0.1f, [&] { fired.push_back("c"); });
    // Same name on the same object but another component: names are matched per component, so
    // neither cancel on host touches it.
    neighbour->Invoke("a", 0.4f, [&] { fired.push_back("neighbour a"); });

    host->CancelInvoke("a");
    EXPECT_FALSE(host->IsInvoking("a"));
    EXPECT_TRUE(host->IsInvoking("b"));
    EXPECT_TRUE(neighbour->IsInvoking("a"));
    Frames(8);  // ~0.13 s: c fired once
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_TRUE(neighbour->IsInvoking());
    Frames(60);
    EXPECT_THAT(fired, ElementsAre("c", "neighbour a"));
}

TEST_F(Invokes, DeactivationAndDestructionCancelAndActivationDoesNotRestore) {
    Probe* parent = Spawn("parent");
    Probe* child = Spawn("child", &parent->transform());
    Probe* doomed = Spawn("doomed");
    int fired = 0;
    child->Invoke("later", 0.5f, [&] { ++fired; });
    doomed->InvokeRepeating("often", 0, 0.05f, [&] { ++fired; });
    Frames(1);
    EXPECT_EQ(fired, 1);

    // child loses its invoke at once through its parent. doomed goes at the end of the next frame,
    // at 2/60 = 0.033 s, before its second beat at 0.05 s, so fired stays at 1.
    parent->gameObject().SetActive(false);
    scene.Destroy(&doomed->gameObject());
    EXPECT_FALSE(child->IsInvoking("later"));
    // An inactive component's Invoke is dropped, not held for activation.
    child->Invoke("while inactive", 0, [&] { ++fired; });
    EXPECT_FALSE(child->IsInvoking());
    parent->gameObject().SetActive(true);
    EXPECT_FALSE(child->IsInvoking("later"));
    Frames(60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene.invokes().count(), 0u);
}

TEST_F(Invokes, TheyRunAfterSequencesAndBeforeLateUpdate) {
    Probe* host = Spawn("host", nullptr, true);
    Frames(1);
    log.clear();
    host->Invoke("x", 0, [host] { host->Note("invoke"); });
    Frames(1);
    // A frame of 1/60 s is shorter than the 0.02 s step, so whether a step runs depends on time
    // carried over, which is not at issue here.
    std::erase(log, "host.FixedUpdate");
    EXPECT_THAT(log, ElementsAre("host.Update", "host.invoke", "host.LateUpdate"));
}

}  // namespace
}  // namespace pf::test
