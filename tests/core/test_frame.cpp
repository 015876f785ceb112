// The order of hooks within a frame, activation, and the fixed-step clock.

#include "CoreTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pf::test {
namespace {

// StartSequence runs the body at once up to its first co_await, so the first line is written
// before any frame. Each later one comes when the frame resumes its waiting sequences, after
// Update and before LateUpdate. The loop has no exit; here the sequence ends with its owner.
Sequence LogEveryFrame(Probe* p) {
    for (;;) {
        p->Note("seq");
        co_await NextFrame();
    }
}

// Suspends before it notes anything, so starting it leaves no line. The note comes after
// LateUpdate but before the same frame's destroys are carried out, which lets a sequence started
// on a dying object still finish.
Sequence LogAtEndOfFrame(Probe* p) {
    co_await EndOfFrame();
    p->Note("endOfFrame");
}

// [SECTION] Frame order ---------------------------------------------------------------

using FrameOrder = CoreTest;

TEST_F(FrameOrder, HooksRunInFrameOrderFromAddComponentToDestroy) {
    GameObject* g = scene.Create("g");
    Probe* a = g->AddComponent<Probe>(log, "a");
    g->AddComponent<Probe>(log, "b");
    EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
    log.clear();

    a->StartSequence(LogEveryFrame(a));
    // A zero delay still waits for the next frame's invoke pass: the log checked below holds the
    // sequence's first line but no a.invoke.
    a->Invoke("tick", 0, [a] { a->Note("invoke"); });
    EXPECT_THAT(log, ElementsAre("a.seq"));
    log.clear();

    // One fixed step per frame at this frame time.
    const float dt = Time::fixedDeltaTime;
    scene.Frame(dt);
    EXPECT_THAT(log, ElementsAre("a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                 "b.Update", "a.seq", "a.invoke", "a.LateUpdate", "b.LateUpdate"));
    log.clear();

    // Destroy only queues g. The sequence started after that call still gets its end-of-frame
    // turn, and both LateUpdates run, before the queue is worked off. The hook stays set, but g is
    // gone by the next frame, so it runs once.
    a->onUpdate = [&] {
        scene.Destroy(g);
        a->StartSequence(LogAtEndOfFrame(a));
    };
    scene.Frame(dt);
    EXPECT_THAT(log, ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.seq",
                                 "a.LateUpdate", "b.LateUpdate", "a.endOfFrame", "a.OnDisable", "b.OnDisable",
                                 "a.OnDestroy", "b.OnDestroy"));
    log.clear();
    // An endless sequence that outlived its owner would show up here as a.seq.
    Frames(3, dt);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(FrameOrder, AComponentAddedDuringUpdateStartsBeforeItsFirstStepNextFrame) {
    Probe* host = Spawn("host");
    Probe* late = nullptr;
    host->onUpdate = [&] {
        if (Time::frameCount == 2) late = host->gameObject().AddComponent<Probe>(log, "late");
    };
    const float dt = Time::fixedDeltaTime;
    Frames(2, dt);
    ASSERT_NE(late, nullptr);
    EXPECT_THAT(Lines("late."), ElementsAre("late.Awake", "late.OnEnable"));
    Frames(1, dt);
    EXPECT_THAT(Lines("late."), ElementsAre("late.Awake", "late.OnEnable", "late.Start", "late.FixedUpdate",
                                            "late.Update", "late.LateUpdate"));
}

TEST_F(FrameOrder, InactiveObjectsWakeWhenFirstActivatedAndEnableEachTime) {
    GameObject* g = scene.Create("g");
    g->SetActive(false);
    // On an inactive object AddComponent holds back Awake too, until the first SetActive(true)
    // below.
    Probe* p = g->AddComponent<Probe>(log, "p", false);
    Frames(2);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(p->updates, 0);

    g->SetActive(true);
    EXPECT_THAT(log, ElementsAre("p.Awake", "p.OnEnable"));
    Frames(1);
    g->SetActive(false);
    Frames(1);
    g->SetActive(true);
    Frames(1);
    // Awake and Start come once, while OnEnable repeats with each activation. Of the three frames
    // run since the first activation the middle one found p hidden, hence 2 updates.
    EXPECT_THAT(log, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable"));
    EXPECT_EQ(p->updates, 2);

    // A disabled component wakes with its object but stays out of the frame.
    GameObject* h = scene.Create("h");
    h->SetActive(false);
    Probe* q = h->AddComponent<Probe>(log, "q", false);
    // Disabled before the object is first activated, so activation brings Awake alone; OnEnable
    // comes from SetEnabled(true) and Start from the frame after it.
    q->SetEnabled(false);
    h->SetActive(true);
    Frames(1);
    EXPECT_THAT(Lines("q."), ElementsAre("q.Awake"));
    q->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Lines("q."), ElementsAre("q.Awake", "q.OnEnable", "q.Start"));
    EXPECT_EQ(q->updates, 1);
}

TEST_F(FrameOrder, DeactivatingAParentDisablesTheWholeLiveSubtree) {
    Probe* parent = Spawn("parent");
    Probe* child = Spawn("child", &parent->transform());
    Probe* hiddenChild = Spawn("hidden", &parent->transform());
    // Inactive by its own flag, so switching the parent off or on does not reach it. The log is
    // cleared afterwards to drop this OnDisable and the hooks of spawning.
    hiddenChild->gameObject().SetActive(false);
    log.clear();
    parent->gameObject().SetActive(false);
    EXPECT_THAT(log, ElementsAre("parent.OnDisable", "child.OnDisable"));
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->gameObject().activeSelf());
    log.clear();
    parent->gameObject().SetActive(true);
    EXPECT_THAT(log, ElementsAre("parent.OnEnable", "child.OnEnable"));
}

// Only some per-frame hooks, or none, among components that have them all.
class LateOnly : public Component {
  public:
    explicit LateOnly(std::vector<std::string>& log) : log_(&log) {}
    void LateUpdate() override { log_->push_back("late.LateUpdate"); }

  private:
    std::vector<std::string>* log_;
};
class Idle : public Component {};
// Declares no hook itself: its lines appear only if overrides inherited from Probe count as well
// as a class's own.
class Inheriting : public Probe {
  public:
    using Probe::Probe;
};

TEST_F(FrameOrder, ComponentsWithoutAHookLeaveTheOthersInTheirOrder) {
    GameObject* g = scene.Create("g");
    Probe* a = g->AddComponent<Probe>(log, "a");
    Idle* idle = g->AddComponent<Idle>();
    LateOnly* late = g->AddComponent<LateOnly>(log);
    g->AddComponent<Inheriting>(log, "d");
    g->AddComponent<Probe>(log, "b");
    const float dt = Time::fixedDeltaTime;
    const std::vector<std::string> frame = {"a.FixedUpdate", "d.FixedUpdate",   "b.FixedUpdate", "a.Update",
                                            "d.Update",      "b.Update",        "a.LateUpdate",  "late.LateUpdate",
                                            "d.LateUpdate",  "b.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        log.clear();
        scene.Frame(dt);
        std::erase_if(log, [](const std::string& l) { return l.ends_with(".Start"); });
        EXPECT_EQ(log, frame);
    }

    // One added mid-frame joins from the next frame, after all before it; the
    // destroyed ones still finish the frame they were destroyed in.
    Probe* c = nullptr;
    a->onUpdate = [&] {
        if (c) return;
        c = g->AddComponent<Probe>(log, "c");
        scene.Destroy(idle);
        scene.Destroy(late);
    };
    log.clear();
    scene.Frame(dt);
    // c wakes in the middle of the Update pass, right where a's hook adds it, and that pass goes
    // on to d and b without calling c.
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "d.FixedUpdate", "b.FixedUpdate", "a.Update",
                                             "c.Awake", "c.OnEnable", "d.Update", "b.Update", "a.LateUpdate",
                                             "late.LateUpdate", "d.LateUpdate", "b.LateUpdate"}));
    log.clear();
    scene.Frame(dt);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Start", "a.FixedUpdate", "d.FixedUpdate", "b.FixedUpdate",
                                             "c.FixedUpdate", "a.Update", "d.Update", "b.Update", "c.Update",
                                             "a.LateUpdate", "d.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    EXPECT_EQ(g->components().size(), 4u);
}

