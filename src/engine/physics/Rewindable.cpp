/*
 * Records a body's motion into a ring of timed samples and plays it back by moving a time cursor
 * towards the oldest one. FixedUpdate drives both directions: it pushes a capture while recording,
 * or steps the cursor and applies the interpolated sample while rewinding. Ring order is by
 * strictly rising time, which the search in SampleAt relies on. Ending a rewind spans several
 * calls, because the velocity is only handed over once the physics step count has moved on.
 */
#include "engine/physics/Rewindable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RewindGroup.h"
#include "engine/physics/Rigidbody.h"

namespace pf {

namespace {
constexpr float kMaxRecordTime = 3600;
}

void Rewindable::Awake() {
    body_ = gameObject().GetComponent<Rigidbody>();
    Rewinders::Of(scene()).Add(this);
}

void Rewindable::SetRecordTime(float seconds) {
    // Clamping would let a NaN through, and CapacityFor would then convert it to an integer.
    if (!std::isfinite(seconds)) seconds = 0;
    recordTime_ = std::clamp(seconds, 0.f, kMaxRecordTime);
}

size_t Rewindable::CapacityFor(float seconds) const {
    const float step = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    // N steps are bounded by N + 1 samples: 5 s at a step of 0.02 s gives 251. The small addend
    // keeps a quotient that rounds to just under a whole number from losing a sample.
    return size_t(std::floor(double(seconds) / step + 1e-3)) + 1;
}

size_t Rewindable::bufferBytes() const {
    return CapacityFor(recordTime_) * sizeof(RewindSample);
}

void Rewindable::StartRecord() {
    if (rewinding_) StopRewind();
    const size_t want = CapacityFor(recordTime_);
    if (ring_.size() != want) {
        // Keep what is there, oldest first, in a ring of the new size.
        std::vector<RewindSample> kept;
        // When shrinking, the newest samples win: with 10 held and room for 4, copying starts at
        // index 6.
        const size_t from = count_ > want ? count_ - want : 0;
        for (size_t i = from; i < count_; ++i) kept.push_back(At(i));
        ring_.assign(want, RewindSample{});
        std::copy(kept.begin(), kept.end(), ring_.begin());
        head_ = 0;
        count_ = kept.size();
    }
    recording_ = true;
}

void Rewindable::StopRecord() {
    if (!recording_) return;
    recording_ = false;
    // The pose as the last step left it, so playback starts from where the body stands.
    Push(Capture(Time::fixedTime));
}

void Rewindable::ClearSamples() {
    head_ = count_ = 0;
    cursor_ = 0;
}

RewindSample Rewindable::Capture(double time) const {
    RewindSample s;
    s.time = time;
    const Transform& t = transform();
    s.position = t.position();
    s.rotation = t.rotation();
    s.scale = t.localScale;
    if (Rigidbody* rb = body_.Get()) {
        s.velocity = rb->velocity();
        s.angularVelocity = rb->angularVelocity();
    }
    // The owner's Ref is tested because phase_ is a raw pointer that cannot tell whether its
    // object still lives.
    if (phase_ && phaseOwner_) s.phase = phase_->CapturePhase();
    return s;
}

void Rewindable::SetPhaseSource(Component* owner, RewindPhase* phase) {
    // Both are set or both are null, so a phase without an owner to watch over it is never called.
    phaseOwner_ = phase ? owner : nullptr;
    phase_ = owner ? phase : nullptr;
}

void Rewindable::Restore(const RewindSample& s) {
    // Must come before Apply: StopRewind applies the pose at the cursor, which would overwrite s.
    if (rewinding_) StopRewind();
    Apply(s);
    Rigidbody* rb = body_.Get();
    if (!rb || rb->isKinematic) return;
    if (velocityPending_) {
        // Back from the playback's kinematic step: the velocity comes with the pending one.
        pendingVelocity_ = s.velocity;
        pendingAngular_ = s.angularVelocity;
        return;
    }
    rb->SetVelocity(s.velocity);
    rb->SetAngularVelocity(s.angularVelocity);
}

void Rewindable::Push(const RewindSample& s) {
    if (ring_.empty()) return;
    // StopRecord stamps the current fixed time while FixedUpdate stamps one step earlier, so a
    // recording resumed at once can capture the same time twice. The newer capture replaces the
    // older, which keeps times distinct.
    if (count_ > 0 && At(count_ - 1).time >= s.time) --count_;  // the same moment again
    if (count_ == ring_.size()) {
        // Dropping the oldest frees the slot the new sample takes: in a full ring of 4 with head_
        // 3, head_ becomes 0 and the write goes to slot 3.
        head_ = Slot(1);
        --count_;
    }
    ring_[Slot(count_)] = s;
    ++count_;
    // Bounded by time as well, should the fixed step have changed since the sizing.
    while (count_ > 1 && s.time - ring_[head_].time > double(recordTime_) + 1e-6) {
        head_ = Slot(1);
        --count_;
    }
}

float Rewindable::recordedSeconds() const {
    return count_ < 2 ? 0.f : float(At(count_ - 1).time - At(0).time);
}

bool Rewindable::atOldest() const {
    return count_ == 0 || cursor_ <= At(0).time;
}

RewindSample Rewindable::SampleAt(double time) const {
    if (time <= At(0).time) return At(0);
    if (time >= At(count_ - 1).time) return At(count_ - 1);
    // The last sample at or before `time`.
    size_t lo = 0, hi = count_ - 1;
    // At(lo).time <= time < At(hi).time holds throughout, given the two early returns, so the
    // divisor below is above zero.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (At(mid).time <= time ? lo : hi) = mid;
    }
    const RewindSample& a = At(lo);
    const RewindSample& b = At(hi);
    const float u = float((time - a.time) / (b.time - a.time));
    RewindSample s;
    s.time = time;
    s.position = glm::mix(a.position, b.position, u);
    s.rotation = glm::slerp(a.rotation, b.rotation, u);
    s.scale = glm::mix(a.scale, b.scale, u);
    s.velocity = glm::mix(a.velocity, b.velocity, u);
    s.angularVelocity = glm::mix(a.angularVelocity, b.angularVelocity, u);
    // A state such as a direction does not blend: the earlier sample's holds.
    s.phase = a.phase;
    return s;
}

