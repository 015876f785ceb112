/*
 * Animates transforms and plain numbers over time. A transform factory registers a tween through
 * Add and fills in two closures that share a start value: begin_ records it, apply_ writes the
 * blend for a given progress. Update passes time through the delay, the loops and the ease into
 * apply_, and hands over to Finish once the last loop is reached. Killing only sets a flag, so it
 * can happen inside a callback; the sweep that ends Update frees the flagged tweens.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"

namespace pf {

// hasTarget_ separates a tween that never had a target from one whose target is gone, since
// target_ tests empty in both cases. The returned reference survives growth of the list because
// the tween lives on the heap, but it dies in the sweep after the tween ends.
Tween& TweenRunner::Add(GameObject* target, float duration) {
    auto t = std::make_unique<Tween>();
    t->target_ = target;
    t->hasTarget_ = target != nullptr;
    t->duration_ = duration;
    t->serial_ = nextSerial_++;
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

Tween& TweenRunner::Move(GameObject& g, Vec3 to, float duration) {
    Tween& t = Add(&g, duration);
    // The start value is held by shared pointer because begin_ writes it and apply_ reads it from
    // separate closures.
    auto from = std::make_shared<Vec3>();
    Transform* tr = &g.transform();
    t.begin_ = [=] { *from = tr->position(); };
    t.apply_ = [=](float k) { tr->SetPosition(glm::mix(*from, to, k)); };
    return t;
}

Tween& TweenRunner::MoveAxis(GameObject& g, Axis axis, float to, float duration) {
    Tween& t = Add(&g, duration);
    auto from = std::make_shared<float>();
    Transform* tr = &g.transform();
    int i = int(axis);
    t.begin_ = [=] { *from = tr->position()[i]; };
    t.apply_ = [=](float k) {
        // The position is read afresh at each step and just one component replaced, so tweens on
        // the other axes can run at the same time.
        Vec3 p = tr->position();
        p[i] = Lerp(*from, to, k);
        tr->SetPosition(p);
    };
    return t;
}

Tween& TweenRunner::LocalMove(GameObject& g, Vec3 to, float duration) {
    Tween& t = Add(&g, duration);
    auto from = std::make_shared<Vec3>();
    Transform* tr = &g.transform();
    t.begin_ = [=] { *from = tr->localPosition; };
    t.apply_ = [=](float k) { tr->localPosition = glm::mix(*from, to, k); };
    return t;
}

Tween& TweenRunner::Scale(GameObject& g, Vec3 to, float duration) {
    Tween& t = Add(&g, duration);
    auto from = std::make_shared<Vec3>();
    Transform* tr = &g.transform();
    t.begin_ = [=] { *from = tr->localScale; };
    t.apply_ = [=](float k) { tr->localScale = glm::mix(*from, to, k); };
    return t;
}

Tween& TweenRunner::Rotate(GameObject& g, Vec3 euler, float duration) {
    Tween& t = Add(&g, duration);
    auto from = std::make_shared<Quat>();
    Transform* tr = &g.transform();
    Quat to = EulerDegrees(euler);
    t.begin_ = [=] { *from = tr->rotation(); };
    t.apply_ = [=](float k) { tr->SetRotation(glm::slerp(*from, to, k)); };
    return t;
}

Tween& TweenRunner::RotateBy(GameObject& g, Vec3 euler, float duration) {
    Tween& t = Add(&g, duration);
    auto from = std::make_shared<Quat>();
    Transform* tr = &g.transform();
    t.begin_ = [=] { *from = tr->localRotation; };
    // The angles are scaled before the quaternion is built, so turns past 180 degrees survive: 720
    // at k = 0.5 applies 360. A slerp between two end rotations would lose the full turns.
    t.apply_ = [=](float k) { tr->localRotation = glm::normalize(*from * EulerDegrees(euler * k)); };
    return t;
}

namespace {
// Offset factor of a punch at linear progress k: oscillates and fades to 0 at the end.
float PunchShape(float k, int vibrato, float elasticity) {
    // The sine makes vibrato half swings. With vibrato 2 and elasticity 0.5, k = 0.25 gives 1 *
    // 0.75 = 0.75, and k = 0.75 gives -1 * 0.5 * 0.25 = -0.125.
    float s = std::sin(k * float(std::max(1, vibrato)) * std::numbers::pi_v<float>);
    if (s < 0) s *= elasticity;
    return s * (1 - k);
}
}  // namespace

Tween& TweenRunner::PunchScale(GameObject& g, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween& t = Add(&g, duration);
    // Linear progress keeps the swings evenly spaced, as PunchShape does its own fading. At k = 1
    // the factor is 0, so Finish restores the starting scale.
    t.ease_ = Ease::Linear;
    auto from = std::make_shared<Vec3>();
    Transform* tr = &g.transform();
    t.begin_ = [=] { *from = tr->localScale; };
    t.apply_ = [=](float k) { tr->localScale = *from + punch * PunchShape(k, vibrato, elasticity); };
    return t;
}

Tween& TweenRunner::PunchPosition(GameObject& g, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween& t = Add(&g, duration);
    t.ease_ = Ease::Linear;
    auto from = std::make_shared<Vec3>();
    Transform* tr = &g.transform();
    t.begin_ = [=] { *from = tr->localPosition; };
    t.apply_ = [=](float k) { tr->localPosition = *from + punch * PunchShape(k, vibrato, elasticity); };
    return t;
}

Tween& TweenRunner::Value(float from, float to, float duration, std::function<void(float)> set,
                          GameObject* owner) {
    Tween& t = Add(owner, duration);
    t.ease_ = Ease::Linear;
    t.apply_ = [=, set = std::move(set)](float k) { set(Lerp(from, to, k)); };
    return t;
}

void TweenRunner::Kill(GameObject& target, bool complete) {
    for (auto& t : tweens_) {
        if (t->killed_ || t->target_.Get() != &target) continue;
        // Finish jumps to the end value and runs the completion action; without complete, the
        // object stays where the last step left it.
        if (complete) Finish(*t);
        t->killed_ = true;
    }
}

void TweenRunner::KillById(int id) {
    // Tweens start with id 0, so passing 0 matches those that were never given an id.
    for (auto& t : tweens_)
        if (t->id_ == id) t->killed_ = true;
}

void TweenRunner::KillAll() {
    for (auto& t : tweens_) t->killed_ = true;
}

bool TweenRunner::IsTweening(const GameObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](auto& t) { return !t->killed_ && t->target_.Get() == &target; });
}

size_t TweenRunner::count() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->killed_; }));
}

void TweenRunner::Finish(Tween& t) {
    // A tween completed during its delay has not recorded its start yet, and apply_ needs it.
    if (!t.begun_ && t.begin_) t.begin_();
    t.begun_ = true;
    // A yoyo with an even number of legs ends where it started.
    float end = (t.loopType_ == LoopType::Yoyo && t.loops_ > 0 && t.loops_ % 2 == 0) ? 0.f : 1.f;
    t.apply_(end);
    // Marked dead before the action runs, so IsTweening and count no longer include this tween
    // when the action asks.
    t.killed_ = true;
    if (t.onComplete_) {
        auto done = std::move(t.onComplete_);
        done();
    }
}

void TweenRunner::Update(float deltaTime, float unscaledDeltaTime) {
    size_t n = tweens_.size();  // tweens made during the pass start next update
    for (size_t i = 0; i < n; ++i) {
        // Refers to the heap object, not the list slot, so it stays valid when a callback adds
        // tweens and the list reallocates.
        Tween& t = *tweens_[i];
        if (t.killed_) continue;
        if (t.hasTarget_ && !t.target_) {
            t.killed_ = true;
            continue;
        }
        float dt = t.unscaled_ ? unscaledDeltaTime : deltaTime;
        if (t.waited_ < t.delay_) {
            t.waited_ += dt;
            if (t.waited_ < t.delay_) continue;
            // Time beyond the delay counts towards the tween: with a delay of 0.5, waited_ going
            // from 0.4 to 0.6 leaves 0.1.
            dt = t.waited_ - t.delay_;
        }
        if (!t.begun_) {
            if (t.begin_) t.begin_();
            t.begun_ = true;
        }
        t.elapsed_ += dt;
        // The floor avoids dividing by zero; a zero-length tween finishes on the first update with
        // a normal time step.
        float d = std::max(t.duration_, 1e-6f);
        float progress = t.elapsed_ / d;
        float cycle = std::floor(progress);
        // A loop count of 0 plays once, and a negative one never gets here.
        if (t.loops_ >= 0 && cycle >= float(std::max(1, t.loops_))) {
            Finish(t);
            continue;
        }
        float local = progress - cycle;
        // Odd cycles of a yoyo run in reverse: progress 1.25 is cycle 1 with local 0.25, so the
        // ease receives 0.75.
        bool backward = t.loopType_ == LoopType::Yoyo && int(cycle) % 2 == 1;
        t.apply_(Evaluate(t.ease_, backward ? 1 - local : local));
    }
    std::erase_if(tweens_, [](auto& t) { return t->killed_; });
}

}  // namespace pf
