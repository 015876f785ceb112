// Sequences: when each kind of wait resumes, nesting, and every way a sequence ends early
// (by handle, by itself, by deactivation or destruction of its owner, by an exception).

#include <stdexcept>

#include "CoreTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pf::test {
namespace {

// Awaits once and records the frame it came back in.
template <class Awaitable>
Sequence ResumeFrameOf(Awaitable wait, int64_t* resumedAt) {
    // The awaitable is taken by value, so it lives in the coroutine frame and outlasts the
    // caller's temporary. The result pointer is not copied in that way: what it points to must
    // outlive the sequence.
    co_await wait;
    *resumedAt = Time::frameCount;
}

// Has no co_await, so it finishes within its first run. The text is taken by value because a
// coroutine keeps its own copy of such parameters.
Sequence Note(Probe* p, std::string what) {
    p->Note(what);
    co_return;
}

// The guard is a local of the coroutine, so it is destroyed with the coroutine's frame, whether
// the body ran to its end or was stopped in the middle of a wait. That lets the tests count frames
// released through freed.
Sequence Grandchild(Probe* p, int* freed) {
    FrameGuard guard{freed};
    p->Note("grandchild begins");
    co_await Wait(0.5f);
    p->Note("grandchild ends");
}

// Awaits one child that waits and one that does not. The second must not cost a frame: its note
// lands in the same frame as the end of the grandchild, and only NextFrame moves on to the
// following one.
Sequence Child(Probe* p, int* freed) {
    FrameGuard guard{freed};
    p->Note("child begins");
    co_await Grandchild(p, freed);
    co_await Note(p, "child ran a step that never waits");
    co_await NextFrame();
    p->Note("child ends");
}

Sequence Parent(Probe* p, int* freed) {
    FrameGuard guard{freed};
    p->Note("parent begins");
    co_await Child(p, freed);
    p->Note("parent ends");
}

// Waits forever, noting each frame it runs in.
Sequence Ticker(Probe* p, int* freed, const char* name) {
    FrameGuard guard{freed};
    // The loop has no exit, so the guard can count only when something outside the body ends the
    // sequence.
    for (;;) {
        co_await NextFrame();
        p->Note(name);
    }
}

Sequence LogAtEndOfFrame(Probe* p) {
    co_await EndOfFrame();
    p->Note("endOfFrame");
}

Sequence WaitLong(Probe* p, int* freed) {
    FrameGuard guard{freed};
    co_await Wait(0.5f);
    p->Note("resumed");
}

// [SECTION] Waits ---------------------------------------------------------------------

using Waits = CoreTest;

struct WaitCase {
    const char* name;
    float timeScale;
    // A plain function pointer, so the lambdas in the table cannot capture; the place for the
    // result comes in as the argument.
    Sequence (*make)(int64_t*);
    int64_t frame;  // the frame it resumes in; 0 = not within 120 frames
};

// Frames run at 60 per second, so 0.5 s of game time is 30 frames at full speed and 60 at half
// speed. With a scale of 0 game time stands still and the wait does not end, while the realtime
// and per-frame waits resume as usual.
const WaitCase kWaitCases[] = {
    {"Wait 0.5 s", 1, [](int64_t* at) { return ResumeFrameOf(Wait(0.5f), at); }, 30},
    {"Wait 0.5 s at half speed", 0.5f, [](int64_t* at) { return ResumeFrameOf(Wait(0.5f), at); }, 60},
    {"Wait 0.5 s with time frozen", 0, [](int64_t* at) { return ResumeFrameOf(Wait(0.5f), at); }, 0},
    {"Wait 0 s", 1, [](int64_t* at) { return ResumeFrameOf(Wait(0), at); }, 1},
    {"WaitRealtime 0.5 s at half speed", 0.5f,
     [](int64_t* at) { return ResumeFrameOf(WaitRealtime(0.5f), at); }, 30},
    {"WaitRealtime 0.5 s with time frozen", 0,
     [](int64_t* at) { return ResumeFrameOf(WaitRealtime(0.5f), at); }, 30},
    {"NextFrame", 1, [](int64_t* at) { return ResumeFrameOf(NextFrame(), at); }, 1},
    {"NextFrame with time frozen", 0, [](int64_t* at) { return ResumeFrameOf(NextFrame(), at); }, 1},
    {"EndOfFrame", 1, [](int64_t* at) { return ResumeFrameOf(EndOfFrame(), at); }, 1},
};

TEST_F(Waits, EachWaitResumesInItsFrame) {
    for (const WaitCase& k : kWaitCases) {
        SCOPED_TRACE(k.name);
        // The expected frames count from the start of the case, so the frame counter must restart
        // here. The scale is set after the reset so that the reset cannot undo it.
        Time::Reset();
        Time::timeScale = k.timeScale;
        Probe* host = Spawn("host");
        // Zero doubles as "did not resume", since the first frame that runs is number 1.
        int64_t resumedAt = 0;
        host->StartSequence(k.make(&resumedAt));
        Frames(120);
        EXPECT_EQ(resumedAt, k.frame);
        // The frozen wait is still pending here and holds a pointer to resumedAt. Destruction
        // takes effect at the end of a frame, so one more frame must run before that variable goes
        // out of scope.
        scene.Destroy(&host->gameObject());
        Frames(1);
    }
}

TEST_F(Waits, AWaitStartedDuringAFrameCountsFromThatFrame) {
    // The last argument turns on the Update and LateUpdate lines, which the checks at the end of
    // this test rely on.
    Probe* host = Spawn("host", nullptr, true);
    int64_t afterWait = 0, afterNext = 0;
    host->onUpdate = [&] {
        // The waits start once, inside frame 10. A wait of 0.25 s is 15 frames and ends in frame
        // 25; NextFrame ends in frame 11.
        if (Time::frameCount != 10) return;
        host->StartSequence(ResumeFrameOf(Wait(0.25f), &afterWait));
        host->StartSequence(ResumeFrameOf(NextFrame(), &afterNext));
        host->StartSequence(LogAtEndOfFrame(host));
    };
    Frames(40);
    EXPECT_EQ(afterNext, 11);
    EXPECT_EQ(afterWait, 25);
    // The end-of-frame wait resumes in the same frame, after LateUpdate.
    auto first = std::find(log.begin(), log.end(), "host.endOfFrame");
    // An assertion that stops the test, because the next line steps back from this iterator and
    // reads the entry.
    ASSERT_NE(first, log.end());
    EXPECT_EQ(*(first - 1), "host.LateUpdate");
    // Ten Update lines before the note place it in frame 10, the frame the wait began in.
    EXPECT_EQ(std::count(log.begin(), first, std::string("host.Update")), 10);
}

TEST_F(Waits, WaitUntilAndWaitWhileResumeTheFrameAfterTheConditionTurns) {
    bool ready = false;
    int64_t until = 0, whileNot = 0;
    Probe* host = Spawn("host");
    // Both conditions read the same flag by reference, one of them negated, so the two kinds of
    // wait must turn in the same frame.
    host->StartSequence(ResumeFrameOf(WaitUntil([&] { return ready; }), &until));
    host->StartSequence(ResumeFrameOf(WaitWhile([&] { return !ready; }), &whileNot));
    Frames(10);
    EXPECT_EQ(until, 0);
    EXPECT_EQ(whileNot, 0);
    // The flag changes between frames 10 and 11, so frame 11 is the first that can see it.
    ready = true;
    Frames(1);
    EXPECT_EQ(until, 11);
    EXPECT_EQ(whileNot, 11);
}

// [SECTION] Nesting -------------------------------------------------------------------

using Nesting = CoreTest;

TEST_F(Nesting, AwaitingChildrenContinuesWhenTheyEnd) {
    Probe* host = Spawn("host");
    // Awaiting a child runs it at once up to its first real wait, so the three "begins" lines
    // appear inside this call, before any frame and before Start.
    host->StartSequence(Parent(host, &freed));
    EXPECT_THAT(log, ElementsAre("host.Awake", "host.OnEnable", "host.parent begins", "host.child begins",
                                 "host.grandchild begins"));
    log.clear();
    Frames(29);
    EXPECT_THAT(log, ElementsAre("host.Start"));
    log.clear();
    Frames(1);  // game time reaches 0.5 s
    // When the grandchild ends, its parent continues in the same frame, runs the step without a
    // wait and stops at NextFrame.
    EXPECT_THAT(log, ElementsAre("host.grandchild ends", "host.child ran a step that never waits"));
    log.clear();
    Frames(1);
    // The end of the child resumes the parent without an extra frame, and then the whole chain is
    // gone: three guards counted, nothing left running.
    EXPECT_THAT(log, ElementsAre("host.child ends", "host.parent ends"));
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(scene.sequences().count(), 0u);
}

TEST_F(Nesting, StoppingTheRootTearsDownTheWholeChain) {
    Probe* host = Spawn("host");
    SequenceHandle h = host->StartSequence(Parent(host, &freed));
    Frames(5);
    // Only the root has a handle, yet stopping it must release the two nested frames as well. The
    // count is read without running a frame, so the release has to be immediate.
    host->StopSequence(h);
    EXPECT_EQ(freed, 3);
    EXPECT_FALSE(scene.sequences().IsRunning(h));
    log.clear();
    // Sixty frames are twice the grandchild's wait, enough for a surviving sequence to show
    // itself. The log was cleared, so its "begins" line cannot match.
    Frames(60);
    EXPECT_THAT(Lines("host.grand"), IsEmpty());
    EXPECT_THAT(Lines("host.parent"), IsEmpty());
}

// [SECTION] Early ends ----------------------------------------------------------------

using EarlyEnd = CoreTest;

TEST_F(EarlyEnd, StopByHandleEndsOnlyThatSequence) {
    Probe* host = Spawn("host");
    SequenceHandle a = host->StartSequence(Ticker(host, &freed, "a"));
    SequenceHandle b = host->StartSequence(Ticker(host, &freed, "b"));
    // Same coroutine, same owner, yet the handles must differ, or stopping one could hit the
    // other.
    EXPECT_NE(a, b);
    Frames(2);
    host->StopSequence(a);
    host->StopSequence(a);  // twice is harmless
    EXPECT_EQ(freed, 1);
    log.clear();
    Frames(2);
    EXPECT_THAT(log, ElementsAre("host.b", "host.b"));
    EXPECT_TRUE(scene.sequences().IsRunning(b));

    // A sequence that ends before its first wait gets no handle.
    EXPECT_FALSE(host->StartSequence(Note(host, "done at once")));
    // An empty handle must be accepted, since a caller may hold one from a sequence that ended at
    // once, as above.
    host->StopSequence(SequenceHandle{});
}

TEST_F(EarlyEnd, DeactivationStopsSequencesAndActivationDoesNotResumeThem) {
    Probe* parent = Spawn("parent");
    Probe* child = Spawn("child", &parent->transform());
    child->StartSequence(WaitLong(child, &freed));
    parent->StartSequence(Ticker(parent, &freed, "tick"));
    Frames(5);
    // Deactivating the parent also makes the child inactive, so the sequences of both end. No
    // frame runs before the count is checked: they are released during the call.
    parent->gameObject().SetActive(false);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(scene.sequences().count(), 0u);
    // Starting one while inactive does nothing.
    EXPECT_FALSE(child->StartSequence(WaitLong(child, &freed)));

    log.clear();
    parent->gameObject().SetActive(true);
    // Sixty frames outlast the child's 0.5 s wait, so a wait that had merely been paused would
    // show up in the log.
    Frames(60);
    EXPECT_THAT(Lines("parent.On"), ElementsAre("parent.OnEnable"));
    EXPECT_THAT(Lines("child.On"), ElementsAre("child.OnEnable"));
    EXPECT_THAT(Lines("child.resumed"), IsEmpty());
    EXPECT_THAT(Lines("parent.tick"), IsEmpty());
}

// The handle comes through a pointer because it exists only once StartSequence has returned. The
// first NextFrame puts the read after that moment.
Sequence StopsItself(Probe* p, SequenceHandle* self, int* freed) {
    FrameGuard guard{freed};
    co_await NextFrame();
    // A coroutine gives up control only at a co_await, so the body keeps running after it is
    // stopped, up to the next wait. The note after that wait must not appear.
    p->StopSequence(*self);
    co_await NextFrame();
    p->Note("ran after stopping itself");
}

Sequence DeactivatesItsObject(Probe* p, int* freed) {
    FrameGuard guard{freed};
    co_await NextFrame();
    p->gameObject().SetActive(false);
    co_await NextFrame();
    p->Note("ran after deactivating its object");
}

// Unlike deactivation, destruction is carried out at the end of the frame, so the sequence is
// already suspended in its second wait when its owner goes.
Sequence DestroysItsObject(Probe* p, int* freed) {
    FrameGuard guard{freed};
    co_await NextFrame();
    p->scene().Destroy(&p->gameObject());
    co_await NextFrame();
    p->Note("ran after destroying its object");
}

Sequence StopsAllOfItsOwner(Probe* p, int* freed) {
    FrameGuard guard{freed};
    co_await NextFrame();
    // The running sequence is itself among those being stopped.
    p->StopAllSequences();
    co_await NextFrame();
    p->Note("ran after stopping all");
}

// The condition itself takes the object down; the sequence must not resume from it.
Sequence ConditionDeactivatesItsObject(Probe* p, int* freed) {
    FrameGuard guard{freed};
    co_await WaitUntil([p] {
        p->gameObject().SetActive(false);
        // Reports the condition as met although the owner has just gone inactive. The stop must
        // win over the true result.
        return true;
    });
    p->Note("ran after its condition deactivated the object");
}

TEST_F(EarlyEnd, ASequenceCanEndItselfFromInside) {
    struct Case {
        const char* name;
        std::function<Sequence(Probe*, SequenceHandle*, int*)> make;
    };
    const Case cases[] = {
        {"stop by own handle", [](Probe* p, SequenceHandle* h, int* f) { return StopsItself(p, h, f); }},
        {"deactivate own object",
         [](Probe* p, SequenceHandle*, int* f) { return DeactivatesItsObject(p, f); }},
        {"destroy own object", [](Probe* p, SequenceHandle*, int* f) { return DestroysItsObject(p, f); }},
        {"stop all of its owner", [](Probe* p, SequenceHandle*, int* f) { return StopsAllOfItsOwner(p, f); }},
        {"condition deactivates own object",
         [](Probe* p, SequenceHandle*, int* f) { return ConditionDeactivatesItsObject(p, f); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freed = 0;
        log.clear();
        Probe* host = Spawn("host");
        // Declared before the sequence starts, because the sequence keeps a pointer to it; it is
        // empty until the assignment below.
        SequenceHandle self;
        self = host->StartSequence(k.make(host, &self, &freed));
        Frames(5);
        // Exactly one: zero would mean the frame was kept, two that it was released twice.
        EXPECT_EQ(freed, 1);
        EXPECT_THAT(Lines("host.ran"), IsEmpty());
        EXPECT_FALSE(scene.sequences().IsRunning(self));
        scene.Clear(false);
        Frames(1);
    }
}

TEST_F(EarlyEnd, DestroyingTheOwnerMidWaitEndsItsSequences) {
    struct Case {
        const char* name;
        bool componentOnly;
    };
    for (Case k : {Case{"object destroyed", false}, Case{"component destroyed", true}}) {
        SCOPED_TRACE(k.name);
        freed = 0;
        log.clear();
        Probe* host = Spawn("host");
        // A second component on the same object separates the two cases: destroying only the first
        // leaves this one and its ticker running, while destroying the object ends both.
        Probe* other = host->gameObject().AddComponent<Probe>(log, "other", false);
        host->StartSequence(WaitLong(host, &freed));
        other->StartSequence(Ticker(other, &freed, "tick"));
        Frames(10);
        if (k.componentOnly)
            scene.Destroy(host);
        else
            scene.Destroy(&host->gameObject());
        EXPECT_EQ(freed, 0);  // not before the end of the frame
        Frames(1);
        EXPECT_EQ(freed, k.componentOnly ? 1 : 2);
        Frames(60);
        EXPECT_THAT(Lines("host.resumed"), IsEmpty());
        EXPECT_EQ(scene.sequences().count(), k.componentOnly ? 1u : 0u);
        scene.Clear(false);
    }
}

// [SECTION] Exceptions ----------------------------------------------------------------

using SequenceErrors = CoreTest;

// One function gives both failures. With true it throws in its first run, while being started;
// with false it throws a frame later, inside scene.Frame.
Sequence Throws(bool beforeWait) {
    if (!beforeWait) co_await NextFrame();
    throw std::runtime_error("boom");
}

Sequence CatchesChild(Probe* p) {
    try {
        // The child fails only after its wait, so its exception has to travel back through this
        // co_await to reach the handler.
        co_await Throws(false);
    } catch (const std::runtime_error& e) {
        p->Note(std::string("caught ") + e.what());
    }
    // Sits outside the handler because C++ does not allow co_await inside a catch block.
    co_await NextFrame();
    p->Note("went on");
}

TEST_F(SequenceErrors, AnExceptionSurfacesWhereTheSequenceRuns) {
    Probe* host = Spawn("host");
    EXPECT_THROW(host->StartSequence(Throws(true)), std::runtime_error);
    host->StartSequence(Throws(false));
    host->StartSequence(Ticker(host, &freed, "tick"));
    // The failed sequence shares its frame with the ticker. Whether the ticker still ran in that
    // frame is left open, as the log is cleared before ticks are counted.
    EXPECT_THROW(scene.Frame(kFrame), std::runtime_error);
    // The frame loop goes on afterwards; the failed sequence is gone.
    log.clear();
    Frames(3);
    EXPECT_EQ(Lines("host.tick").size(), 3u);
    EXPECT_EQ(scene.sequences().count(), 1u);
}

TEST_F(SequenceErrors, AParentCanCatchWhatItsChildThrows) {
    Probe* host = Spawn("host");
    host->StartSequence(CatchesChild(host));
    // Frame 1 throws and catches, frame 2 resumes the parent after the handler.
    Frames(2);
    EXPECT_THAT(Lines("host.caught"), ElementsAre("host.caught boom"));
    EXPECT_THAT(Lines("host.went"), ElementsAre("host.went on"));
    EXPECT_EQ(scene.sequences().count(), 0u);
}

}  // namespace
}  // namespace pf::test