void Rewindable::Apply(const RewindSample& s) {
    Transform& t = transform();
    t.SetPosition(s.position);
    t.SetRotation(s.rotation);
    if (t.localScale != s.scale) t.localScale = s.scale;
    if (phase_ && phaseOwner_) phase_->RestorePhase(s.phase);
}

void Rewindable::StartRewind() {
    if (rewinding_) return;
    // Before anything else, so the closing sample holds the velocities of the body while still
    // dynamic and the cursor starts from it.
    StopRecord();
    rewinding_ = true;
    velocityPending_ = false;
    cursor_ = count_ > 0 ? At(count_ - 1).time : 0;
    if (Rigidbody* rb = body_.Get()) {
        wasKinematic_ = rb->isKinematic;
        rb->isKinematic = true;
    }
}

void Rewindable::StopRewind() {
    if (!rewinding_) return;
    rewinding_ = false;
    // With no samples this stays at its defaults, so the body keeps its pose and is left with zero
    // velocity.
    RewindSample now;
    if (count_ > 0) {
        now = SampleAt(cursor_);
        Apply(now);
        // The undone stretch is gone; the moment playback stopped is the newest sample.
        while (count_ > 0 && At(count_ - 1).time > cursor_) --count_;
        // The ring now ends exactly at the cursor: with samples at 1.00, 1.02 and 1.04 and the
        // cursor at 1.03, 1.04 is dropped and the blend at 1.03 is added.
        if (count_ == 0 || At(count_ - 1).time < cursor_) Push(now);
    }
    Rigidbody* rb = body_.Get();
    if (!rb) return;
    rb->isKinematic = wasKinematic_;
    if (wasKinematic_) return;
    velocityPending_ = true;
    // Rigidbody ignores SetVelocity until the switch to dynamic has been applied, so the velocity
    // waits. If the count is 100 here, FixedUpdate hands it over once it reads 101 or more.
    pendingAfterStep_ = PhysicsWorld::Of(scene()).stepCount();
    pendingVelocity_ = keepVelocity ? now.velocity : Vec3(0.f);
    pendingAngular_ = keepVelocity ? now.angularVelocity : Vec3(0.f);
    wasGravity_ = rb->useGravity;
    rb->useGravity = false;
}

void Rewindable::FixedUpdate() {
    if (velocityPending_ && PhysicsWorld::Of(scene()).stepCount() > pendingAfterStep_) {
        velocityPending_ = false;
        if (Rigidbody* rb = body_.Get()) {
            rb->useGravity = wasGravity_;
            rb->SetVelocity(pendingVelocity_);
            rb->SetAngularVelocity(pendingAngular_);
        }
    }
    if (rewinding_) {
        if (count_ == 0) return;
        const float speed = std::isfinite(rewindSpeed) ? std::max(rewindSpeed, 0.f) : 0.f;
        // At speed 2 and a delta of 0.02 s the cursor goes from 4.00 to 3.96. Clamping to the
        // oldest time is what makes playback hold there.
        cursor_ = std::max(cursor_ - double(Time::deltaTime) * speed, At(0).time);
        Apply(SampleAt(cursor_));
        return;
    }
    // Before the step: the pose is the one the previous step left.
    if (recording_) Push(Capture(Time::fixedTime - Time::fixedDeltaTime));
}

void Rewindable::OnDisable() {
    // A body hidden mid-rewind gets its own settings back; it stays where it stood.
    if (rewinding_) StopRewind();
    // StopRewind above may just have set this, so the kept velocity is discarded here rather than
    // handed over after a later enable.
    if (velocityPending_) {
        velocityPending_ = false;
        if (Rigidbody* rb = body_.Get()) rb->useGravity = wasGravity_;
    }
}

}  // namespace pf