// Many dormant components among the live ones (hidden screens, pooled objects): the
// frame still calls exactly the live ones in creation order, also when one of them
// wakes or hides another during the same frame's Update.
TEST_F(FrameOrder, DormantComponentsAmongManyAreSkippedAndWakeInPlace) {
    std::vector<Probe*> probes;
    // Multiples of 3 stay live, 67 of the 200. The others are hidden before any frame runs, so
    // they have been awake but not started.
    for (int i = 0; i < 200; ++i) {
        probes.push_back(Spawn("p" + std::to_string(i)));
        if (i % 3 != 0) probes.back()->gameObject().SetActive(false);
    }
    Frames(1);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(probes[size_t(i)]->updates, i % 3 == 0 ? 1 : 0) << i;

    // In p0's Update, p100 (started once, now dormant) wakes and runs later in the same
    // frame, and p150 hides and is skipped.
    probes[100]->gameObject().SetActive(true);
    Frames(1);
    probes[100]->gameObject().SetActive(false);
    // p0 was created first, so its Update runs before the pass reaches 100 or 150, and both
    // changes take effect in this same pass.
    probes[0]->onUpdate = [&] {
        probes[100]->gameObject().SetActive(true);
        probes[150]->gameObject().SetActive(false);
    };
    std::vector<int> before;
    // Counts differ by now, 2 for the probes live from the start and 1 for p100, so only growth
    // over this snapshot tells who ran in the coming frame.
    for (Probe* p : probes) before.push_back(p->updates);
    Frames(1);
    std::vector<int> ran;
    for (int i = 0; i < 200; ++i)
        if (probes[size_t(i)]->updates > before[size_t(i)]) ran.push_back(i);
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i)
        if ((i % 3 == 0 && i != 150) || i == 100) expected.push_back(i);
    EXPECT_EQ(ran, expected);
}

