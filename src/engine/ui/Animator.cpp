// Index: [SECTION] States, [SECTION] Definition and parameters, [SECTION] Playing.

#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace pf::ui {
namespace {

// Bool transitions that lead into each other could otherwise chase forever.
constexpr int kMaxChain = 8;
// Gives currentState something lasting to refer to when no state has been entered.
const std::string kNoState;

}  // namespace

// [SECTION] States ------------------------------------------------------------------

AnimatorState& AnimatorState::Scale(std::optional<Vec3> from, Vec3 to, float duration, Ease ease,
                                    float delay) {
    // An empty `from` is kept empty here; Enter fills it with the object's value at that moment.
    motions.push_back({AnimProperty::Scale, from, to, duration, delay, ease, {}});
    return *this;
}

AnimatorState& AnimatorState::Fade(std::optional<float> from, float to, float duration, Ease ease,
                                   float delay) {
    std::optional<Vec3> f;
    // Alpha travels in x, so every property shares the Vec3 path through Enter and Apply.
    if (from) f = Vec3(*from, 0.f, 0.f);
    motions.push_back({AnimProperty::Alpha, f, Vec3(to, 0.f, 0.f), duration, delay, ease, {}});
    return *this;
}

AnimatorState& AnimatorState::Slide(std::optional<Vec2> from, Vec2 to, float duration, Ease ease,
                                    float delay) {
    std::optional<Vec3> f;
    if (from) f = Vec3(*from, 0.f);
    motions.push_back({AnimProperty::Position, f, Vec3(to, 0.f), duration, delay, ease, {}});
    return *this;
}

AnimatorState& AnimatorState::Custom(float duration, std::function<void(float)> apply, Ease ease,
                                     float delay) {
    // The 0 to 1 range is only a filler: Apply hands the function the eased progress itself.
    motions.push_back({AnimProperty::Custom, Vec3(0.f), Vec3(1.f), duration, delay, ease, std::move(apply)});
    return *this;
}

// Without motions this is 0, so a state that does not loop ends on its first Update.
float AnimatorState::length() const {
    float l = 0;
    for (const AnimMotion& m : motions) l = std::max(l, m.end());
    return l;
}

// [SECTION] Definition and parameters -------------------------------------------------

AnimatorState& Animator::AddState(std::string name) {
    // The first state added is the one OnEnable and Restart enter. current_ points into states_,
    // so its elements must stay in place while the animator runs.
    states_.emplace_back();
    states_.back().name = std::move(name);
    return states_.back();
}

