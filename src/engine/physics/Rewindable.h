#pragma once
// Record and rewind for one body: while recording, every fixed step keeps the
// object's pose (world position and rotation, local scale) and its body's linear and
// angular velocity in a ring buffer that holds at most `recordTime` seconds; older
// samples fall off the front. A rewind plays the buffer backwards at `rewindSpeed`
// (1 = real time) from the newest sample, interpolating between samples, and holds
// at the oldest one. While rewinding the body is kinematic, so nothing pushes it off
// its track; it may still push bodies that are not rewound.
//
// StopRewind leaves the body where playback stood and drops the samples after that
// moment, so a later rewind never replays an undone stretch. A dynamic body then
// either moves on with the velocity it had at that moment (keepVelocity) or stands
// still. Going back from kinematic starts a body from rest in the next step, so the
// kept velocity is given back at the step after that, and gravity is held off for
// the one step between, which keeps the pose exactly where playback left it.
//
// A body created during a recording only has samples from its creation on; rewound
// past them it holds at its first pose. The samples belong to the component and go
// with it when its object is destroyed; a group (RewindGroup.h) holds its members by
// Ref and skips the dead, so a destroyed body's samples are never read.
//
// An object driven by code rather than by forces (a slider, a spinner) has a driver
// that must not fight the playback: the driver checks isRewinding() and stands still
// meanwhile. A driver with a state of its own beyond the pose (a direction of travel)
// lends it as a RewindPhase: one number kept with every sample and given back with
// the pose, so the driver carries on from the rewound moment as it was then.

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace pf {

class Rigidbody;

struct RewindSample {
    double time = 0;  // scaled game time at which the body stood so
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.f};
    Vec3 velocity{0.f};
    Vec3 angularVelocity{0.f};
    float phase = 0;  // the driver's own state, when it lends one
};

class RewindPhase {
  public:
    virtual float CapturePhase() const = 0;
    virtual void RestorePhase(float phase) = 0;

  protected:
    ~RewindPhase() = default;
};

class Rewindable final : public Component {
  public:
    bool keepVelocity = true;
    float rewindSpeed = 1;  // playback seconds per second of game time; at most 0 stands still

    // Seconds the buffer holds; sizes the ring at the next StartRecord. Values under
    // one fixed step hold one sample; the bound is 3600 s.
    void SetRecordTime(float seconds);
    float recordTime() const { return recordTime_; }

    void StartRecord();  // from the current buffer on; ends a rewind first
    void StopRecord();
    void ClearSamples();
    void StartRewind();  // ignored while rewinding; ends the recording
    void StopRewind();   // ignored unless rewinding

    bool isRecording() const { return recording_; }
    bool isRewinding() const { return rewinding_; }
    // The playback has reached the oldest sample (or there was none to play).
    bool atOldest() const;
    size_t sampleCount() const { return count_; }
    size_t capacity() const { return ring_.size(); }
    // Seconds between the oldest and newest samples.
    float recordedSeconds() const;
    // Bytes of the ring as sized for the record time at the current fixed step.
    size_t bufferBytes() const;
    // The sample at `time`, interpolated between its neighbours and clamped to the
    // recorded span. Needs at least one sample.
    RewindSample SampleAt(double time) const;
    double playbackTime() const { return cursor_; }

    // `phase` (a component of `owner`, usually the driver itself) is kept with every
    // sample; it is read only while `owner` lives. Null stops it.
    void SetPhaseSource(Component* owner, RewindPhase* phase);
    // The pose, velocities and phase as they stand now.
    RewindSample Capture() const { return Capture(Time::fixedTime); }
    // Puts a captured moment back: ends a rewind first, then the pose and phase, and
    // for a dynamic body the velocities.
    void Restore(const RewindSample& s);

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    // Slot of the i-th oldest sample (i below the capacity): a wrap, not a division,
    // as this runs for every body at every step.
    size_t Slot(size_t i) const {
        const size_t k = head_ + i;
        return k >= ring_.size() ? k - ring_.size() : k;
    }
    const RewindSample& At(size_t i) const { return ring_[Slot(i)]; }
    void Push(const RewindSample& s);
    void Apply(const RewindSample& s);
    RewindSample Capture(double time) const;
    size_t CapacityFor(float seconds) const;

    Ref<Rigidbody> body_;
    Ref<Component> phaseOwner_;
    RewindPhase* phase_ = nullptr;
    float recordTime_ = 5;
    std::vector<RewindSample> ring_;
    size_t head_ = 0, count_ = 0;
    bool recording_ = false, rewinding_ = false;
    double cursor_ = 0;

    // The body's own settings, put back when the rewind ends.
    bool wasKinematic_ = false;
    bool wasGravity_ = true;
    // A kept velocity waiting for the body to be dynamic again.
    bool velocityPending_ = false;
    long long pendingAfterStep_ = 0;
    Vec3 pendingVelocity_{0.f}, pendingAngular_{0.f};
};

}  // namespace pf
