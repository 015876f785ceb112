#pragma once
// Keeps 40 fragments in the air over a resting match, in slow motion: each frame it
// breaks pieces' worth of fragments until 40 are alive, and throws up again any that
// have come to rest, at the spot of the island farthest from every piece (so the storm
// costs what fragments cost and the match itself stays as it was). Shared by the
// headless and the windowed fragment benchmarks.

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/PowerShootBreak.h"
#include "pieces/PlayerController.h"

namespace pf::bench {

class FragmentStorm {
  public:
    static constexpr int kFragments = 40;

    explicit FragmentStorm(GameManager& gm) : gm_(gm) {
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
        Time::timeScale = gm_.SlowMotion;
        PowerShootBreak* b = PowerShootBreak::Instance;
        if (!b) return;
        while (b->liveParts() < kFragments) b->InstantiateParts(spot_, 3, 1, {Vec4(0.46f, 0.07f, 0.1f, 1)});
        // Looking for the fallen ones is the benchmark's own cost: a few times a second.
        GameObject* clones = gm_.CloneParent.Get();
        if (!clones || ++frame_ % 6 != 0) return;
        for (BreakPart* part : clones->GetComponentsInChildren<BreakPart>()) {
            auto* body = part->gameObject().GetComponent<Rigidbody>();
            if (!body || glm::length(body->velocity()) > 0.3f) continue;
            part->gameObject().transform().SetPosition(spot_);
            body->SetVelocity(
                {Random::Range(-1.5f, 1.5f), Random::Range(3.f, 5.f), Random::Range(-1.5f, 1.5f)});
        }
    }

    int flying() const {
        int n = 0;
        if (GameObject* clones = gm_.CloneParent.Get())
            for (BreakPart* part : clones->GetComponentsInChildren<BreakPart>())
                if (auto* body = part->gameObject().GetComponent<Rigidbody>();
                    body && glm::length(body->velocity()) > 0.3f)
                    ++n;
        return n;
    }

  private:
    GameManager& gm_;
    Vec3 spot_{0.f};
    int frame_ = 0;
};

}  // namespace pf::bench
