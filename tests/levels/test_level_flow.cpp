// Whole levels through the real scenes: the rounds, the walk to each island, the payout
// and the level's end, and the faults the flow must not have.

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "home/GridManager.h"
#include "levels/ArenaTables.h"
#include "levels/ArmyLevelManager.h"
#include "levels/LevelRounds.h"
#include "levels/LevelTables.h"
#include "levels/PawnBridgeMovement.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/PlayerController.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/UIManager.h"

namespace pf::levelstest {
namespace {

// The flow is the same whatever the authored counts are: these levels keep a fixed table
// of rounds to win (one round, two from level 4, three from 9, four from 16, five from 24).
class LevelFlow : public LevelRun {
  public:
    void SetUp() override {
        // The base set-up runs first and the table is replaced after it, before any Start(). Tests
        // that call SetUp() again in a loop therefore get the fixed rounds each time.
        LevelRun::SetUp();
        LevelTables::Get().RoundDetailsG4 = {{"", 0, 1}, {"", 4, 2}, {"", 9, 3}, {"", 16, 4}, {"", 24, 5}};
    }
};

// Keeps the results in the order the rounds ended, so a test can compare the whole course of a
// level and not just the number of wins.
std::vector<std::string> Results(const LevelRun& r) {
    std::vector<std::string> out;
    for (const Json& e : r.Events("round")) out.push_back(e["result"]);
    return out;
}

TEST_F(LevelFlow, ALevelWonEndToEndPaysItsTallyOnceAndRaisesTheLevelOnce) {
    struct Case {
        int level, rounds;
    } cases[] = {{2, 1}, {9, 3}, {24, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // gtest sets up once per test, so each case ends the current run and opens a new one. The
        // last one is left for gtest to tear down, which keeps the calls paired.
        TearDown();
        SetUp();
        ASSERT_EQ(LevelRounds::Target(LevelTables::Get().RoundDetailsG4, c.level), c.rounds);
        // A balance other than zero shows that the payout is added to it and does not overwrite
        // it.
        save::DiamondValue.Set(500);
        Start(c.level);
        Frames(2);  // the home board is shown and saved
        // Kept from before the first march and compared after the level, since fights and walks
        // must leave the saved home formation as it was.
        const std::string board = save::PawnsPositions.Get();
        ASSERT_FALSE(board.empty());
        // One letter stands for one round, "w" for a win and "l" for a loss, so three rounds to
        // win give "www".
        Play(std::string(size_t(c.rounds), 'w'));

        EXPECT_EQ(Results(*this), std::vector<std::string>(size_t(c.rounds), "win"));
        EXPECT_EQ(Events("start").size(), size_t(c.rounds));
        EXPECT_EQ(Events("island").size(), size_t(c.rounds));
        EXPECT_EQ(Events("march").size(), size_t(c.rounds));
        const auto ends = Events("levelend");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0]["result"], "win");
        EXPECT_EQ(ends[0]["paid"], ends[0]["tally"]);
        EXPECT_GT(ends[0]["tally"].get<int>(), 0);
        // The payout may arrive in several parts. Their sum has to match both the amount reported
        // at the level's end and the growth of the balance.
        int paid = 0;
        for (const Json& p : Events("pay")) {
            EXPECT_EQ(p["why"], "level");
            paid += p["amount"].get<int>();
        }
        EXPECT_EQ(paid, ends[0]["paid"].get<int>());
        EXPECT_EQ(DataHandler::DiamondValue(), 500 + paid);
        EXPECT_EQ(save::CurrentLevel.Get(), c.level + 1);
        EXPECT_EQ(save::PawnsPositions.Get(), board);
        EXPECT_EQ(runner->levelsWon, 1);
    }
}

TEST_F(LevelFlow, ALossInRoundTwoOfThreePaysHalfTheTallyOnQuitAndKeepsTheLevel) {
    save::DiamondValue.Set(500);
    Start(9);
    Play("wl");
    EXPECT_EQ(Results(*this), (std::vector<std::string>{"win", "loss"}));
    const auto ends = Events("levelend");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["result"], "loss");
    const int tally = ends[0]["tally"];
    // Integer division drops the odd diamond: a tally of 35 pays 17.
    EXPECT_EQ(ends[0]["paid"].get<int>(), tally / 2);
    int paid = 0;
    for (const Json& p : Events("pay")) {
        EXPECT_EQ(p["why"], "quit");
        paid += p["amount"].get<int>();
    }
    EXPECT_EQ(paid, tally / 2);
    EXPECT_EQ(DataHandler::DiamondValue(), 500 + paid);
    // The level won in part is played again, as the saved level only moves on after a full win.
    EXPECT_EQ(save::CurrentLevel.Get(), 9);
}

