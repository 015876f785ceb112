// The sword and the shield through the real scenes: what they do to the pieces, when
// they end, what they cost, and that normal time always comes back.

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "app/Bot.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArmyLevelManager.h"
#include "levels/LevelTables.h"
#include "levels/MapDetailsSelector.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/PowerShootBreak.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"
#include "shop/ShopPowers.h"

namespace pf::levelstest {
namespace {

// Adds to LevelRun the waits and aiming that the power tests share. Both waits step whole frames
// until a turn state holds, so false means the frame limit ran out. The aiming works on world
// positions and goes through the real pointer input.
class PowerRun : public LevelRun {
  public:
    // A level in play on the player's turn, both powers unlocked and in stock.
    void StartWithPowers(int swords, int shields, int booster = 1, int level = 4) {
        // The saved values are written before Start so that the level comes up with them. The two
        // availability flags are set after it, so that a test's powers do not depend on the levels
        // at which they unlock.
        save::SelectedBoosterIndex.Set(booster);
        save::totalSwordAmount.Set(swords);
        save::totalShielAmount.Set(shields);
        Start(level);
        // A failed ASSERT leaves this helper alone and not the calling test, which then goes on
        // with the availability flags as the level set them.
        ASSERT_TRUE(RunUntilPlayerTurn());
        Globals.isSwordPowerAvailable = true;
        Globals.isShieldPowerAvailable = true;
    }

    bool RunUntilPlayerTurn(int maxFrames = 6000) {
        return RunUntil(
            [&] {
                // With no level loaded, or no match controller in it yet, the answer is "not yet";
                // gm() may be called only past this check.
                if (!runner->current() || !runner->current()->match.gm) return false;
                GameManager& g = gm();
                // The turn number alone is not enough: pieces may still roll, the switch may still
                // be running or the player's shot may be spent. The turn marker on a piece,
                // checked next, is the last sign that a flick will be taken.
                if (g.CurrentGamestatus != GameStatus::Playing || g.currentPlayerTurn != 1 || !g.steady ||
                    !g.isSwitched || Globals.isplayerturnover)
                    return false;
                for (auto* p : g.PlayerPieces())
                    if (p->turnMarkerShown()) return true;
                return false;
            },
            maxFrames);
    }

    // Stops between the start of the computer's turn and its launch. The shield tests need this
    // gap, because the shield is refused on the player's turn and must be on before the shot.
    bool RunUntilComputerAims(int maxFrames = 3000) {
        return RunUntil([&] { return gm().isAITurn && !OpponentAI::Instance->shotLaunched; }, maxFrames);
    }

    // A finger's flick of `piece` toward `at` with a pull of `length`.
    void FlickToward(PlayerController& piece, Vec3 at, float length) {
        // The world direction becomes a screen drag: it starts at the piece's screen point, and
        // SolveDragEnd finds the end that gives the wanted pull. Only the direction to `at`
        // counts, as the flattened vector is normalized and then scaled. `at` must therefore
        // differ from the piece's place on the ground plane, or there is no direction. Eight
        // frames cover the six of the drag and the release.
        PointerInput& input = *runner->current()->match.input;
        const Vec3 s = Camera::main()->WorldToScreenPoint(piece.transform().position());
        const Vec3 drag = glm::normalize(Flat(at - piece.transform().position())) * length;
        input.Drag({s.x, s.y}, SolveDragEnd(piece, {s.x, s.y}, drag), 6);
        Frames(8);
    }