AnimatorState* Animator::FindState(const std::string& name) {
    for (AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::AddTransition(std::string from, std::string to, AnimCondition when) {
    transitions_.push_back({std::move(from), std::move(to), std::move(when)});
}

bool Animator::Leaves(const Transition& t) const {
    return t.from == kAnyState || (current_ && current_->name == t.from);
}

// Triggers are not stored: one sent while inactive, or with no transition to match, is lost.
// Starting first lets transitions out of the opening state match; among several, the first added
// whose target exists wins.
void Animator::SetTrigger(const std::string& name) {
    if (!isActiveAndEnabled()) return;
    EnsureStarted();
    for (const Transition& t : transitions_) {
        if (t.when.kind != AnimCondition::Kind::Trigger || t.when.parameter != name || !Leaves(t)) continue;
        if (AnimatorState* s = FindState(t.to)) {
            Enter(*s, 0);
            return;
        }
    }
}

void Animator::SetBool(const std::string& name, bool value) {
    // A name not seen before starts as false, so setting it to false changes nothing. The value is
    // kept even while inactive, ready for the next Enter.
    bool& b = bools_[name];
    if (b == value) return;
    b = value;
    if (!isActiveAndEnabled()) return;
    if (!current_) {
        EnsureStarted();  // entering takes the boolean's transitions too
        return;
    }
    TakeBoolTransitions(0);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::TakeBoolTransitions(int depth) {
    // Depth grows by one with each Enter in the chain. If A and B lead to each other on the same
    // true boolean, SetBool in A causes eight entries and then stops.
    if (depth >= kMaxChain) return;
    for (const Transition& t : transitions_) {
        if (t.when.kind == AnimCondition::Kind::Trigger || !Leaves(t)) continue;
        // Without this, a transition from any state would keep re-entering its own target while
        // its boolean holds.
        if (current_ && current_->name == t.to) continue;
        bool want = t.when.kind == AnimCondition::Kind::IfTrue;
        if (GetBool(t.when.parameter) != want) continue;
        if (AnimatorState* s = FindState(t.to)) {
            Enter(*s, depth + 1);
            return;
        }
    }
}

// [SECTION] Playing -------------------------------------------------------------------

const std::string& Animator::currentState() const {
    return current_ ? current_->name : kNoState;
}

bool Animator::isPlaying() const {
    return current_ && (current_->loop != AnimLoop::None || time_ < current_->length());
}

void Animator::Play(const std::string& state) {
    if (AnimatorState* s = FindState(state)) {
        Enter(*s, 0);
    } else {
        Log::Warning(Str("animator on ", gameObject().name, ": no state \"", state, "\""));
    }
}

void Animator::Snap(const std::string& state) {
    AnimatorState* s = FindState(state);
    if (!s) {
        Log::Warning(Str("animator on ", gameObject().name, ": no state \"", state, "\""));
        return;
    }
    Enter(*s, 0);
    // An enter handler or a boolean may already have moved on to another state, and a looping
    // state has no end to jump to.
    if (current_ != s || s->loop != AnimLoop::None) return;
    time_ = s->length();
    ApplyAt(time_);
    ended_ = true;  // a snap skips the end actions
}

void Animator::OnEnable() {
    // With resetOnEnable off, an animator that already has a state carries on from where it
    // stopped.
    if ((resetOnEnable || !current_) && !states_.empty()) Enter(states_.front(), 0);
}

void Animator::Restart() {
    if (!states_.empty()) Enter(states_.front(), 0);
}

void Animator::EnsureStarted() {
    if (!current_) Restart();
}

void Animator::Enter(AnimatorState& state, int depth) {
    current_ = &state;
    time_ = 0;
    ended_ = false;
    // Start values are all read before ApplyAt writes any, one for each motion and in the same
    // order, as ApplyAt pairs them by index.
    from_.clear();
    for (const AnimMotion& m : state.motions)
        from_.push_back(m.from ? *m.from
                               : (m.property == AnimProperty::Custom ? Vec3(0.f) : Current(m.property)));
    // Applied at once, so the start values show without waiting for an Update; delayed motions
    // hold theirs until the delay is over.
    ApplyAt(0);
    if (state.onEnter) {
        // Runs a copy, so the function survives if the handler replaces onEnter.
        auto f = state.onEnter;
        f();
    }
    // If the handler entered another state, that Enter has already taken its own transitions.
    if (current_ == &state) TakeBoolTransitions(depth);
}

void Animator::Update() {
    EnsureStarted();
    // A finished state lets go of the values, so code may set them afterwards.
    if (!current_ || ended_) return;
    AnimatorState* state = current_;
    time_ += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    ApplyAt(time_);
    if (state->loop != AnimLoop::None || time_ < state->length()) return;
    // Set before the handler runs: a Play inside it clears the flag for the new state, and setting
    // it afterwards would end that state at once.
    ended_ = true;
    if (state->onEnd) {
        auto f = state->onEnd;
        f();
    }
    if (current_ != state || !isActiveAndEnabled()) return;  // the handler moved on
    // Deactivating wins over `next`, which is then not played.
    if (state->deactivateAtEnd) {
        gameObject().SetActive(false);
        return;
    }
    if (!state->next.empty()) Play(state->next);
}

void Animator::ApplyAt(float time) {
    const AnimatorState& s = *current_;
    float cycle = s.length();
    // With a cycle of 0.5 s, time 0.7 becomes 0.2 when restarting and 0.3 when running back and
    // forth. A zero cycle is left alone, since fmod by zero gives NaN.
    if (s.loop != AnimLoop::None && cycle > 0) {
        if (s.loop == AnimLoop::Restart) {
            time = std::fmod(time, cycle);
        } else {
            float phase = std::fmod(time, 2 * cycle);
            time = phase <= cycle ? phase : 2 * cycle - phase;
        }
    }
    for (size_t i = 0; i < s.motions.size() && i < from_.size(); ++i) {
        const AnimMotion& m = s.motions[i];
        float local = time - m.delay;
        // A delay of 0.2 and a duration of 0.4 put time 0.3 at progress 0.25. A zero duration
        // jumps from start to end when the delay has passed, avoiding the division.
        float p = m.duration > 0 ? Clamp01(local / m.duration) : (local >= 0 ? 1.f : 0.f);
        Apply(m, from_[i], Evaluate(m.ease, p));
    }
}

void Animator::Apply(const AnimMotion& m, Vec3 from, float k) {
    Vec3 v = from + (m.to - from) * k;
    switch (m.property) {
        case AnimProperty::Scale:
            transform().localScale = v;
            return;
        case AnimProperty::Alpha:
            Group().alpha = v.x;
            return;
        case AnimProperty::Position:
            // On UI objects the motion goes into an offset apart from the base position; elsewhere
            // it overwrites local x and y and leaves z as it was.
            if (auto* rt = gameObject().GetComponent<RectTransform>()) {
                rt->animOffset = Vec2(v);
            } else {
                transform().localPosition.x = v.x;
                transform().localPosition.y = v.y;
            }
            return;
        case AnimProperty::Custom:
            if (m.apply) m.apply(k);
            return;
    }
}

// Must read the same places Apply writes, or a motion without a `from` would jump when its state
// is entered.
Vec3 Animator::Current(AnimProperty p) {
    switch (p) {
        case AnimProperty::Scale:
            return transform().localScale;
        case AnimProperty::Alpha:
            return Vec3(float(Group().alpha), 0.f, 0.f);
        case AnimProperty::Position:
            if (auto* rt = gameObject().GetComponent<RectTransform>()) return Vec3(rt->animOffset, 0.f);
            return Vec3(transform().localPosition.x, transform().localPosition.y, 0.f);
        case AnimProperty::Custom:
            break;
    }
    return Vec3(0.f);
}

// Adds the group on first need, so even reading the current alpha can put one on the object.
CanvasGroup& Animator::Group() {
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) return *g;
    return *gameObject().AddComponent<CanvasGroup>();
}

}  // namespace pf::ui