TEST_F(LevelFlow, TheKingFallingAfterANonFinalWinEndsTheLevelOnceAsALoss) {
    Start(9);
    const int wins = save::WinCount.Get();
    ASSERT_TRUE(RunUntilPlaying());
    PushComputerKings();
    // Waits just until the win is recorded. The king is then pushed before round two starts, in
    // the gap where a second result could clash with the first.
    ASSERT_TRUE(RunUntil([&] { return !Events("round").empty(); }, 600));
    PushPlayerKing();
    ASSERT_TRUE(RunUntil([&] { return runner->done(); }, 3000));
    EXPECT_EQ(Results(*this), (std::vector<std::string>{"win", "loss"}));
    EXPECT_EQ(Events("levelend").size(), 1u);
    EXPECT_EQ(Events("levelend")[0]["result"], "loss");
    // Still one start: the level ended before the second round began, although the win had already
    // been counted as a round.
    EXPECT_EQ(Events("start").size(), 1u);
    EXPECT_EQ(save::WinCount.Get(), wins);
    EXPECT_EQ(save::CurrentLevel.Get(), 9);
}

TEST_F(LevelFlow, APawnLostInAWonRoundStaysBehindAndTheRestWalkOn) {
    Start(9);
    ASSERT_TRUE(RunUntilPlaying());
    const size_t pieces = gm().PlayerTeam2.size();
    ASSERT_GE(pieces, 2u);
    // Picks the first piece that is not the king, whose CurrentLevel is 0. The king's fall would
    // end the level instead of costing a pawn.
    for (auto* p : gm().PlayerPieces())
        if (p->CurrentLevel != 0) {
            // Points from the island's centre through the pawn, flattened to the ground, so the
            // push takes the shortest way off the edge.
            Vec3 out = p->transform().position() - runner->current()->match.army->MapPositions[0];
            out.y = 0;
            // The small offset keeps normalize() from dividing by zero for a pawn exactly on the
            // centre: it is then sent along +x.
            p->rb()->SetVelocity(glm::normalize(out + Vec3(0.01f, 0, 0)) * 6.f + Vec3(0, 3, 0));
            break;
        }
    ASSERT_TRUE(RunUntil([&] { return gm().PlayerTeam2.size() == pieces - 1; }, 600));
    // The fall has to be played out first; the kings are pushed only once the match is back in
    // play.
    ASSERT_TRUE(RunUntilPlaying());
    PushComputerKings();
    ASSERT_TRUE(RunUntil([&] { return Events("start").size() == 2; }, 3000));
    // The next round has the survivors only, each made from its own board piece.
    EXPECT_EQ(Events("start")[1]["player"].size(), pieces - 1);
    // The board piece of the lost pawn moves from one list to the other, so the two lists together
    // still hold every piece.
    EXPECT_EQ(runner->current()->home.grid->RemovedObjectList.size(), 1u);
    EXPECT_EQ(runner->current()->home.grid->PlayerObject.size(), pieces - 1);
}