    // The player's piece with the clearest straight line to `target`.
    PlayerController* ClearestShooter(const PlayerController& target) {
        // Each shooter is rated by the piece that stands closest to its line of fire, and the
        // highest rating wins. The shooter and the target lie on the line themselves and are left
        // out. The result is null only when the player has no pieces.
        PlayerController* best = nullptr;
        float bestGap = -1;
        const Vec3 to = Flat(target.transform().position());
        for (auto* p : gm().PlayerPieces()) {
            const Vec3 from = Flat(p->transform().position());
            float gap = 1e9f;
            for (auto* q : gm().AllPieces()) {
                if (q == p || q == &target) continue;
                const Vec3 at = Flat(q->transform().position());
                // How far along the line the nearest point to the piece lies, from 0 at the
                // shooter to 1 at the target. For a line from (0,0,0) to (0,0,4) and a piece at
                // (1,0,2), u is 8/16 = 0.5 and the gap is 1. A piece behind the shooter at z = -1
                // gives -0.25, clamped to 0, so its distance to the shooter counts.
                const float u =
                    std::clamp(glm::dot(at - from, to - from) / glm::dot(to - from, to - from), 0.f, 1.f);
                gap = std::min(gap, glm::length(at - (from + (to - from) * u)));
            }
            if (gap > bestGap) bestGap = gap, best = p;
        }
        return best;
    }

    // Keeps the order of emission, so for a power used once entry 0 is its start and entry 1 its
    // end.
    std::vector<Json> PowerEvents(const std::string& what) const {
        std::vector<Json> out;
        for (const Json& e : Events("power"))
            if (e["what"] == what) out.push_back(e);
        return out;
    }
};

// Looks at the computer's side 0 alone and returns null when no such piece is left, so callers
// check the result before they aim at it.
PlayerController* ComputerPiece(GameManager& g, bool king) {
    for (auto* p : g.AiPieces(0))
        if (p->IsKing() == king) return p;
    return nullptr;
}

TEST_F(PowerRun, TheSwordCutsAPawnInSlowMotionAndNormalTimeComesBack) {
    StartWithPowers(2, 0);
    ASSERT_TRUE(gm().StartSwordPower(1));
    EXPECT_EQ(save::totalSwordAmount.Get(), 1);
    EXPECT_TRUE(Globals.isSwordPower);
    EXPECT_EQ(Globals.activatedPowers, 1);
    // A second start in the same turn, or later in the level, is refused and costs nothing.
    EXPECT_FALSE(gm().StartSwordPower(1));
    EXPECT_EQ(save::totalSwordAmount.Get(), 1);
    // One frame passes before the look is checked. Child 1 of the power holder is the one shown
    // for the sword; child 0 is checked where the shield ends.
    Frames(1);
    for (auto* p : gm().PlayerPieces())
        EXPECT_TRUE(
            p->Slot(PlayerController::kPowerHolderSlot)->transform().GetChild(1)->gameObject().activeSelf());

    PlayerController* pawn = ComputerPiece(gm(), false);
    ASSERT_NE(pawn, nullptr);
    // The shooter is picked for its open line, since another piece in the way could take the hit
    // and leave the pawn uncut.
    PlayerController* shooter = ClearestShooter(*pawn);
    FlickToward(*shooter, pawn->transform().position(), 6.f);
    // FlickToward returns after the release, so the armed shot is already in flight here and must
    // have slowed the clock.
    EXPECT_FLOAT_EQ(Time::timeScale, gm().SlowMotion);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const Json& e : Events("out"))
                if (e["how"] == "sword") return true;
            return false;
        },
        900))
        << "the armed piece cut nothing";
    // The wait above stops on the frame of the cut, so the last "out" event is taken as the cut
    // piece's.
    EXPECT_EQ(Events("out").back()["team"], "ai");
    // The cut piece breaks into its own level's computer set, which shrinks away.
    PowerShootBreak& breaker = *PowerShootBreak::Instance;
    // Levels past the last set use the last one: with three sets, level 5 takes index 2. The array
    // must not be empty, as the index would then be -1 before the cast.
    const int cutLevel = Events("out").back()["level"];
    const auto& set =
        breaker
            .AICharacterPeseObject[size_t(std::min(cutLevel, int(breaker.AICharacterPeseObject.size()) - 1))];
    EXPECT_EQ(breaker.liveParts(), int(set.Objects.size()));
    for (const BreakFragment& f : breaker.fragments()) {
        EXPECT_EQ(f.level, cutLevel);
        EXPECT_EQ(f.side, 1);
    }
    // The comparison is exact: time must be set back to 1, not merely eased close to it.
    ASSERT_TRUE(RunUntil([&] { return Time::timeScale == 1.f; }, 1200));
    EXPECT_FALSE(shooter->isSwordPowerdhot);

    // The sword ends when the turn passes; every later turn starts in normal time.
    ASSERT_TRUE(RunUntilComputerAims());
    EXPECT_FALSE(Globals.isSwordPower);
    EXPECT_EQ(Globals.activatedPowers, 0);
    // One event for the start and one for the end; the refused second start must not have left a
    // third.
    ASSERT_EQ(PowerEvents("sword").size(), 2u);
    EXPECT_EQ(PowerEvents("sword")[1]["on"], false);
    // The result is dropped on purpose. The computer's turn may lead back to the player or end the
    // round, and the checks below hold for both.
    RunUntil([&] { return gm().currentPlayerTurn == 1 || gm().CurrentGamestatus == GameStatus::Over; }, 3000);
    EXPECT_TRUE(RunUntil([&] { return breaker.liveParts() == 0; }, 600)) << "fragments outlive their shrink";
    for (const Json& t : Events("turn")) EXPECT_EQ(t["timeScale"], 1.0);
}

