#pragma once
// Plays the player's turns through the input layer, as a finger would: a press on
// one of the player's pieces, a drag back, a release. `aim` pulls away from a
// computer piece with a little noise; `random` drags anywhere.

#include "app/GameScene.h"
#include "engine/core/Math.h"

namespace pf {

class PlayerController;

enum class BotKind { None, Aim, Random };

// The screen point to drag to from `from` (the press on `piece`) so that the pull,
// in the flick's pointer mapping, is `drag`: the piece then flies along `drag`.
Vec2 SolveDragEnd(const PlayerController& piece, Vec2 from, Vec3 drag);

class Bot {
  public:
    Bot(MatchScene& scene, BotKind kind) : m_(scene), kind_(kind) {}

    // Before each frame: queues the next shot when the player may shoot.
    void BeforeFrame();
    int shots() const { return shots_; }

  private:
    bool Plan(PlayerController*& piece, Vec3& drag);
    void MaybeShield();
    void MaybeShop();

    MatchScene& m_;
    BotKind kind_;
    bool shotIssued_ = false;
    double idleSince_ = -1;
    int shots_ = 0;
    bool shopVisited_ = false;
};

}  // namespace pf