TEST_F(LevelFlow, TheExtraPawnTakesTheFormationSpotOfTheFirstPawnLost) {
    // Saved before Start(), which builds the home board from it. The pawns stand at x 0 and x
    // -1.05, far enough apart to tell which spot was reused.
    save::PawnsPositions.Set(
        R"([{"CurrentSkill":1,"ObjectPosition":{"x":0,"y":0,"z":-0.6},"Objectrotation":{"x":0,"y":0,"z":0}},)"
        R"({"CurrentSkill":1,"ObjectPosition":{"x":-1.05,"y":0,"z":-0.6},"Objectrotation":{"x":0,"y":0,"z":0}}])");
    Start(9);
    Frames(2);
    GridManager& grid = *runner->current()->home.grid;
    ASSERT_EQ(grid.PlayerObject.size(), 3u);  // two pawns and the king
    // Read while the army is still at home, because the board pieces themselves walk along the
    // chain later.
    const Vec3 home[2] = {grid.PlayerObject[0]->transform().position(),
                          grid.PlayerObject[1]->transform().position()};
    ASSERT_TRUE(RunUntilPlaying());
    // The second pawn falls first, then the first; then the round is won.
    const auto pawns = gm().PlayerPieces();
    // The second pawn goes first, so the order of loss is the reverse of the board order. Taking
    // the spot of board piece 0, or of the latest loss, would give x 0 instead of -1.05.
    for (int i : {1, 0}) {
        const size_t before = gm().PlayerTeam2.size();
        PlayerController* p = pawns[size_t(i)];
        // Each pawn is thrown to its own side, pawn 1 towards -x and pawn 0 towards +x, so that
        // neither knocks the other off.
        p->rb()->SetVelocity(Vec3(i == 1 ? -6.f : 6.f, 3, -2));
        ASSERT_TRUE(RunUntil([&] { return gm().PlayerTeam2.size() == before - 1; }, 600));
        ASSERT_TRUE(RunUntilPlaying());
    }
    PushComputerKings();
    ASSERT_TRUE(RunUntil([&] { return Events("start").size() == 2; }, 3000));
    ASSERT_EQ(grid.RemovedObjectList.size(), 2u);
    grid.AddExtraPAwnResponse();
    // Only one of the two lost pawns comes back; the other stays in the list.
    ASSERT_EQ(grid.RemovedObjectList.size(), 1u);
    const Vec3 at = grid.PlayerObject.front()->transform().position();
    // Home positions serve as offsets from the island's formation centre. With that centre at x 0,
    // the pawn belongs at -1.05.
    const Vec3 spot = runner->current()->match.army->FormationCentre(1);
    EXPECT_NEAR(at.x, spot.x + home[1].x, 1e-3);
    EXPECT_NEAR(at.z, spot.z + home[1].z, 1e-3);
    // The returned board piece has its place in the formation but stays hidden at this point.
    EXPECT_FALSE(grid.PlayerObject.front()->activeSelf());
}

TEST_F(LevelFlow, AnUnknownLossOfferVariantEndsTheLevelAsTheDefaultDoes) {
    // 1 is the variant that also applies when none was saved, and 7 is one the game does not know.
    // It is set after SetUp() and before Start(), so the level runs with it.
    for (int variant : {1, 7}) {
        SCOPED_TRACE(variant);
        TearDown();
        SetUp();
        save::PopupType.Set(variant);
        Start(2);
        Play("l");
        ASSERT_EQ(Events("levelend").size(), 1u);
        EXPECT_EQ(Events("levelend")[0]["result"], "loss");
    }
}

TEST_F(LevelFlow, LaterMarchesGoAtTheSpeedOfTheIslandLeftBehind) {
    Start(9);
    ASSERT_TRUE(RunUntilPlaying());
    ArmyLevelManager& army = *runner->current()->match.army;
    GridManager& grid = *runner->current()->home.grid;
    // The first march leaves home, where there is no island behind the army, so it takes the
    // grid's own speed.
    EXPECT_EQ(Events("march")[0]["speed"].get<float>(), grid.MovementSpeed);
    PushComputerKings();
    ASSERT_TRUE(RunUntil([&] { return Events("march").size() == 2; }, 2000));
    // The march is reported before the pieces set off, so the test waits for the first one to move
    // before it reads their speeds.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto& g : grid.PlayerObject)
                if (g)
                    if (auto* w = g->GetComponent<PawnBridgeMovement>(); w && w->Moving) return true;
            return false;
        },
        600));
    const float speed = army.SpeedLeaving(0);
    // If both islands had the same speed, the test could not tell which of them the march had
    // used.
    EXPECT_NE(speed, army.SpeedLeaving(1));  // the islands of level 9 differ
    EXPECT_EQ(Events("march")[1]["speed"].get<float>(), speed);
    for (auto& g : grid.PlayerObject)
        if (auto* w = g->GetComponent<PawnBridgeMovement>(); w && w->Moving) {
            EXPECT_EQ(w->MovementSpeed, speed);
        }
}