TEST_F(PowerRun, FragmentsScatterLandOnTheIslandOrSinkTouchNoPieceAndShrinkAway) {
    StartWithPowers(0, 0);
    PowerShootBreak& breaker = *PowerShootBreak::Instance;
    // The island the match is on (the platform nearest the pieces' middle) and the water.
    Vec3 middle(0.f);
    for (auto* p : gm().AllPieces()) middle += p->transform().position();
    middle /= float(gm().AllPieces().size());
    const Collider* island = nullptr;
    // Several maps can be loaded, each with its own platform, so the nearest one on the ground
    // plane is taken; height plays no part.
    for (const auto& map : ArmyLevelManager::Instance->LevelMapObject)
        for (Collider* c : map->gameObject().GetComponentsInChildren<Collider>())
            if (c->gameObject().name == "Island" &&
                (!island || glm::length(Flat(c->transform().position() - middle)) <
                                glm::length(Flat(island->transform().position() - middle))))
                island = c;
    ASSERT_NE(island, nullptr);
    const Vec3 centre = island->transform().position();
    // The platform's origin is taken as the height of its top surface; the resting height checked
    // further down is measured from it.
    const float top = centre.y;
    const auto* waterBox = ArmyLevelManager::Instance->water()->GetComponent<BoxCollider>();
    // The middle of the box's top face is found in the collider's own space and then moved to the
    // world, so the water object's position and scale are both counted.
    const float water =
        waterBox->transform().TransformPoint(waterBox->center + Vec3(0, waterBox->size.y / 2, 0)).y;
    ASSERT_LT(water, top);

    std::vector<Vec3> piecesAt;
    for (auto* p : gm().AllPieces()) piecesAt.push_back(p->transform().position());
    const Vec3 onIsland = middle + Vec3(0, 0.3f, 0);
    const Vec3 overWater = centre + Vec3(15, 0.3f, 0);
    breaker.InstantiateParts(onIsland, 2, 1, {Vec4(1, 0, 0, 1)});
    // Taken between the two breaks, this count splits the list: indexes below it belong to the
    // island break, the rest to the one over water. It relies on new fragments being added at the
    // end.
    const size_t islandParts = breaker.fragments().size();
    breaker.InstantiateParts(overWater, 2, 0, {Vec4(0, 0, 1, 1)});
    ASSERT_GT(islandParts, 1u);
    // A copy, because the fragments in the breaker move on while the frames run and the start
    // positions are compared later.
    const std::vector<BreakFragment> start = breaker.fragments();

    Frames(150);  // 2.5 s: every one has landed or gone under
    // The equal count also lets index i stand for the same fragment in both lists in the loop
    // below.
    ASSERT_EQ(breaker.fragments().size(), start.size()) << "none ends before its hold";
    for (size_t i = 0; i < start.size(); ++i) {
        const BreakFragment& f = breaker.fragments()[i];
        const Vec3 from = i < islandParts ? onIsland : overWater;
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(f.scale, 1.f);
        // Thrown outward, away from where the piece broke.
        EXPECT_GT(glm::length(Flat(f.position - from)), glm::length(Flat(start[i].position - from)) + 0.3f);
        // On the island's top, or under the water's surface and not resting there.
        if (f.resting) {
            EXPECT_LT(i, islandParts);
            // A resting fragment's position is its middle, so it sits half its height above the
            // top: a shape 0.2 high rests at top + 0.1.
            EXPECT_NEAR(f.position.y, top + kFragmentTemplates[size_t(f.shape)].size.y * 0.5f, 1e-3f);
        } else {
            EXPECT_LT(f.position.y, water);
            EXPECT_GT(f.position.y, water - 3) << "sinks slowly";
        }
    }
    size_t settled = 0;
    // Each flag adds 0 or 1. The check below needs more than the halved count, so of five
    // fragments at least three must rest.
    for (size_t i = 0; i < islandParts; ++i) settled += breaker.fragments()[i].resting;
    EXPECT_GT(settled, islandParts / 2) << "most of a break in the island's middle stay on it";
    // They flew through the pieces without nudging one.
    for (size_t i = 0; i < piecesAt.size(); ++i)
        EXPECT_LT(glm::length(gm().AllPieces()[i]->transform().position() - piecesAt[i]), 1e-3f);

    // After their hold (3 or 4 s) they shrink, and twice the shrink later they are gone.
    Frames(int((4 + 2 * breaker.ObjectSclaeDownTime) * 60) - 150 + 2);
    EXPECT_EQ(breaker.liveParts(), 0);
}

