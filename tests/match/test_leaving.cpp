// A piece leaves play once: whatever its body does after it is out (grows for a
// knock-out, shrinks, is moved back across the arena's edge or the water's top), it is
// not taken out, paid for or credited again; and a new round pays nothing for the
// pieces of the last one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArenaTables.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchHooks.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {
namespace {

using match_leaving = MatchFixture;

int OutsOf(const MatchFixture& f, int pieceId) {
    int n = 0;
    for (const Json& e : f.Events("out"))
        if (e["piece"] == pieceId) ++n;
    return n;
}

// A slow slide straight outward, without a hop: the piece tips over the edge and is
// still beside it for a few frames after it is out.
void SlideOff(MatchFixture& f, PlayerController& piece) {
    piece.rb()->SetVelocity(glm::normalize(Flat(piece.transform().position() - f.runner->arenaCenter)) *
                            1.5f);
}

// Puts the piece back over the island just inside its edge, high up, still flying
// outward: it crosses the edge again within a few frames.
void BackOverTheEdge(MatchFixture& f, PlayerController& piece) {
    const Vec3 center = f.runner->arenaCenter;
    const Vec3 out = Flat(piece.transform().position() - center);
    const float radius = ArenaTables::Get().islandSizes.at(0).radius;
    piece.transform().SetPosition(center + glm::normalize(out) * (radius - 0.8f) + Vec3(0, 2.2f, 0));
    piece.rb()->SetVelocity(glm::normalize(out) * 5.f);
}

TEST_F(match_leaving, APieceIsOutOncePaidOnceAndDecidesTheRoundOnceWhateverItsBodyDoesAfter) {
    enum class Piece { ComputerPawn, ComputerKing, PlayerKing };
    struct Case {
        const char* name;
        Piece piece;
        std::function<void(MatchFixture&, PlayerController&)> after;  // the frame after it is out
    };
    const Case cases[] = {
        {"a computer pawn grows to twice its size", Piece::ComputerPawn,
         [](MatchFixture&, PlayerController& p) { p.transform().localScale *= 2.f; }},
        {"a computer pawn shrinks to half its size", Piece::ComputerPawn,
         [](MatchFixture&, PlayerController& p) { p.transform().localScale *= 0.5f; }},
        {"a computer pawn is moved back over the island and flies out again", Piece::ComputerPawn,
         [](MatchFixture& f, PlayerController& p) { BackOverTheEdge(f, p); }},
        {"a computer king grows for a knock-out", Piece::ComputerKing,
         [](MatchFixture&, PlayerController& p) { p.IncreaseMyKillCount(); }},
        {"the player's king grows for a knock-out", Piece::PlayerKing,
         [](MatchFixture&, PlayerController& p) { p.IncreaseMyKillCount(); }},
        {"the player's king is moved back over the island and flies out again", Piece::PlayerKing,
         [](MatchFixture& f, PlayerController& p) { BackOverTheEdge(f, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(7);
        Start(0);
        ASSERT_TRUE(RunUntilPlayerCanShoot());
        PlayerController* piece = c.piece == Piece::ComputerPawn   ? SidePawns(0)[0]
                                  : c.piece == Piece::ComputerKing ? SideKing(0)
                                                                   : PlayerKing();
        ASSERT_NE(piece, nullptr);
        const int id = piece->pieceId;
        const size_t sideBefore = m.gm->AiPieces(0).size();
        SlideOff(*this, *piece);
        ASSERT_TRUE(RunUntil([&] { return OutsOf(*this, id) == 1; }, 300));
        const int level = Events("out").back()["level"];
        Frames(1);
        c.after(*this, *piece);
        RunSeconds(2.5);  // past the side's clearing and the round's decision

        EXPECT_EQ(OutsOf(*this, id), 1);
        const bool computer = c.piece != Piece::PlayerKing;
        EXPECT_EQ(Globals.CurrentRoundDiamond, computer ? MatchHooks::Get().giveMeKillCoin(level) : 0);
        std::vector<std::string> results;
        std::vector<int> coins;
        for (const Json& e : Events("round")) results.push_back(e["result"]);
        for (const Json& e : Events("coins")) coins.push_back(e["coins"]);
        if (c.piece == Piece::ComputerPawn) {
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(m.gm->AiPieces(0).size(), sideBefore - 1);
        } else {
            EXPECT_EQ(results, std::vector<std::string>{computer ? "win" : "loss"});
            EXPECT_EQ(coins, std::vector<int>{Globals.CurrentRoundDiamond});
        }
    }
}

TEST_F(match_leaving, APieceCrossingTheWatersTopTwiceCreditsItsShooterOnce) {
    Start(0);
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    PlayerController& shooter = *PlayerPawns()[1];
    const float pull = m.gm->MinimumForceMagnitude + 0.1f;
    Flick(shooter, Vec3(0, 0, pull));
    PlayerController& faller = *SidePawns(0)[0];
    PushOutward(faller);
    ASSERT_TRUE(RunUntil([&] { return GrowCount(shooter.pieceId) == 1; }, 180));
    // Lift it back above the water and let it drop in again.
    const Vec3 at = faller.transform().position();
    faller.transform().SetPosition({at.x, ArenaTables::Get().waterLevel + 1.f, at.z});
    faller.rb()->SetVelocity(Vec3(0, -2.f, 0));
    RunSeconds(1.5);
    EXPECT_EQ(GrowCount(shooter.pieceId), 1);
    EXPECT_EQ(OutsOf(*this, faller.pieceId), 1);
}

TEST_F(match_leaving, ANewRoundPaysNothingForTheLastRoundsPieces) {
    RunnerOptions o;
    o.layout = 0;
    o.matches = 2;
    runner = std::make_unique<MatchRunner>(m, o);
    runner->Begin();
    ASSERT_TRUE(RunUntilPlayerCanShoot());
    // The player's king out: a loss, with every computer piece still on the island.
    PushOutward(*PlayerKing());
    ASSERT_TRUE(RunUntil([&] { return Events("start").size() == 2; }, 600));
    const size_t outsBefore = Events("out").size();
    Frames(3);  // the last round's pieces are destroyed at the end of the frame
    EXPECT_EQ(Globals.CurrentRoundDiamond, 0);
    EXPECT_EQ(Events("out").size(), outsBefore);
}

}  // namespace
}  // namespace pf::matchtest