// [SECTION] Fixed steps ---------------------------------------------------------------

using FixedSteps = CoreTest;

TEST_F(FixedSteps, OneSecondOfFramesRunsTheStepsOfOneSecondOfGameTime) {
    struct Case {
        float timeScale;
        int steps;  // 1 s x timeScale / 0.02 s
    };
    for (Case k : {Case{1, 50}, Case{0.5f, 25}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "timeScale " << k.timeScale);
        Time::Reset();
        Time::timeScale = k.timeScale;
        Scene fresh;  // no step remainder carried over from another case
        Probe* p = fresh.Create("p")->AddComponent<Probe>(log, "p", false);
        // Stays at -1 when no step runs, as at timeScale 0. Otherwise it shows that deltaTime
        // reads as the fixed step inside FixedUpdate, not as the frame's 1/60 s.
        float stepDelta = -1;
        p->onFixedUpdate = [&] { stepDelta = Time::deltaTime; };
        for (int i = 0; i < 60; ++i) fresh.Frame(kFrame);
        EXPECT_EQ(p->fixedUpdates, k.steps);
        EXPECT_EQ(p->updates, 60);
        EXPECT_EQ(stepDelta, k.steps > 0 ? Time::fixedDeltaTime : -1.f);
        EXPECT_NEAR(Time::time, k.timeScale, 1e-5);
        EXPECT_NEAR(Time::unscaledTime, 1, 1e-5);
    }
}

TEST_F(FixedSteps, ALongFrameRunsABoundedNumberOfStepsAndDropsTheBacklog) {
    struct Case {
        float maximumDeltaTime;
        int maxSteps;
        float frame;
        int steps;
    };
    // The steps are the clamped frame time over 0.02 s, cut to the step limit: 0.1 s gives just 5;
    // 1.0 s would give 50 but stops at 5; 0.5 s would give 25 but stops at 3; 2.0 s is clamped to
    // 0.25 s, which gives 12 and leaves half a step over.
    for (Case k : {Case{0.1f, 5, 1.0f, 5}, Case{1.0f, 5, 1.0f, 5}, Case{1.0f, 3, 0.5f, 3},
                   Case{0.25f, 20, 2.0f, 12}}) {
        SCOPED_TRACE(testing::Message() << "frame " << k.frame << " clamp " << k.maximumDeltaTime
                                        << " max steps " << k.maxSteps);
        Time::Reset();
        Time::maximumDeltaTime = k.maximumDeltaTime;
        Time::maxFixedStepsPerFrame = k.maxSteps;
        Scene fresh;
        Probe* p = fresh.Create("p")->AddComponent<Probe>(log, "p", false);
        fresh.Frame(k.frame);
        EXPECT_EQ(p->fixedUpdates, k.steps);
        // Game time moves by the whole clamped frame even when the step limit cuts in: in the
        // second case it advances 1 s while 5 steps cover 0.1 s.
        EXPECT_NEAR(Time::time, std::min(k.frame, k.maximumDeltaTime), 1e-6);
        // No burst afterwards: an ordinary frame runs at most one step.
        fresh.Frame(kFrame);
        // In the last case the 0.01 s left over plus 1/60 s is about 0.027 s, enough for one step.
        // Where the limit cut in, the steps not run are dropped; were they kept, this frame would
        // run several more. What remains is less than one step, so interpolation stays below 1.
        EXPECT_LE(p->fixedUpdates - k.steps, 1);
        EXPECT_GE(fresh.interpolation(), 0);
        EXPECT_LT(fresh.interpolation(), 1);
    }
}

}  // namespace
}  // namespace pf::test