TEST_F(PowerRun, TheSwordCuttingTheKingTakesItsWholeSideOut) {
    StartWithPowers(1, 0);
    // The test counts on one computer side: the round event below is expected from this single
    // king's cut.
    ASSERT_EQ(gm().PlayerTeam1.size(), 1u);
    ASSERT_TRUE(gm().StartSwordPower(1));
    Frames(1);
    PlayerController* king = ComputerPiece(gm(), true);
    ASSERT_NE(king, nullptr);
    PlayerController* shooter = ClearestShooter(*king);
    FlickToward(*shooter, king->transform().position(), 8.f);
    ASSERT_TRUE(RunUntil([&] { return !Events("round").empty(); }, 1500)) << "no round end after the cut";
    bool kingCut = false;
    // "king" is read only when "how" is "sword", and it must then be present, since looking up an
    // absent key in a const Json is undefined.
    for (const Json& e : Events("out")) kingCut |= e["how"] == "sword" && e["king"] == true;
    EXPECT_TRUE(kingCut);
    EXPECT_EQ(Events("round")[0]["result"], "win");
    ASSERT_TRUE(RunUntil([&] { return Time::timeScale == 1.f; }, 1200));
}

TEST_F(PowerRun, NormalTimeComesBackWhenTheArmedPieceFallsOutMidShot) {
    StartWithPowers(1, 0);
    ASSERT_TRUE(gm().StartSwordPower(1));
    Frames(1);
    std::vector<PlayerController*> mine = gm().PlayerPieces();
    PlayerController* shooter = nullptr;
    for (auto* p : mine)
        if (!p->IsKing()) shooter = p;
    ASSERT_NE(shooter, nullptr);
    PlayerController* target = ComputerPiece(gm(), false);
    FlickToward(*shooter, target->transform().position(), 3.f);
    EXPECT_FLOAT_EQ(Time::timeScale, gm().SlowMotion);
    // Knocked sideways off the island mid-shot, still armed.
    Frames(3);
    shooter->rb()->SetVelocity(Vec3(12, 3, 0));
    // The handle turns false once the object is destroyed. It is tested before shooter->leftPlay
    // in the wait below, because the raw pointer must not be followed after that.
    Ref<GameObject> body = &shooter->gameObject();
    ASSERT_TRUE(RunUntil([&] { return !body || shooter->leftPlay; }, 1200))
        << "the shot stayed on the island";
    ASSERT_TRUE(RunUntil([&] { return Time::timeScale == 1.f; }, 600)) << "slow motion stuck";
}

