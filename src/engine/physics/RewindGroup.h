#pragma once
// Rewindable bodies driven together. Rewinders is the scene's list of every
// Rewindable that has woken (each adds itself); a RewindGroup takes its members from
// it (or one by one) and holds them by Ref, so members destroyed since are skipped
// and never touched.

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rewindable.h"

namespace pf {

class Rewinders final : public SceneSystem {
  public:
    static Rewinders& Of(Scene& scene);
    void Add(Rewindable* r);
    // The live ones, in the order they woke; the dead are dropped from the list.
    std::vector<Ref<Rewindable>> Live();

  private:
    std::vector<Ref<Rewindable>> all_;
};

class RewindGroup {
  public:
    void Refresh(Scene& scene);  // every live Rewindable of the scene whose object is shown
    bool Add(Rewindable* r);     // false when null or already a member
    void Clear() { members_.clear(); }

    void SetKeepVelocity(bool keep);
    void SetRecordTime(float seconds);
    void SetRewindSpeed(float speed);
    void StartRecord();
    void StopRecord();
    void ClearSamples();
    void StartRewind();
    void StopRewind();

    // Members still alive.
    size_t liveCount() const;
    // The live members' ring buffers at their record time.
    size_t bufferBytes() const;
    const std::vector<Ref<Rewindable>>& members() const { return members_; }

  private:
    template <class F>
    void Each(F&& f) const {
        for (const Ref<Rewindable>& r : members_)
            if (Rewindable* p = r.Get()) f(*p);
    }
    std::vector<Ref<Rewindable>> members_;
};

}  // namespace pf