TEST_F(LevelFlow, ALayoutWithAnInactiveFirstSideBuildsTheSecondAsSideZeroWithItsOwnSkin) {
    ArenaTables& arena = ArenaTables::Get();
    for (size_t l = 0; l < arena.LevelPrefab.size(); ++l) {
        // Puts an inactive side in front of each layout, with a skin entry at the same place so
        // that sides and skins still line up. Skin 9 acts as a marker for a wrong lookup.
        arena.LevelPrefab[l].sides.insert(arena.LevelPrefab[l].sides.begin(), SpawnSide{false, {}});
        arena.playersSpwanPositions[l].aiPlayers.insert(arena.playersSpwanPositions[l].aiPlayers.begin(),
                                                        AiPlayerSkin{9});
    }
    Start(2);
    ASSERT_TRUE(RunUntilPlaying());
    const int layout = save::LastSelectedSpawnPosition.Get();
    // The skin is found by the side's place in the layout, which is 1, while the side itself is
    // built as number 0. A lookup by the built number would give the marker skin 9.
    const int skin = arena.playersSpwanPositions[size_t(layout)].aiPlayers[1].SkinIndex;
    // Without pieces on the side the loop below would pass without checking anything.
    ASSERT_FALSE(gm().PlayerTeam1.empty());
    for (auto* p : gm().AiPieces(0)) {
        EXPECT_EQ(p->aiIndex, 0);
        EXPECT_EQ(p->AiSkinIndex, skin);
    }
}

// Nobody walks over the water: each bridge stays up until its last walker has stopped.
TEST_F(LevelFlow, ABridgeStaysUpWhileAnyoneWalksOnIt) {
    Start(9);
    // The game scene is built in steps; the match comes in the last.
    ASSERT_TRUE(RunUntil([&] { return runner->current()->match.gm != nullptr; }, 10));
    LevelScene& l = *runner->current();
    ArmyLevelManager& army = *l.match.army;
    GridManager& grid = *l.home.grid;
    auto walking = [&] {
        for (auto& g : grid.PlayerObject)
            if (g)
                if (auto* w = g->GetComponent<PawnBridgeMovement>(); w && w->Moving) return true;
        return false;
    };
    int walkedFrames = 0;
    for (int march = 0; march < 2; ++march) {
        ASSERT_TRUE(RunUntil([&] { return walking(); }, 3000));
        // Read only once somebody walks, when the index already stands for the bridge in use.
        const size_t k = size_t(army.BridgeCurrentIndex);
        ASSERT_LT(k, army.BridgeLevelObject.size());
        GameObject& bridge = *army.BridgeLevelObject[k].Get();
        // The bridge is checked before every single frame, so even one frame without it under a
        // walker fails the test.
        while (walking()) {
            ASSERT_TRUE(bridge.activeSelf()) << "march " << march;
            Frames(1);
            ++walkedFrames;
        }
        // Winning the first round brings on the second march; after that one there is nothing more
        // to start.
        if (march == 0) {
            ASSERT_TRUE(RunUntilPlaying());
            PushComputerKings();
        }
    }
    // Counts the frames of both marches together and asks for more than three seconds of walking,
    // so short walks cannot pass the test by chance.
    EXPECT_GT(walkedFrames, 60 * 3);  // longer than the bridge's own delay
}

// A player's press on the home's play button sends the army off, on the first home and
// on the one the reload after a level brings.
TEST_F(LevelFlow, ThePlayButtonStartsTheLevelAtEveryHomeVisit) {
    // Turns off the runner's own press, so only the simulated pointer can send the army off.
    Start(9, 2, [](LevelRunnerOptions& o) { o.pressPlay = false; });
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Frames(70);  // past the scene's fade-in, which keeps presses off the screens
        // Fetched anew on each visit, because the reload after a level replaces the scene and
        // everything in it.
        LevelScene& l = *runner->current();
        ArmyLevelManager& army = *l.match.army;
        // A fresh home must not remember the press of the visit before, or the army would leave by
        // itself.
        EXPECT_FALSE(army.playPressed());
        ASSERT_NE(l.home.ui->playButton.Get(), nullptr);
        auto rect = ui::UiSystem::Of(*scene).ScreenRectOf(l.home.ui->playButton->gameObject());
        ASSERT_TRUE(rect);
        // A drag that ends where it began is a plain press, here on the middle of the button as
        // laid out on the screen.
        l.home.input->Drag(rect->center(), rect->center(), 1);
        Frames(5);
        EXPECT_TRUE(army.playPressed());
        EXPECT_FALSE(l.home.screens->stack->IsShown(ScreenManager::kStart));
        ASSERT_TRUE(RunUntilPlaying());
        // Losing the king is the shortest way to the level's end, and so to the next home visit.
        PushPlayerKing();
        ASSERT_TRUE(RunUntil([&] { return runner->levels == visit + 1; }, 6000));
    }
    // One march per visit, as each level is lost on its first island, and a single reload between
    // the two visits.
    EXPECT_EQ(Events("march").size(), 2u);
    EXPECT_EQ(Events("reload").size(), 1u);
}

}  // namespace
}  // namespace pf::levelstest