TEST_F(PowerRun, TheShieldHoldsEveryPlayerPieceAgainstAFullStrengthShot) {
    StartWithPowers(0, 1);
    ASSERT_FALSE(gm().StartShieldPower(0)) << "the shield is for the computer's turn";
    // A short shot of the player's passes the turn.
    PlayerController* piece = gm().PlayerPieces().front();
    FlickToward(*piece, piece->transform().position() + Vec3(0, 0, 1), gm().MinimumForceMagnitude + 0.2f);
    ASSERT_TRUE(RunUntilComputerAims());
    // Places are stored with handles rather than raw pointers, so a piece lost to the shot shows
    // up as an empty handle and not as a read of freed memory. They are taken after the player's
    // own shot has moved its piece.
    std::vector<std::pair<Ref<GameObject>, Vec3>> before;
    for (auto* p : gm().PlayerPieces()) before.push_back({&p->gameObject(), p->transform().position()});
    ASSERT_TRUE(gm().StartShieldPower(0));
    EXPECT_TRUE(OpponentAI::Instance->isShieldDelayComplete);
    // The stock was 1, so reaching 0 here also shows that the refused start on the player's turn
    // cost nothing.
    EXPECT_EQ(save::totalShielAmount.Get(), 0);
    Frames(1);
    // A kinematic body is not moved by collisions, which is how the shield holds the pieces. It
    // must be undone when the shield ends, or the player's next flick could not move them.
    for (auto* p : gm().PlayerPieces()) EXPECT_TRUE(p->rb()->isKinematic);
    // Full strength from the computer for the rest of this turn.
    OpponentAI::Instance->CurrentPowerMistakeProbablity = 0;
    ASSERT_TRUE(RunUntil([&] { return OpponentAI::Instance->shotLaunched; }, 1200));
    ASSERT_TRUE(RunUntilPlayerTurn());
    for (auto& [ref, at] : before) {
        ASSERT_TRUE(ref);
        EXPECT_LT(glm::length(ref->transform().position() - at), 1e-3f) << ref->name;
    }
    EXPECT_FALSE(Globals.isShieldPower);
    for (auto* p : gm().PlayerPieces()) EXPECT_FALSE(p->rb()->isKinematic);
    ASSERT_EQ(PowerEvents("shield").size(), 2u);
    EXPECT_EQ(PowerEvents("shield")[1]["on"], false);
}

TEST_F(PowerRun, VariantZeroSwitchesBothPowersOffAndSpendsNothing) {
    // Variant 0 goes in as the third argument. StartWithPowers still sets both availability flags
    // and there is stock of each, so the refusals below come from the variant alone.
    StartWithPowers(3, 3, 0);
    EXPECT_FALSE(gm().StartSwordPower(1));
    PlayerController* piece = gm().PlayerPieces().front();
    FlickToward(*piece, piece->transform().position() + Vec3(0, 0, 1), gm().MinimumForceMagnitude + 0.2f);
    ASSERT_TRUE(RunUntilComputerAims());
    EXPECT_FALSE(gm().StartShieldPower(0));
    gm().PowerShootActivated();
    EXPECT_FALSE(Globals.isSwordPower || Globals.isShieldPower);
    for (auto* p : gm().PlayerPieces()) EXPECT_FALSE(p->isPowerdhot);
    EXPECT_EQ(save::totalSwordAmount.Get(), 3);
    EXPECT_EQ(save::totalShielAmount.Get(), 3);
    EXPECT_TRUE(Events("power").empty());
}

