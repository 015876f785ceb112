#pragma once
// Plays the player's turns through the input layer, as a finger would: a press on
// one of the player's pieces, a drag back, a release; the powers by a tap on the HUD's
// buttons. `aim` pulls away from a
// computer piece with the noise and the pull of a kind of player; `random` drags anywhere.

#include <functional>
#include <optional>
#include <string_view>

#include "app/GameScene.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class PlayerController;

enum class BotKind { None, Aim, Random };

// A kind of player for the aim bot, so the game's balance is measured against more than
// one hand: how far the heading strays, how much of the longest pull a shot uses, and how
// often it goes for the king rather than the nearest piece.
struct PlayerModel {
    std::string_view name;
    float aimNoiseDegrees = 0;         // the heading is off by up to this, either way, uniformly
    float powerMin = 0, powerMax = 0;  // share of the longest pull, drawn uniformly
    int kingOneIn = 2;                 // goes for the king one turn in this many (1: every turn)

    static const PlayerModel& Novice();
    static const PlayerModel& Average();
    static const PlayerModel& Expert();
    // "novice", "average" or "expert"; nothing for any other name.
    static std::optional<PlayerModel> Named(std::string_view name);
    // The model bots get when none is given: the command line's choice, else average.
    static const PlayerModel& Chosen();
    static void Choose(const PlayerModel& model);
};

// The pull of one shot along `towards` (flat, any length): the model's heading noise and
// pull share applied to the longest pull `maxDrag`.
Vec3 ModelDrag(const PlayerModel& model, Vec3 towards, float maxDrag);

// The screen point to drag to from `from` (the press on `piece`) so that the pull,
// in the flick's pointer mapping, is `drag`: the piece then flies along `drag`.
Vec2 SolveDragEnd(const PlayerController& piece, Vec2 from, Vec3 drag);
// The same for any flick's pointer mapping.
Vec2 SolveDragEnd(const std::function<Vec3(Vec2)>& mapPointer, Vec2 from, Vec3 drag);

class Bot {
  public:
    Bot(MatchScene& scene, BotKind kind, const PlayerModel& model = PlayerModel::Chosen())
        : m_(scene), kind_(kind), model_(model) {}

    // Before each frame: queues the next shot when the player may shoot.
    void BeforeFrame();
    int shots() const { return shots_; }

  private:
    bool Plan(PlayerController*& piece, Vec3& drag);
    void MaybeShield();
    // Taps the HUD's power button (0 the shield, 1 the sword) when it is offered and
    // uncovered; true when the tap is queued.
    bool TapPower(int index);

    MatchScene& m_;
    BotKind kind_;
    PlayerModel model_;
    bool shotIssued_ = false;
    double idleSince_ = -1;
    int shots_ = 0;
    bool swordTapped_ = false, shieldTapped_ = false;
    Ref<PlayerController> plannedTarget_;  // kept over the sword's tap for the shot after it
};

}  // namespace pf
