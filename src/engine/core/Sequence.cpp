/*
 * Runs coroutines across frames, one task per started sequence. Start resumes a task at once; when
 * its coroutine reaches a wait, Suspend writes the resume point and the condition onto the
 * innermost running task, and control falls back to Resume. The two frame passes later check the
 * tasks and resume those that are due. Stopping marks a task, and Compact drops it after a pass,
 * so loops over the list stay valid.
 */
#include "engine/core/Sequence.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"

namespace pf {

// [SECTION] Sequence --------------------------------------------------------------

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A finished nested sequence hands control straight to the parent that awaited it; a root has
    // no continuation, and the no-op handle lets control return to Resume.
    auto next = h.promise().continuation;
    return next ? next : std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

// Returning the child's handle starts it right away, while the parent stays suspended until the
// child's final awaiter picks up the continuation.
std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
}

void Sequence::await_resume() {
    // An exception stored by the child comes out at the parent's co_await, where the parent can
    // catch it.
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

// [SECTION] Awaitables --------------------------------------------------------------

namespace detail {
namespace {
std::vector<SequenceTask*> g_running;  // innermost last; a sequence may start another
uint64_t g_serial = 0;
}  // namespace

SequenceTask& CurrentTask() {
    if (g_running.empty()) {
        std::fprintf(stderr, "fatal: a Sequence waited outside Component::StartSequence\n");
        std::abort();
    }
    return *g_running.back();
}

void Suspend(std::coroutine_handle<> h, WaitKind kind, double until, std::function<bool()> pred, bool expect) {
    SequenceTask& t = CurrentTask();
    // This may be a nested coroutine and not the task's root, so the next resume goes straight to
    // the innermost one.
    t.resumePoint = h;
    t.kind = kind;
    t.until = until;
    t.pred = std::move(pred);
    t.expect = expect;
    t.setFrame = Time::frameCount;
    t.setSerial = ++g_serial;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    double now = kind == WaitKind::Realtime ? Time::unscaledTime : Time::time;
    Suspend(h, kind, now + seconds);
}

}  // namespace detail

// [SECTION] SequenceRunner ------------------------------------------------------------

using detail::SequenceTask;
using detail::WaitKind;

SequenceRunner::~SequenceRunner() { StopEverything(); }

SequenceHandle SequenceRunner::Start(Component* owner, Sequence sequence) {
    auto h = sequence.release();
    if (!h) return {};
    auto task = std::make_unique<SequenceTask>();
    task->id = nextId_++;
    task->owner = owner;
    task->root = h;
    task->resumePoint = h;
    // The task lives on the heap, so this reference stays valid when the sequence starts others
    // and tasks_ grows.
    SequenceTask& t = *task;
    tasks_.push_back(std::move(task));
    Resume(t);
    return t.stopped ? SequenceHandle{} : SequenceHandle{t.id};
}

void SequenceRunner::Resume(SequenceTask& t) {
    t.kind = WaitKind::None;
    t.pred = nullptr;
    t.running = true;
    detail::g_running.push_back(&t);
    t.resumePoint.resume();
    detail::g_running.pop_back();
    t.running = false;

    std::exception_ptr error;
    if (t.root.done()) {
        error = t.root.promise().error;
        t.stopped = true;
    } else if (t.kind == WaitKind::None) {
        // Suspended on something that is not one of ours: treat as one frame.
        t.kind = WaitKind::NextFrame;
        t.setFrame = Time::frameCount;
    }
    // Stop leaves a running coroutine's frame alone, so one that stopped itself is destroyed here,
    // once it has suspended. The error was copied out before, as the promise dies with the frame.
    if (t.stopped && t.root) {
        t.root.destroy();
        t.root = {};
        dirty_ = true;
    }
    // A fault inside game code is a bug: surface it where it happened.
    if (error) std::rethrow_exception(error);
}

bool SequenceRunner::Ready(const SequenceTask& t) const {
    // A wait set in frame 10 is not ready before frame 11, even for zero seconds.
    if (t.stopped || t.running || t.setFrame >= Time::frameCount) return false;
    switch (t.kind) {
        case WaitKind::Scaled: return Time::time + 1e-9 >= t.until;
        case WaitKind::Realtime: return Time::unscaledTime + 1e-9 >= t.until;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until: return t.pred() == t.expect;
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void SequenceRunner::ResumeFrame() {
    size_t n = tasks_.size();  // sequences started during this pass wait for the next
    for (size_t i = 0; i < n; ++i) {
        SequenceTask& t = *tasks_[i];
        // A wait condition may stop its own sequence (by deactivating the owner, say).
        if (Ready(t) && !t.stopped) Resume(t);
    }
    if (dirty_) Compact();
}

void SequenceRunner::ResumeEndOfFrame() {
    // Waits recorded during this pass get a higher serial, say 41 against a snapshot of 40, and
    // are left for the end of the next frame.
    uint64_t snapshot = detail::g_serial;
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceTask& t = *tasks_[i];
        if (!t.stopped && !t.running && t.kind == WaitKind::EndOfFrame && t.setSerial <= snapshot) Resume(t);
    }
    if (dirty_) Compact();
}

void SequenceRunner::Stop(SequenceHandle handle) {
    for (auto& t : tasks_) {
        if (t->id != handle.id || t->stopped) continue;
        t->stopped = true;
        if (!t->running && t->root) {
            t->root.destroy();
            t->root = {};
        }
        dirty_ = true;
    }
}

void SequenceRunner::StopAll(Component* owner) {
    for (auto& t : tasks_)
        if (t->owner == owner && !t->stopped) Stop({t->id});
}

void SequenceRunner::StopEverything() {
    for (auto& t : tasks_)
        if (!t->stopped) Stop({t->id});
    if (dirty_) Compact();
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->stopped;
    return false;
}

size_t SequenceRunner::count() const {
    return size_t(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->stopped; }));
}

// This may clear dirty_ while a stopped task is still running; Resume sets it again after
// destroying that task's frame.
void SequenceRunner::Compact() {
    // Never drop a task whose coroutine is on the stack right now.
    std::erase_if(tasks_, [](auto& t) { return t->stopped && !t->running && !t->root; });
    dirty_ = false;
}

}  // namespace pf
