#pragma once
// The two music loops, composed in code: a calm one for the home board and a livelier one
// for the match. Each is a few bars whose ringing tails wrap round to the start, so the
// loop has no seam. Made at a lower rate than the effects: the music is soft and dark and
// needs no content above 10 kHz, and the mixer resamples it.

#include <memory>

#include "engine/audio/AudioClip.h"

namespace pf {

class MusicLoops {
  public:
    static constexpr int kSampleRate = 24000;
    static std::shared_ptr<const audio::AudioClip> Home();
    static std::shared_ptr<const audio::AudioClip> Match();
};

}  // namespace pf
