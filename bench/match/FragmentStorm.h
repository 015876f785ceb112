#pragma once
// Keeps 40 fragments in the air over a resting match, in slow motion: each frame it
// breaks pieces' worth of fragments until 40 are alive, and throws up again any that
// have come to rest, at the spot of the island farthest from every piece (so the storm
// costs what fragments cost and the match itself stays as it was). Shared by the
// headless and the windowed fragment benchmarks, with the frame loop both run.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/GameScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "match/GameManager.h"
#include "match/PowerShootBreak.h"
#include "pieces/PlayerController.h"

namespace pf::bench {

class FragmentStorm {
  public:
    static constexpr int kFragments = 40;

    explicit FragmentStorm(GameManager& gm, bool slowMotion = true) : gm_(gm), slowMotion_(slowMotion) {
        const auto pieces = gm.AllPieces();
        Vec3 centre(0.f);
        for (auto* p : pieces) centre += p->transform().position();
        centre /= float(std::max<size_t>(pieces.size(), 1));
        float best = -1;
        for (float x = -2.5f; x <= 2.5f; x += 0.25f)
            for (float z = -2.5f; z <= 2.5f; z += 0.25f) {
                const Vec3 at = centre + Vec3(x, 0, z);
                if (glm::length(Vec3(x, 0, z)) > 2.5f) continue;
                float nearest = 1e9f;
                for (auto* p : pieces)
                    nearest = std::min(nearest, glm::length(Flat(p->transform().position() - at)));
                if (nearest > best) best = nearest, spot_ = at;
            }
        spot_.y += 0.4f;
    }

    // Before each frame.
    void BeforeFrame() {
        Time::timeScale = slowMotion_ ? gm_.SlowMotion : 1.f;
        PowerShootBreak* b = PowerShootBreak::Instance;
        if (!b) return;
        while (b->liveParts() < kFragments) b->InstantiateParts(spot_, 3, 1, {Vec4(0.46f, 0.07f, 0.1f, 1)});
        for (BreakFragment& f : b->fragments()) {
            if (!f.resting) continue;
            f.resting = false;
            f.position = spot_;
            f.velocity = {Random::Range(-1.5f, 1.5f), Random::Range(3.f, 5.f), Random::Range(-1.5f, 1.5f)};
        }
    }

    int flying() const {
        const PowerShootBreak* b = PowerShootBreak::Instance;
        return b ? int(std::count_if(b->fragments().begin(), b->fragments().end(),
                                     [](const BreakFragment& f) { return !f.resting; }))
                 : 0;
    }

  private:
    GameManager& gm_;
    bool slowMotion_;
    Vec3 spot_{0.f};
};

// The loop both fragment benchmarks measure: `step` (one frame of the game) until the
// match rests on the player's turn, where nothing happens until a flick; then, with the
// storm when `storm` is set (in slow motion unless `slowMotion` is off), `step` and
// `draw` for 120 frames (the storm up to strength) and for every iteration. Reports the
// fragments flying and the time scale.
template <class Step, class Draw>
void RunFragmentFrames(benchmark::State& state, MatchScene& match, bool storm, Step&& step, Draw&& draw,
                       bool slowMotion = true) {
    for (int i = 0; i < 3000; ++i) {
        const GameManager* g = match.gm;
        if (g && g->CurrentGamestatus == GameStatus::Playing && g->currentPlayerTurn == 1 && g->steady &&
            g->isSwitched)
            break;
        step();
    }
    if (!match.gm || match.gm->currentPlayerTurn != 1) {
        state.SkipWithError("the match never came to the player's turn");
        return;
    }
    FragmentStorm fragments(*match.gm, slowMotion);
    auto frame = [&] {
        if (storm) fragments.BeforeFrame();
        step();
        draw();
    };
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) frame();
    state.counters["fragments_flying"] = fragments.flying();
    state.counters["time_scale"] = Time::timeScale;
    state.SetLabel(!storm       ? "plain frame"
                   : slowMotion ? "40 fragments, slow motion"
                                : "40 fragments, normal time");
}

}  // namespace pf::bench
