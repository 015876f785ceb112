#pragma once
// Timed sequences as C++20 coroutines:
//
//   Sequence GameManager::IESwitchTurn() {
//       co_await Wait(TurnChangeDelay);   // scaled game time
//       SwitchTurn(0);
//   }
//
// A sequence is started by a component (Component::StartSequence) and runs up to
// its first wait at once. Every wait lasts at least until a later frame, except
// EndOfFrame, which resumes at the end of the current one. Awaiting another
// Sequence runs it as a nested step and continues when it ends.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

class Component;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    ~Sequence();

    // Nested use: `co_await Child();`
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume();

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

namespace detail {

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };

struct SequenceTask {
    uint64_t id = 0;
    Component* owner = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> resumePoint;
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> pred;
    bool expect = true;
    int64_t setFrame = 0;
    uint64_t setSerial = 0;
    bool running = false;
    bool stopped = false;
};

// The task whose coroutine chain is executing right now; awaitables record their
// wait on it.
SequenceTask& CurrentTask();
void Suspend(std::coroutine_handle<> h, WaitKind kind, double until = 0, std::function<bool()> pred = {},
             bool expect = true);

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct PredicateAwaiter {
    std::function<bool()> pred;
    bool expect;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { Suspend(h, WaitKind::Until, 0, std::move(pred), expect); }
    void await_resume() const noexcept {}
};

}  // namespace detail

inline detail::WaitAwaiter Wait(float seconds) { return {detail::WaitKind::Scaled, seconds}; }
inline detail::WaitAwaiter WaitRealtime(float seconds) { return {detail::WaitKind::Realtime, seconds}; }
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0}; }
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0}; }
inline detail::PredicateAwaiter WaitUntil(std::function<bool()> pred) { return {std::move(pred), true}; }
inline detail::PredicateAwaiter WaitWhile(std::function<bool()> pred) { return {std::move(pred), false}; }

// Runs the sequences of one scene.
class SequenceRunner {
public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    SequenceHandle Start(Component* owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(Component* owner);
    void StopEverything();
    bool IsRunning(SequenceHandle handle) const;
    size_t count() const;

    // Resumes every sequence whose wait is over (after Update).
    void ResumeFrame();
    // Resumes the sequences waiting for the end of this frame.
    void ResumeEndOfFrame();

private:
    void Resume(detail::SequenceTask& task);
    bool Ready(const detail::SequenceTask& task) const;
    void Compact();

    std::vector<std::unique_ptr<detail::SequenceTask>> tasks_;
    uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace pf