TEST_F(PowerRun, BothPowersEndAtTheNextRoundStartAndServeOncePerLevel) {
    LevelTables::Get().RoundDetailsG4 = {{"", 0, 3}};  // three rounds, whatever the authored table
    StartWithPowers(2, 2, 1, 9);
    // Each power is started on the turn that accepts it, the sword here and the shield after the
    // short shot, so both count as used before the round ends.
    ASSERT_TRUE(gm().StartSwordPower(1));
    PlayerController* piece = gm().PlayerPieces().front();
    FlickToward(*piece, piece->transform().position() + Vec3(0, 0, 1), gm().MinimumForceMagnitude + 0.2f);
    ASSERT_TRUE(RunUntilComputerAims());
    ASSERT_TRUE(gm().StartShieldPower(0));
    Frames(1);
    // The round ends while the shield is on.
    PushComputerKings();
    ASSERT_TRUE(RunUntil([&] { return !Events("round").empty(); }, 900));
    ASSERT_EQ(Events("round")[0]["result"], "win");
    // The first "start" event belongs to round one, so a second one marks the next round's start.
    ASSERT_TRUE(RunUntil([&] { return Events("start").size() >= 2; }, 6000));
    Frames(2);
    EXPECT_FALSE(Globals.isShieldPower);
    EXPECT_EQ(Globals.activatedPowers, 0);
    for (auto* p : gm().PlayerPieces()) {
        EXPECT_FALSE(p->rb()->isKinematic);
        EXPECT_FALSE(
            p->Slot(PlayerController::kPowerHolderSlot)->transform().GetChild(0)->gameObject().activeSelf());
    }
    // Both were used in this level: refused in the next round, with the stock kept.
    ASSERT_TRUE(RunUntilPlayerTurn());
    // One of each power is left, so an empty stock cannot be the reason for the refusal.
    EXPECT_FALSE(gm().StartSwordPower(1));
    EXPECT_EQ(save::totalSwordAmount.Get(), 1);
    EXPECT_EQ(save::totalShielAmount.Get(), 1);
}

TEST_F(PowerRun, ThePowerShotKnocksOutOnThePlayersTurnOnly) {
    StartWithPowers(0, 0);
    gm().PowerShootActivated();
    for (auto* p : gm().PlayerPieces()) EXPECT_TRUE(p->isPowerdhot);
    PlayerController* pawn = ComputerPiece(gm(), false);
    ASSERT_NE(pawn, nullptr);
    PlayerController* shooter = ClearestShooter(*pawn);
    FlickToward(*shooter, pawn->transform().position(), 6.f);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const Json& e : Events("out"))
                if (e["how"] == "powershot") return true;
            return false;
        },
        900));
    // Back to the plain look once the shot rests; on the computer's turn a touch of a
    // power-shot piece takes nothing out.
    ASSERT_TRUE(RunUntil([&] { return !shooter->isPowerdhot; }, 1200));
    ASSERT_TRUE(RunUntilComputerAims());
    gm().PowerShootActivated();
    // The player's own power-shot knockout is already in the trace; counting from here judges only
    // what the computer's turn adds.
    const size_t outs = Events("out").size();
    ASSERT_TRUE(RunUntil([&] { return OpponentAI::Instance->shotLaunched; }, 1200));
    RunUntil([&] { return gm().CurrentGamestatus == GameStatus::Over || gm().currentPlayerTurn == 1; }, 3000);
    for (size_t i = outs; i < Events("out").size(); ++i) EXPECT_NE(Events("out")[i]["how"], "powershot");
}

}  // namespace
}  // namespace pf::levelstest

