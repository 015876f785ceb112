// Growth on a knock-out: what a credited piece becomes, and who is credited when a
// piece drops into the water after a shot.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "pieces/NumberLabel.h"
#include "pieces/OpponentAI.h"
#include "pieces/PieceTables.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {
namespace {

using match_growth = MatchFixture;

// A shot that travels a little and hits nothing: forward for a pawn, sideways for the king.
void ShootQuietly(MatchFixture& f, PlayerController& shooter) {
    // Just past the minimum pull, so the shot launches but stays weak enough to leave the other
    // pieces where they are.
    const float pull = f.m.gm->MinimumForceMagnitude + 0.1f;
    f.Flick(shooter, shooter.IsKing() ? Vec3(pull, 0, 0) : Vec3(0, 0, pull));
    // This counts the whole log, so the helper fits only the first launch after a boot. A failed
    // ASSERT here ends the helper alone; the calling test runs on.
    ASSERT_EQ(f.Events("launch").size(), 1u);
}

// Each case boots afresh, lets the shooter make a harmless shot so that it is the last shooter,
// then pushes a computer pawn off by hand. The growth that follows therefore comes from the credit
// and not from a collision, and is compared with the piece tables.
TEST_F(match_growth, ACreditedPieceRisesALevelOrOnlyGrowsAtTheTop) {
    struct Case {
        const char* name;
        bool king;
        int pawnModels;  // 0: as authored
        int kingSteps;   // growth steps kings took earlier in the level
        int level;       // after the credit
        int kingStepsAfter;
        int topStepsAfter;
    };
    // Player pawns start at level 1. With two pawn models level 1 is already the top, so the third
    // case stays at 1 and counts a top step instead of rising to 2.
    const Case cases[] = {
        {"a level-1 pawn becomes level 2", false, 0, 0, 2, 0, 0},
        {"the king keeps level 0 and grows one step", true, 0, 0, 0, 1, 0},
        {"a pawn at the top keeps its level and grows by the kings' steps", false, 2, 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(9);
        PieceTables& t = PieceTables::Get();
        if (c.pawnModels) t.pawnModelCount = c.pawnModels;
        Start(0);
        t.extraScaleForKing = c.kingSteps;
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController& shooter = c.king ? *PlayerKing() : *PlayerPawns()[1];
        const float massBefore = shooter.rb()->mass;
        const int levelBefore = shooter.CurrentLevel;
        ShootQuietly(*this, shooter);
        PushOutward(*SidePawns(0)[0]);
        ASSERT_TRUE(RunUntil([&] { return GrowCount(shooter.pieceId) == 1; }, 120));
        RunSeconds(1.5);  // the size tween ends; nothing else is credited
        EXPECT_EQ(GrowCount(shooter.pieceId), 1);

        EXPECT_EQ(shooter.CurrentLevel, c.level);
        const float mass = t.StoneDetailsBasedOnStoneLevel[size_t(c.level)].Mass;
        EXPECT_FLOAT_EQ(shooter.rb()->mass, mass);
        // Where the level stays, the mass must have been the table's before the credit too:
        // growing by steps changes the size and not the weight.
        if (c.level == levelBefore) {
            EXPECT_FLOAT_EQ(massBefore, mass);
        }
        EXPECT_EQ(t.extraScaleForKing, c.kingStepsAfter);
        EXPECT_EQ(t.extraScaleForQueenA, c.topStepsAfter);
        // The expected size is the scale of the level's model, plus one step factor for each step
        // in kingStepsAfter. The king gets 0 + 1 = 1 step. The pawn at the top gets the kings' 2
        // steps, not the 1 counted in topStepsAfter. The plain level-up gets none.
        Vec3 scale = t.CharacterPawnsoffsetsScale[size_t(t.GiveMeModelIndexes(c.level))];
        if (c.king || c.pawnModels) scale += t.ScaleFactorAfterLastModelReached * float(c.kingStepsAfter);
        EXPECT_NEAR(glm::distance(shooter.transform().localScale, scale), 0.f, 1e-3f);
        // The label shows the level one-based for pawns (and 1 for the king).
        auto* label =
            shooter.Slot(PlayerController::kNumberLabelSlot)->GetComponentInChildren<NumberLabel>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, std::to_string(c.level + 1));
    }
}

TEST_F(match_growth, TheWaterCreditsTheLastShooterUnlessTheFallenPieceIsOnItsSide) {
    enum class Faller { PlayerPawn, Side0Pawn, Side1Pawn };
    struct Case {
        const char* name;
        bool computerShot;  // side 0 shot last, else the player
        Faller faller;
        bool credited;
    };
    const Case cases[] = {
        {"the player's shot, a computer piece falls: the shooter grows", false, Faller::Side0Pawn, true},
        {"the player's shot, a piece of the player's falls: nobody grows", false, Faller::PlayerPawn, false},
        {"side 0's shot, a piece of the player's falls: its shooter grows", true, Faller::PlayerPawn, true},
        {"side 0's shot, a piece of side 1 falls: its shooter grows", true, Faller::Side1Pawn, true},
        {"side 0's shot, a piece of its own falls: nobody grows", true, Faller::Side0Pawn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(12);
        m.ai->MaxMAgnitude = 1;  // the computer's shot itself knocks nothing out
        // This layout must have at least two computer sides, since one case drops a pawn of side
        // 1.
        Start(2);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController* shooter = PlayerPawns()[1];
        ShootQuietly(*this, *shooter);
        // The player's launch is the first in the log, so the second is the computer's. The push
        // below follows it directly, while side 0 is still the last to have shot.
        if (c.computerShot) {
            ASSERT_TRUE(RunUntil([&] { return Events("launch").size() == 2; }, 900));
            const Json shot = Events("launch")[1];
            ASSERT_EQ(shot["team"], "ai");
            ASSERT_EQ(shot["side"], 0);
            shooter = PieceById(shot["piece"]);
            ASSERT_NE(shooter, nullptr);
        }

        PlayerController* faller = nullptr;
        switch (c.faller) {
            case Faller::PlayerPawn:
                faller = PlayerPawns()[0];
                break;
            case Faller::Side1Pawn:
                faller = SidePawns(1)[0];
                break;
            case Faller::Side0Pawn:
                // The first pawn of side 0 other than the shooter, so that a missing growth is
                // down to the shared side and not to the shooter itself being out. If the king
                // shot, this is simply the first pawn.
                for (auto* p : SidePawns(0))
                    if (p != shooter && !faller) faller = p;
                break;
        }
        ASSERT_NE(faller, nullptr);
        // Growths logged up to here are cut off below, so only those after the push count.
        const size_t grownBefore = Events("grow").size();
        const int fallerId = faller->pieceId;
        PushOutward(*faller);
        ASSERT_TRUE(RunUntil(
            [&] {
                // Waits for this very piece, as a count of outs could be met by another one
                // falling.
                for (const Json& e : Events("out"))
                    if (e["piece"] == fallerId) return true;
                return false;
            },
            120));
        // A piece is out at the arena's edge but is credited only at the water, so it needs time
        // to drop. The same wait gives a wrong growth time to show in the cases without credit.
        RunSeconds(1.0);
        const std::vector<Json> all = Events("grow");
        const std::vector<Json> grown(all.begin() + long(grownBefore), all.end());
        if (c.credited) {
            ASSERT_EQ(grown.size(), 1u);
            EXPECT_EQ(grown[0]["piece"], shooter->pieceId);
        } else {
            EXPECT_TRUE(grown.empty()) << grown.size() << " grew";
        }
    }
}

TEST_F(match_growth, ThreePiecesInTheWaterGrowTheShooterThreeTimes) {
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& shooter = *PlayerPawns()[1];
    ShootQuietly(*this, shooter);
    std::vector<PlayerController*> pawns = SidePawns(0);
    // All three pawns are pushed off while the side's king stays on the island, so the side is not
    // beaten before the third credit.
    ASSERT_EQ(pawns.size(), 3u);
    // Left and right straight out, then the middle one through the gap on the left.
    PushOutward(*pawns[0]);
    PushOutward(*pawns[2]);
    // The middle pawn waits until both neighbours are out; otherwise it could run into the left
    // one instead of passing through its gap.
    ASSERT_TRUE(RunUntil([&] { return Events("out").size() == 2; }, 120));
    PushOff(*pawns[1], {-1, 0, 0.25f});
    ASSERT_TRUE(RunUntil([&] { return GrowCount(shooter.pieceId) == 3; }, 180));
    // Leaves time for a fourth, unwanted growth to appear before the count is checked again.
    RunSeconds(1.5);
    EXPECT_EQ(GrowCount(shooter.pieceId), 3);
    EXPECT_EQ(Events("out").size(), 3u);
    // One level for each credit: 1 + 3 = 4, and the mass is that of row 4.
    EXPECT_EQ(shooter.CurrentLevel, 4);
    EXPECT_FLOAT_EQ(shooter.rb()->mass, PieceTables::Get().StoneDetailsBasedOnStoneLevel[4].Mass);
}

}  // namespace
}  // namespace pf::matchtest
