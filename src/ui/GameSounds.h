#pragma once
// Every sound effect of the game, made in code at start-up into clips: nothing is loaded
// from files. A few sounds have variants, so repeated hits and steps do not sound stamped.

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace pf {

enum class Sfx {
    Pull,      // the flick's tension, looped while the drag is held
    PullTick,  // a notch of tension
    Release,   // the flick let go
    Hit,       // piece on piece
    Barrier,   // piece on a barrier
    Rim,       // a piece over the island's edge
    Splash,    // into the water
    LevelUp,   // a pawn rises a level
    SizeUp,    // a piece grows
    Coin,      // one coin of the counter's run
    Sword,     // the sword power starts
    Shield,    // the shield power starts
    SlowMo,    // slow motion begins: a pitch drop
    RoundWin,
    RoundLoss,
    LevelWin,
    LevelLoss,
    Tap,    // a button
    Popup,  // a screen or popup opens
    Tick,   // a roulette step
    Step,   // a footfall on the bridge walk
    Count
};
inline constexpr int kSfxCount = int(Sfx::Count);

class GameSounds {
  public:
    // Synthesises every effect (a few milliseconds).
    static GameSounds Make(int sampleRate);

    static const char* Name(Sfx s);
    int variants(Sfx s) const { return int(clips_[size_t(s)].size()); }
    // Variant `v` modulo the variants there are.
    const std::shared_ptr<const audio::AudioClip>& Get(Sfx s, int v = 0) const;
    // The longest effect, in seconds at normal speed.
    double longest() const;

  private:
    std::array<std::vector<std::shared_ptr<const audio::AudioClip>>, kSfxCount> clips_;
};

}  // namespace pf
