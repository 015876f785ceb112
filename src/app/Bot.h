#pragma once
// Plays the player's turns through the input layer, as a finger would: a press on
// one of the player's pieces, a drag back, a release. `aim` pulls away from a
// computer piece with a little noise; `random` drags anywhere.

#include "app/GameScene.h"
#include "engine/core/Math.h"

namespace pf {

class PlayerController;

enum class BotKind { None, Aim, Random };

class Bot {
public:
    Bot(MatchScene& scene, BotKind kind) : m_(scene), kind_(kind) {}

    // Before each frame: queues the next shot when the player may shoot.
    void BeforeFrame();
    int shots() const { return shots_; }

private:
    bool Plan(PlayerController*& piece, Vec3& drag);
    // The screen point whose drag mapping differs from `from`'s by `drag`.
    Vec2 SolveEnd(const PlayerController& piece, Vec2 from, Vec3 drag) const;

    MatchScene& m_;
    BotKind kind_;
    bool shotIssued_ = false;
    double idleSince_ = -1;
    int shots_ = 0;
};

}  // namespace pf
