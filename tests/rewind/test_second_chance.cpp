// Second chances through the real scenes, the screens' buttons and a video service
// that grants at once: the move-back after a loss by the king falling and after pawns
// were knocked out too, the revive on a fresh island, one second chance per round, the
// variants that switch the recorder off, a recorder that stops answering, and the
// moving and pushable barriers that the move-back puts back with the pieces.

#include <gtest/gtest.h>

#include <algorithm>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rewindable.h"
#include "engine/physics/Rigidbody.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"
#include "levels/FlatBoxAnim.h"
#include "levels/MapDetailsSelector.h"
#include "levels/RotateMe.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchHooks.h"
#include "match/Shoot3DManager.h"
#include "pieces/PlayerController.h"
#include "screens/ScreensRun.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"

namespace pf::screenstest {
namespace {

struct PieceLook {
    bool ai;
    int side, level, skin;
    Vec3 position, scale;
    Quat rotation;
};

std::vector<PieceLook> Arena(GameManager& gm) {
    std::vector<PieceLook> out;
    for (PlayerController* p : gm.AllPieces())
        out.push_back({p->isAI, p->aiIndex, p->CurrentLevel, p->AiSkinIndex, p->transform().position(),
                       p->transform().localScale, p->transform().rotation()});
    return out;
}

void ExpectSameArena(const std::vector<PieceLook>& want, const std::vector<PieceLook>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(want[i].ai, got[i].ai);
        EXPECT_EQ(want[i].side, got[i].side);
        EXPECT_EQ(want[i].level, got[i].level);
        EXPECT_EQ(want[i].skin, got[i].skin);
        EXPECT_LT(glm::length(want[i].position - got[i].position), 1e-4f);
        EXPECT_LT(glm::length(want[i].scale - got[i].scale), 1e-5f);
        EXPECT_GT(std::abs(glm::dot(want[i].rotation, got[i].rotation)), 1.f - 1e-6f);
    }
}

class SecondChance : public ScreensRun {
  protected:
    // A level past the second with a video, under the saved loss-offer variant, played
    // to the player's turn with everything at rest.
    void ToPlayersTurn(int variant, int level = 3) {
        save::PopupType.Set(variant);
        Begin(level, true);
        ASSERT_TRUE(Tap("PlayButton"));
        ASSERT_TRUE(RunUntil(
            [&] {
                return runner->current() && runner->current()->match.gm &&
                       gm().CurrentGamestatus == GameStatus::Playing && gm().steady &&
                       gm().currentPlayerTurn == 1;
            },
            6000));
    }
    // What a touch and a release do: the snapshot, then the recording of the shot.
    void TouchAndRelease() {
        MatchHooks::Get().SavePlayersData();
        MatchHooks::Get().StartRecord();
    }
    GridManager& grid() { return *GridManager::instance; }
    // Shoves a player pawn off the island and runs until its board pawn is taken off.
    void LosePawn() {
        const size_t before = grid().RemovedObjectList.size();
        for (PlayerController* p : gm().PlayerPieces())
            if (p->CurrentLevel != 0) {
                p->rb()->SetVelocity(Vec3(0, 3, 0) +
                                     6.f * glm::normalize(Flat(p->transform().position() - IslandCentre()) +
                                                          Vec3(1e-3f, 0, 0)));
                break;
            }
        ASSERT_TRUE(RunUntil([&] { return grid().RemovedObjectList.size() > before; }, 600));
    }
    Vec3 IslandCentre() {
        ArmyLevelManager& army = *runner->current()->match.army;
        return army.MapPositions.at(size_t(army.MapIndex));
    }
    void LoseToLossScreen() {
        const size_t rounds = Events("round").size();
        PushPlayerKing();
        ASSERT_TRUE(RunUntil([&] { return Events("round").size() > rounds; }, 600));
        ASSERT_TRUE(RunUntilShown(ScreenManager::kGameOver));
        Frames(2);
    }
    size_t Index(const std::string& ev, size_t from = 0) const {
        for (size_t i = from; i < events.size(); ++i)
            if (events[i]["ev"] == ev) return i;
        return events.size();
    }
};

// A move-back after a loss by the king alone, and after pawns were knocked out first
// (their board pawns taken off the home board): every piece and the board lists are
// as before the undone shot, the coins too, and the player shoots next.
TEST_F(SecondChance, MoveBackRestoresEveryPieceTheBoardAndTheCoins) {
    for (bool pawnsFirst : {false, true}) {
        SCOPED_TRACE(pawnsFirst ? "pawn knocked out, then the king" : "the king alone");
        TearDown();
        SetUp();
        ToPlayersTurn(0);
        Globals.CurrentRoundDiamond = 7;  // earned before the shot
        TouchAndRelease();
        const std::vector<PieceLook> before = Arena(gm());
        const std::vector<Ref<GameObject>> board = grid().PlayerObject, removed = grid().RemovedObjectList;
        const int tally = Globals.CurrentTotalDiamonds;
        Globals.CurrentRoundDiamond += 5;  // a knock-out the shot paid
        if (pawnsFirst) LosePawn();
        Frames(30);
        LoseToLossScreen();
        EXPECT_GT(Globals.CurrentTotalDiamonds, tally) << "the loss screen took the round into the tally";
        EXPECT_TRUE(Visible("ReviveLevel"));
        ASSERT_TRUE(Visible("MoveBackLevel"));
        const size_t mark = events.size();
        ASSERT_TRUE(Tap("MoveBackLevel"));
        EXPECT_EQ(ads.requests.back(), "rewarded:End_Level_MoveBack");
        EXPECT_FALSE(stack().IsShown(ScreenManager::kGameOver));
        ASSERT_TRUE(RunUntil([&] { return Index("start", mark) < events.size(); }, 600));
        const size_t moveback = Index("moveback", mark), begin = Index("rewind", mark),
                     end = Index("rewind", begin + 1), start = Index("start", mark);
        EXPECT_LT(moveback, begin);
        EXPECT_LT(begin, end);
        EXPECT_LT(end, start);
        EXPECT_EQ(events[begin]["phase"], "start");
        EXPECT_GT(events[begin]["seconds"].get<double>(), 0.5);
        EXPECT_EQ(events[end]["phase"], "end");
        EXPECT_LE(events[end]["seconds"].get<double>(), 5.5);

        ExpectSameArena(before, Arena(gm()));
        EXPECT_EQ(grid().PlayerObject, board);
        EXPECT_EQ(grid().RemovedObjectList, removed);
        EXPECT_EQ(Globals.CurrentRoundDiamond, 7);
        EXPECT_EQ(Globals.CurrentTotalDiamonds, tally);
        EXPECT_TRUE(Globals.isRevived);
        // The player's turn, after the start delay, with no computer shot before it.
        const size_t shots = Events("launch").size();
        ASSERT_TRUE(RunUntil([&] { return gm().currentPlayerTurn == 1 && gm().steady; },
                             int((gm().playerStartTurnDelay + 1) * 60)));
        EXPECT_EQ(gm().CurrentGamestatus, GameStatus::Playing);
        EXPECT_EQ(Events("launch").size(), shots);

        // One second chance per round: the next loss offers none.
        LoseToLossScreen();
        Frames(200);
        EXPECT_FALSE(Visible("ReviveLevel"));
        EXPECT_FALSE(Visible("MoveBackLevel"));
        EXPECT_TRUE(Visible("continueNoSkipbtn"));
        EXPECT_FALSE(gm().Revive2Activate());
        EXPECT_FALSE(gm().ReviveStart());
    }
}

TEST_F(SecondChance, ReviveRebuildsTheRoundStartArmyOnAFreshIsland) {
    ToPlayersTurn(2);
    std::vector<int> army;
    for (PlayerController* p : gm().PlayerPieces()) army.push_back(p->CurrentLevel);
    const std::vector<Ref<GameObject>> board = grid().PlayerObject;
    ArmyLevelManager& chain = *runner->current()->match.army;
    const int k = Globals.currentRoundIndex;
    Ref<MapDetailsSelector> island = chain.LevelMapObject.at(size_t(k));
    const int tally = Globals.CurrentTotalDiamonds;
    TouchAndRelease();
    LosePawn();
    Globals.CurrentRoundDiamond += 9;
    LoseToLossScreen();
    EXPECT_FALSE(Visible("MoveBackLevel")) << "no move-back while the recorder is off";
    const size_t mark = events.size();
    ASSERT_TRUE(Tap("ReviveLevel"));
    EXPECT_EQ(ads.requests.back(), "rewarded:End_Level_Revive");
    ASSERT_TRUE(RunUntil([&] { return Index("start", Index("revive", mark)) < events.size(); }, 2000));
    ASSERT_TRUE(RunUntil([&] { return gm().CurrentGamestatus == GameStatus::Playing; }, 600));
    EXPECT_EQ(gm().currentPlayerTurn, 1) << "the player shoots first";
    std::vector<int> now;
    for (PlayerController* p : gm().PlayerPieces()) now.push_back(p->CurrentLevel);
    EXPECT_EQ(now, army);
    EXPECT_EQ(grid().PlayerObject, board);
    EXPECT_TRUE(grid().RemovedObjectList.empty());
    EXPECT_FALSE(island) << "the island was replaced";
    EXPECT_TRUE(chain.LevelMapObject.at(size_t(k)));
    EXPECT_EQ(Globals.CurrentRoundDiamond, 0);
    EXPECT_EQ(Globals.CurrentTotalDiamonds, tally);
    EXPECT_FALSE(stack().IsShown(ScreenManager::kExtraPawn));
    // Pieces stand on the island's place.
    for (PlayerController* p : gm().PlayerPieces())
        EXPECT_LT(glm::length(Flat(p->transform().position() - IslandCentre())), 6.f);
}

// Under the skip variant neither offer shows and the recorder stays off; a move-back
// asked for anyway does nothing.
TEST_F(SecondChance, VariantsWithoutTheRecorderOfferNoMoveBack) {
    ToPlayersTurn(1);
    TouchAndRelease();
    LoseToLossScreen();
    Frames(120);
    EXPECT_TRUE(Visible("SkipLevel"));
    EXPECT_FALSE(Visible("MoveBackLevel"));
    ASSERT_TRUE(Shoot3DManager::Instance);
    EXPECT_TRUE(Shoot3DManager::Instance->switchedOff());
    EXPECT_FALSE(Shoot3DManager::Instance->m_is_rewinding);
    EXPECT_FALSE(gm().CanMoveBack());
    EXPECT_FALSE(gm().Revive2Activate());
}

// The recorder's clock stops mid-rewind (it is switched off): the move-back still ends,
// within the record duration, and rebuilds the arena.
TEST_F(SecondChance, MoveBackNeverWaitsLongerThanTheRecording) {
    ToPlayersTurn(0);
    TouchAndRelease();
    const std::vector<PieceLook> before = Arena(gm());
    LoseToLossScreen();
    ASSERT_TRUE(Tap("MoveBackLevel"));
    Shoot3DManager* rec = Shoot3DManager::Instance;
    ASSERT_TRUE(RunUntil([&] { return rec->m_is_rewinding; }, 120));
    rec->SetEnabled(false);
    const size_t mark = Index("moveback");
    ASSERT_TRUE(RunUntil([&] { return Index("start", mark) < events.size(); },
                         int((rec->longestRewind() + 1.5f) * 60)));
    ExpectSameArena(before, Arena(gm()));
}

// The parts of the round's barrier the recorder plays back, with their poses.
struct BarrierPose {
    Ref<Rewindable> part;
    Vec3 position;
    Quat rotation;
};

std::vector<BarrierPose> BarrierParts(GameObject& barrier) {
    std::vector<BarrierPose> out;
    std::vector<Transform*> open{&barrier.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (Rewindable* r = t->gameObject().GetComponent<Rewindable>())
            out.push_back({r, t->position(), t->rotation()});
        for (Transform* c : t->children()) open.push_back(c);
    }
    return out;
}

std::vector<BarrierPose> PosesNow(const std::vector<BarrierPose>& parts) {
    std::vector<BarrierPose> out = parts;
    for (BarrierPose& p : out)
        if (p.part) {
            p.position = p.part->transform().position();
            p.rotation = p.part->transform().rotation();
        }
    return out;
}

// How far a part went in one frame: along its track and about its axis.
struct Step {
    Vec3 move;
    float turn;  // degrees, signed about world y
};
std::vector<Step> Steps(const std::vector<BarrierPose>& a, const std::vector<BarrierPose>& b) {
    std::vector<Step> out;
    for (size_t i = 0; i < a.size(); ++i) {
        const Quat d = b[i].rotation * glm::inverse(a[i].rotation);
        out.push_back({b[i].position - a[i].position, glm::degrees(glm::eulerAngles(d).y)});
    }
    return out;
}

// A move-back on an island whose barrier moves on its own (sliders and spinners) and on
// one whose barrier is pushed about by the shot: while the shot plays back each part
// follows its recording with its driver at rest, the rebuilt round finds every part
// within 1 mm of where it stood at the snapshot, and the drivers go on as they went
// then (same direction, same pace).
TEST_F(SecondChance, MoveBackPutsTheBarriersBackAndTheirDriversGoOn) {
    struct Case {
        int level;
        bool driven;  // parts move on their own; otherwise the test knocks them about
    } cases[] = {{4, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TearDown();
        SetUp();
        ToPlayersTurn(0, c.level);
        ArmyLevelManager& chain = *runner->current()->match.army;
        MapDetailsSelector* island = chain.LevelMapObject.at(size_t(Globals.currentRoundIndex)).Get();
        ASSERT_TRUE(island && island->raisedBarrier());
        std::vector<BarrierPose> parts = BarrierParts(*island->raisedBarrier());
        ASSERT_FALSE(parts.empty());
        int drivers = 0;
        for (const BarrierPose& p : parts)
            drivers += p.part->gameObject().GetComponent<FlatBoxAnim>() ||
                       p.part->gameObject().GetComponent<RotateMe>();
        EXPECT_EQ(drivers > 0, c.driven);

        TouchAndRelease();
        const std::vector<BarrierPose> snapshot = PosesNow(parts);
        Frames(1);
        const std::vector<Step> pace = Steps(snapshot, PosesNow(parts));
        if (!c.driven)
            for (const BarrierPose& p : parts)
                if (Rigidbody* rb = p.part->gameObject().GetComponent<Rigidbody>())
                    rb->SetVelocity({2, 1, -1});
        Frames(40);
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_GT(glm::length(parts[i].part->transform().position() - snapshot[i].position), 0.05f)
                << "part " << i << " moved during the shot";
        LoseToLossScreen();
        // The sliders travel the other way by now, so the rebuilt round must give them
        // their direction at the snapshot, not the one they had at the end.
        std::vector<std::pair<FlatBoxAnim*, float>> sliders;
        for (size_t i = 0; i < parts.size(); ++i)
            if (auto* f = parts[i].part->gameObject().GetComponent<FlatBoxAnim>())
                sliders.push_back({f, glm::dot(pace[i].move, f->transform().parent()->rotation() *
                                                                 Vec3(f->isx, 0, f->isz))});
        EXPECT_TRUE(RunUntil(
            [&] {
                return std::all_of(sliders.begin(), sliders.end(),
                                   [](auto& s) { return s.first->speed * s.second < 0; });
            },
            300));
        const size_t mark = events.size();
        ASSERT_TRUE(Tap("MoveBackLevel"));
        Shoot3DManager* rec = Shoot3DManager::Instance;
        ASSERT_TRUE(RunUntil([&] { return rec->m_is_rewinding; }, 120));
        // The playback has the parts, not their drivers.
        for (int f = 0; f < 20 && rec->m_is_rewinding; ++f) {
            Frames(1);
            for (const BarrierPose& p : parts) {
                const Rewindable& r = *p.part;
                ASSERT_TRUE(r.isRewinding());
                const RewindSample at = r.SampleAt(r.playbackTime());
                EXPECT_LT(glm::length(r.transform().position() - at.position), 1e-4f);
            }
        }
        ASSERT_TRUE(
            RunUntil([&] { return Index("rewind", Index("rewind", mark) + 1) < events.size(); }, 600));
        const std::vector<BarrierPose> rebuilt = PosesNow(parts);
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(i));
            ASSERT_TRUE(parts[i].part);
            EXPECT_LT(glm::length(rebuilt[i].position - snapshot[i].position), 1e-3f);
            EXPECT_GT(std::abs(glm::dot(rebuilt[i].rotation, snapshot[i].rotation)), 1.f - 1e-6f);
        }
        Frames(1);
        const std::vector<Step> after = Steps(rebuilt, PosesNow(parts));
        for (size_t i = 0; i < parts.size() && c.driven; ++i) {
            SCOPED_TRACE("part " + std::to_string(i));
            EXPECT_LT(glm::length(after[i].move - pace[i].move), 1e-4f);
            EXPECT_NEAR(after[i].turn, pace[i].turn, 1e-2f);
        }
        // And smoothly on: no frame jumps further than its pace.
        std::vector<BarrierPose> last = PosesNow(parts);
        for (int f = 0; f < 60 && c.driven; ++f) {
            Frames(1);
            const std::vector<BarrierPose> now = PosesNow(parts);
            const std::vector<Step> step = Steps(last, now);
            for (size_t i = 0; i < parts.size(); ++i) {
                EXPECT_LT(glm::length(step[i].move), glm::length(pace[i].move) + 1e-4f) << "frame " << f;
                EXPECT_LT(std::abs(step[i].turn), std::abs(pace[i].turn) + 1e-2f) << "frame " << f;
            }
            last = now;
        }
    }
}

}  // namespace
}  // namespace pf::screenstest