namespace pf::levelstest {
namespace {

TEST_F(PowerRun, PowerPricesRiseByFivePercentTruncatedFromASavedStartPrice) {
    StartWithPowers(0, 0);
    ShopPowers& shop = *ShopPowers::Instance;
    // Each rise is price * 105 / 100 in whole numbers: 100 gives 105, then 110.25 is cut to 110.
    // 19 gives 19.95, cut back to 19, so a price below 20 stays where it is.
    struct Case {
        ShopPower power;
        int saved;
        std::vector<int> paid;  // by successive purchases, one per level
    } cases[] = {
        {ShopPower::Shield, 100, {100, 105, 110}},
        {ShopPower::Sword, 19, {19, 19, 19}},
        // Not priced yet: the group's start price, saved, is the base of the rise.
        {ShopPower::Sword, 0, {shop.SwordStartPriceG1, shop.SwordStartPriceG1 * 105 / 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        const auto& value =
            c.power == ShopPower::Sword ? save::SwordPowerShopValue : save::ShieldPowerShopValue;
        const auto& held = c.power == ShopPower::Sword ? save::totalSwordAmount : save::totalShielAmount;
        value.Set(c.saved);
        for (size_t i = 0; i < c.paid.size(); ++i) {
            // Successive purchases must fall in different levels. The cases use 110 to 112, then
            // 29 to 31, then 30 and 31, so each level differs from the one before it.
            save::CurrentLevel.Set(10 + int(i) + (c.saved == 0 ? 20 : c.saved));
            held.Set(0);
            save::DiamondValue.Set(1000);
            ASSERT_TRUE(shop.BuyPower(c.power));
            EXPECT_EQ(save::DiamondValue.Get(), 1000 - c.paid[i]);
            EXPECT_EQ(held.Get(), 1);
            // Refused until the next level: one bought in this level, or one held.
            save::DiamondValue.Set(1000);
            EXPECT_FALSE(shop.BuyPower(c.power));
            EXPECT_EQ(save::DiamondValue.Get(), 1000);
        }
    }
    // Short of coins: nothing changes.
    save::CurrentLevel.Set(90);
    save::totalShielAmount.Set(0);
    save::DiamondValue.Set(5);
    const int price = save::ShieldPowerShopValue.Get();
    EXPECT_FALSE(shop.BuyPower(ShopPower::Shield));
    EXPECT_EQ(save::DiamondValue.Get(), 5);
    EXPECT_EQ(save::ShieldPowerShopValue.Get(), price);
    int bought = 0;
    for (const Json& e : Events("shop")) bought += e["what"] == "power";
    // Three, three and two purchases make 8; the refused ones must not have been reported.
    EXPECT_EQ(bought, 8);
}

TEST_F(PowerRun, PowersAreSoldAndAvailableFromTheirLevelsAndNeverWithVariantZero) {
    for (int booster : {1, 0}) {
        SCOPED_TRACE(booster);
        // gtest has already run SetUp for the first pass, so each pass takes down what stands and
        // builds anew; nothing bought under one variant reaches the other.
        TearDown();
        SetUp();
        save::SelectedBoosterIndex.Set(booster);
        Start(3);
        Frames(2);
        ShopPowers& shop = *ShopPowers::Instance;
        // The expectations below hold only if level 3 is the sword's first level and still below
        // the shield's, so the authored values are checked first.
        ASSERT_EQ(shop.SwordActivatedLevel, 3);
        ASSERT_GT(shop.shieldsActivatedLevel, 3);
        EXPECT_EQ(Globals.isSwordPowerAvailable, booster != 0);
        EXPECT_FALSE(Globals.isShieldPowerAvailable);
        // With plenty of coins and no stock, only the level or the variant can refuse a purchase.
        save::DiamondValue.Set(10000);
        save::totalSwordAmount.Set(0);
        save::totalShielAmount.Set(0);
        EXPECT_FALSE(shop.BuyPower(ShopPower::Shield)) << "not sold below its level";
        EXPECT_EQ(shop.BuyPower(ShopPower::Sword), booster != 0);
        EXPECT_EQ(save::totalShielAmount.Get(), 0);
        EXPECT_EQ(save::totalSwordAmount.Get(), booster != 0 ? 1 : 0);
    }
}

}  // namespace
}  // namespace pf::levelstest
