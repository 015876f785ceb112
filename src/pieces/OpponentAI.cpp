/*
 * Plays a computer side's turn as one long sequence. LetsShoot starts ShotSequence, which waits
 * for rest, gathers candidates, picks target and shooter, aims, and pushes the shooter's body.
 * FindTarget and ClearShotTest share state with it through members: they read ShootTargetForAI,
 * and a clear shot also writes bestShooter and isClearUsed. For that reason only one sequence may
 * run at a time. GuessMyRankBasedOnPlayerLevel loads the odds and error ranges that the sequence
 * draws from, so it belongs before the shot. A launched or abandoned turn clears isSwitched, while
 * CheckTheTurn stops one still in preparation and switches directly.
 */
#include "pieces/OpponentAI.h"

// Index
// [SECTION] Lifecycle and lists
// [SECTION] Rank and tables
// [SECTION] The shot sequence
// [SECTION] Target and shooter choice

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "match/MatchHooks.h"
#include "match/RandomOpponentPowerManager.h"
#include "pieces/PieceQueries.h"
#include "pieces/PlayerController.h"

namespace pf {

namespace {
// The object a ray hit stands for: its body's owner when it has one.
GameObject* HitObject(const RaycastHit& hit) {
    // A collider may sit on a child object, whereas the tags tested by the callers are looked for
    // on the object that owns the body.
    if (hit.rigidbody) return &hit.rigidbody->gameObject();
    return hit.gameObject();
}
}  // namespace

// [SECTION] Lifecycle and lists -----------------------------------------------------

void OpponentAI::Awake() {
    if (!Instance) Instance = this;
}

void OpponentAI::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void OpponentAI::removeplayer(GameObject* piece) {
    Ref<GameObject> ref = piece;
    // Every side is searched, so the caller need not know which one the piece belongs to; a piece
    // in no list changes nothing.
    for (auto& team : PlayerTeam) std::erase(team.aiTeams, ref);
}

void OpponentAI::AddPlayer(GameObject* piece) {
    if (addplayerIndex >= 0 && addplayerIndex < int(PlayerTeam.size()))
        PlayerTeam[size_t(addplayerIndex)].aiTeams.push_back(piece);
}

void OpponentAI::SelectColorOfAI() {
    SelectedColorIndex = AISkinIndex;
}

void OpponentAI::TurnOffCriticalText() {
    CriticalHit = false;
}

// Skips destroyed pieces and those without a PlayerController, so an index into the result need
// not match one into aiTeams. The raw pointers are good only until the next wait, which is why
// ShotSequence asks again after its holds. An id out of range gives an empty list.
std::vector<PlayerController*> OpponentAI::TeamPieces(int t) const {
    std::vector<PlayerController*> out;
    if (t < 0 || t >= int(PlayerTeam.size())) return out;
    for (auto& g : PlayerTeam[size_t(t)].aiTeams)
        if (g)
            if (auto* pc = g->GetComponent<PlayerController>()) out.push_back(pc);
    return out;
}

void OpponentAI::LetsShoot(int teamIndex) {
    isShieldDelayComplete = false;
    GameManager* g = GameManager::instance;
    if (!g || g->CurrentGamestatus == GameStatus::Over) return;
    // Two sequences would overwrite each other's target and shooter, so the earlier one is stopped
    // before a new one starts.
    if (shotSequence) StopSequence(shotSequence);
    // CheckTheTurn takes a set flag to mean the shot has gone, so it must be clear while the new
    // turn is being prepared.
    shotLaunched = false;
    shotSequence = StartSequence(ShotSequence(teamIndex));
}

void OpponentAI::CheckTheTurn(int teamindex) {
    // Only a turn still being prepared is passed on here. One whose shot has gone, or
    // that gave up for want of a shooter or a target, has left the switch to the steady
    // test (it cleared isSwitched); switching here as well would skip the next side.
    if (teamindex != lastShootIndex || !shotSequence || shotLaunched ||
        !scene().sequences().IsRunning(shotSequence))
        return;
    // Stopped before the switch, so the abandoned turn cannot wake from a wait and shoot during
    // another side's turn.
    StopSequence(shotSequence);
    shotSequence = {};
    if (GameManager* g = GameManager::instance) g->SwitchTurn(0);
}

// [SECTION] Rank and tables ---------------------------------------------------------

int OpponentAI::getMainIndex(int rank) const {
    // Searching from the end finds the highest row already reached, provided the rows ascend by
    // LevelStartIndex: with starts 1, 10 and 25, rank 12 gives row 1. A rank below every start
    // gives 0, and so does an empty table, so callers must check for that themselves.
    for (int i = int(LevelBasedAiProperties.size()) - 1; i >= 0; --i)
        if (LevelBasedAiProperties[size_t(i)].LevelStartIndex <= rank) return i;
    return 0;
}

void OpponentAI::GuessMyRankBasedOnPlayerLevel(int plevel) {
    const int d = differenceLevels;
    // The rank is drawn around the player's level and held within 1 and MAX_LEVEL: level 3 with a
    // difference of 5 gives bounds of 1 and 8. A forcedRank of 0 or more bypasses both the draw
    // and the bounds.
    const int lo = plevel - d > 1 ? plevel - d : 1;
    const int hi = std::min(plevel + d, MAX_LEVEL);
    CurrentAIRankingLevel = forcedRank >= 0 ? forcedRank : Random::Range(lo, hi);
    if (LevelBasedAiProperties.empty()) return;
    const AIRankClass& row = LevelBasedAiProperties[size_t(getMainIndex(CurrentAIRankingLevel))];
    // The aim error is symmetric about zero, so one angle from the row sets all four limits.
    minX = minZ = -row.FlickAngleXZ;
    MaxX = MaxZ = row.FlickAngleXZ;
    directHitProbablity = row.DirecthitProbablity;
    CurrentPowerMistakeProbablity = row.PowerMistakeProbablity;
    CurrentMinShoot = row.MinShoot;
    CurrentMaxShoot = row.MaxShoot;
    CurrentKingHitProbablity = row.KingHitProbablity;
    kingHProbblityWhileZoneOut = row.KingAttackPlayer;
    AIkingGoTOCenterProbablity = row.AIattackPlayerKing;
    RandomColorSelectionProbablity = row.RandomColorSelectionProbablity;
    BombHitProbablity = row.BombHitProbablity;
}

namespace {
// Finds the drag range for a piece: the last row whose LevelIndex is not above levelIndex, or the
// first row if none qualifies. With rows at 0, 10 and 20, level 15 uses the row at 10. Piece level
// 0 is the king and has its own entry; a level past the end of DragforceAI uses the last entry.
// The result refers into the table or to the static fallback, so it must not outlive a change to
// the table.
const DragMinMaxClass& DragEntry(const std::vector<DragAIClass>& table, int levelIndex, int pieceLevel) {
    static const DragMinMaxClass fallback{};
    if (table.empty()) return fallback;
    size_t row = 0;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].LevelIndex <= levelIndex) row = i;
    const DragAIClass& r = table[row];
    if (pieceLevel == 0) return r.DragforceAIBoss;
    if (r.DragforceAI.empty()) return fallback;
    return r.DragforceAI[size_t(std::clamp(pieceLevel, 0, int(r.DragforceAI.size()) - 1))];
}
}  // namespace

float OpponentAI::giveMeMinDragForce(int l, int p) const {
    return DragEntry(DragForce, l, p).MinPower;
}
float OpponentAI::giveMeMaxDragForce(int l, int p) const {
    return DragEntry(DragForce, l, p).MaxPower;
}
float OpponentAI::giveMeNSMinDragForce(int l, int p) const {
    return DragEntry(NotSpecificDragForce, l, p).MinPower;
}
float OpponentAI::giveMeNSMaxDragForce(int l, int p) const {
    return DragEntry(NotSpecificDragForce, l, p).MaxPower;
}

// Gives the random factor applied to the launch force. When the power mistake strikes, a
// percentage scales the draw: 80 percent of a drawn power of 50 gives 40.
float OpponentAI::ForceCalculations() {
    const int r = Random::Range(0, 10);
    float m = 1;
    if (CurrentPowerMistakeProbablity * 10 >= float(r))
        m = float(Random::Range(CurrentMinShoot, CurrentMaxShoot)) / 100.f;
    return m * float(Random::Range(MinShootPower, MaxShootPower));
}

// [SECTION] The shot sequence -------------------------------------------------------

Sequence OpponentAI::ShotSequence(int t) {
    GameManager* g = GameManager::instance;
    MatchHooks& hooks = MatchHooks::Get();
    // Recorded before the first wait, because CheckTheTurn compares its side with this to
    // recognise the turn in progress.
    lastShootIndex = t;
    ShootTargetForAI.clear();
    co_await Wait(AIStartDelay);
    while (GameManager::instance && !GameManager::instance->steady) co_await NextFrame();
    // Fetched again because the manager may have been destroyed during the waits, which would
    // leave the earlier pointer dangling.
    g = GameManager::instance;
    if (!g) co_return;
    // A turn that ends without a shot (no target or no shooter left, say the side's last
    // pieces were knocked out while it waited for rest) still passes once everything
    // rests, as a shot would; nothing else would switch it.
    auto passWithoutShot = [] {
        if (GameManager* gm = GameManager::instance) gm->isSwitched = false;
    };

    // 3: candidates, then the hold.
    for (auto& p : myTeam)
        if (p) ShootTargetForAI.push_back(p);
    // All the other sides are targets too, not just the player. The player's pieces go in first,
    // and FindTarget relies on that order.
    for (size_t k = 0; k < PlayerTeam.size(); ++k)
        if (int(k) != t)
            for (auto& p : PlayerTeam[k].aiTeams)
                if (p) ShootTargetForAI.push_back(p);
    if (onlyPlayerCanShoot) {
        g->isSwitched = false;
        co_return;
    }
    // Cleared so that last turn's shooter cannot pass for a choice made by this one.
    bestShooter = {};
    g->isAITurn = true;
    co_await Wait(Random::Range(SlightHoldTimeMin, SlightHoldTimeMax));

    // 4: everyone upright; only this side's markers show.
    g->StandUpAllPlayer();
    for (size_t k = 0; k < PlayerTeam.size(); ++k)
        for (auto* pc : TeamPieces(int(k))) pc->ShowTurnMarker(int(k) == t);
    for (auto* pc : g->PlayerPieces()) pc->ShowTurnMarker(false);

    // 5: the window in which the player may raise the shield.
    if (Globals.isShieldPowerAvailable && hooks.totalShielAmount() >= 1) {
        // Polled frame by frame instead of using one Wait, so that setting isShieldDelayComplete
        // ends the window early.
        const double start = Time::time;
        while (Time::time - start < ShieldDelay && !isShieldDelayComplete) co_await NextFrame();
    }
    co_await Wait(Random::Range(mintime, maxtime));

    // 6-9: target, then shooter.
    SpecificTarget = false;
    // This does more than return a target: when a clear shot exists it also sets bestShooter and
    // isClearUsed. The block below, which chooses a shooter by other means, is then skipped, and
    // SpecificTarget stays false.
    target = FindTarget(t);
    if (!isClearUsed) {
        if (!target) {
            // Candidates may have been destroyed during the holds since the list was filled;
            // removing them first means the random pick lands on a living piece.
            std::erase_if(ShootTargetForAI, [](auto& r) { return !r; });
            if (ShootTargetForAI.empty()) {
                passWithoutShot();
                co_return;
            }
            target = ShootTargetForAI[size_t(Random::Range(0, int(ShootTargetForAI.size())))];
        }
        targetTransobj = target;
        // The marker is placed where the piece stands now and becomes the target, so the later aim
        // uses this spot even if the piece moves. targetTransobj keeps the piece itself.
        if (targetTrans) {
            targetTrans->transform().SetPosition(target->transform().position());
            target = targetTrans;
        }
        std::vector<PlayerController*> team = TeamPieces(t);
        PhysicsWorld* world = &PhysicsWorld::Of(scene());
        std::vector<PlayerController*> candidates;
        std::vector<float> distance;
        for (auto* pc : team) {
            RaycastHit hit;
            if (world && world->Linecast(transform().position(), target->transform().position(), hit)) {
                GameObject* h = HitObject(hit);
                if (h && StartsWith(h->tag, "Player2")) {
                    candidates.push_back(pc);
                    SpecificTarget = true;
                }
            }
            distance.push_back(glm::distance(pc->transform().position(), target->transform().position()));
        }
        // The opening shot can be given to a fixed piece. An index outside the team leaves
        // bestShooter empty, and the random pick below takes over.
        if (Globals.isAIFirstShoot && isFirstShoot) {
            if (firstShootPlaayerIndex >= 0 && firstShootPlaayerIndex < int(team.size()))
                bestShooter = team[size_t(firstShootPlaayerIndex)];
        } else if (!candidates.empty()) {
            float best = 1e30f;
            for (auto* pc : candidates) {
                float dist = glm::distance(pc->transform().position(), target->transform().position());
                // The nearest candidate wins, and on equal distances the later one.
                if (dist <= best) {
                    best = dist;
                    bestShooter = pc;
                }
            }
            // A critical piece overrides the nearest one; if several are critical, the last in the
            // list shoots.
            for (auto* pc : candidates)
                if (pc->IsCritical) {
                    bestShooter = pc;
                    CriticalHit = true;
                }
        }
        if (!bestShooter && !team.empty()) bestShooter = team[size_t(Random::Range(0, int(team.size())))];
        if (bestShooter) {
            bestShooter->IsSelected = true;
            bestShooter->impactsDuringTurn = 0;
        }
        co_await Wait(Random::Range(SlightHoldTimeMin1, SlightHoldTimeMax1));
    }

    // 10: the shooter shows itself.
    for (size_t k = 0; k < PlayerTeam.size(); ++k)
        for (auto* pc : TeamPieces(int(k))) pc->ShowTurnMarker(false);
    // The chosen piece may have been destroyed during the hold, which empties the Ref, so another
    // is drawn from those still listed.
    if (!bestShooter) {
        std::vector<PlayerController*> team = TeamPieces(t);
        if (!team.empty()) bestShooter = team[size_t(Random::Range(0, int(team.size())))];
    }
    if (!bestShooter) {
        passWithoutShot();
        co_return;
    }
    bestShooter->ShowTurnMarker(true);
    if (!target) target = FindTarget(t);
    if (gotocenter && bestShooter->gameObject().CompareTag("Player1Boss")) target = FindTarget(t);
    if (!target) {
        passWithoutShot();
        co_return;
    }

    // 11: aim point.
    const Vec3 S = bestShooter->transform().position();
    const Vec3 T = target->transform().position();
    const Vec3 toOrigin = -S, toTarget = T - S;
    float angle = 0;
    // Measures how far the target lies off the line from the shooter to the world origin. A
    // direction of almost no length has no usable angle, so the angle then stays 0 and the aim
    // goes straight at the target.
    if (glm::length(toOrigin) > 1e-6f && glm::length(toTarget) > 1e-6f)
        angle = glm::degrees(std::acos(std::clamp(glm::dot(Unit(toOrigin), Unit(toTarget)), -1.f, 1.f)));
    const float dz = S.z - T.z, c = std::abs(dz);
    Vec3 aim = T;
    // The aim point moves vertically only for a target more than 10 degrees off that line and more
    // than 0.5 away in z. A shooter of z scale 1 at z 4 with a target at z 2.5 has dz 1.5, so o is
    // 0.5 and the aim drops by 0.5. Since y is zeroed later, the offset changes the strength of a
    // shot without aim error, not its heading.
    if (!(angle <= 10 || c <= 0.5f)) {
        float o = bestShooter->transform().localScale.z;
        if (c <= 1)
            o /= 2.5f;
        else if (c <= 2)
            o *= 0.5f;
        else if (c <= 3)
            o /= 1.6f;
        else
            o /= 1.25f;
        aim = dz > 0 ? T - Vec3(0, o, 0) : T + Vec3(0, o, 0);
    }
    directionToTarget = aim - S;

    // 12-16: shot vector, clamp, aim error.
    const float x =
        RandomOpponentPowerManager::getTeamSettings(Random::Range(0, RandomOpponentPowerManager::teams))
            .first;
    // The bonus comes from a randomly drawn table row, not from the side's own: a first value of 7
    // multiplies the power by 1.14. With the table's values of 3 to 9 the factor runs from 1.06 to
    // 1.18.
    Vec3 v = Unit(directionToTarget) * shootPower * (1 + x / 50);
    if (glm::length(v) >= maximumMagnitude) v = Unit(v) * maximumMagnitude;
    if (glm::length(v) < minimumMagnitude) v = Unit(v) * minimumMagnitude;
    const int r = Random::Range(0, 10);
    // A probability of 0.7 compares 7 with a draw from 0 to 9, so seven draws in ten go straight.
    // The others get a sideways error, added after the length limits and therefore not bound by
    // them.
    if (!(directHitProbablity * 10 > float(r)))
        v += Vec3(float(Random::Range(minX, MaxX)), 0, float(Random::Range(minZ, MaxZ)));
    for (auto& p : myTeam)
        if (p)
            if (auto* pc = p->GetComponent<PlayerController>()) pc->SetIgnoreLayer();
    v.y = 0;
    // The match may have ended during the holds above, and a finished match must not receive
    // another shot.
    if (g->CurrentGamestatus == GameStatus::Over) co_return;

    // 18-19: the aim animation on the shooter, then a hold.
    const Vec3 w(float(Random::Range(DminX, DMaxX)), 0, float(Random::Range(DminZ, DMaxZ)));
    const bool king = bestShooter->gameObject().CompareTag("Player1Boss");
    bestShooter->ShowShooterHighlight(true);
    // A local Ref keeps hold of the same piece through the waits, even if the bestShooter member
    // is changed, and tells when the piece has been destroyed.
    Ref<PlayerController> shooter = bestShooter;
    SequenceHandle aimAnim =
        shooter->StartSequence(shooter->ShowAIAimAnimation(king ? v * LineScaleFactor : v, w));
    // Testing the shooter first ends the wait if the piece is destroyed during its animation.
    co_await WaitWhile([&] { return shooter && scene().sequences().IsRunning(aimAnim); });
    co_await Wait(Random::Range(holdtimeafterAimMin, holdtimeafterAimMax));

    // 20-22: force and launch.
    g = GameManager::instance;
    if (!g) co_return;
    g->SetAIDragAmountWhileFire();
    // A shooter knocked out of play while it aimed does not shoot from the water.
    const std::vector<PlayerController*> inPlay = TeamPieces(t);
    if (!shooter || std::find(inPlay.begin(), inPlay.end(), shooter.Get()) == inPlay.end()) {
        passWithoutShot();
        co_return;
    }
    const int level = shooter->CurrentLevel;
    const int gameLevel = hooks.ScoreCurrentLevel();
    // A king whose pawns are all gone has nothing left to keep: it shoots as hard as a
    // first-level pawn would, or a round of lone kings nudging each other goes on for minutes.
    const bool alone = king && std::none_of(inPlay.begin(), inPlay.end(),
                                            [](const PlayerController* p) { return !p->IsKing(); });
    // The king's own row, or a pawn's of the shooter's level (the first for a lone king).
    const bool kingRow = king && !alone;
    // Piece level 0 would select the king's entry in DragEntry, so a lone king asks for level 1
    // instead.
    const int pawnLevel = alone ? 1 : level;
    float lo, hi;
    // SpecificTarget chooses between two force tables. In the first, the king's row is looked up
    // by the computer's rank and a pawn's by the game level; in the second, both go by the game
    // level. A clear shot uses the second table.
    if (SpecificTarget) {
        lo = MinForce =
            kingRow ? giveMeMinDragForce(CurrentAIRankingLevel, 0) : giveMeMinDragForce(gameLevel, pawnLevel);
        hi = MaxForce =
            kingRow ? giveMeMaxDragForce(CurrentAIRankingLevel, 0) : giveMeMaxDragForce(gameLevel, pawnLevel);
    } else {
        lo = NoSpecificTargetMinForce = giveMeNSMinDragForce(gameLevel, kingRow ? 0 : pawnLevel);
        hi = NoSpecificTargetMaxForce = giveMeNSMaxDragForce(gameLevel, kingRow ? 0 : pawnLevel);
    }
    shootForce = v * Random::Range(lo, hi);
    // This limit applies before mass, ForceCalculations and SpeedMultiplier are multiplied in, so
    // it does not bound the final force.
    if (glm::length(shootForce) > MaxMAgnitude) shootForce = Unit(shootForce) * MaxMAgnitude;

    shooter->ShowShooterHighlight(false);
    Rigidbody* body = shooter->rb();
    // Multiplying by mass cancels the division by mass in ForceMode::Force, so heavy and light
    // pieces gain the same speed from the same shot.
    const Vec3 force = body->mass * shootForce * ForceCalculations() * shooter->SpeedMultiplier();
    body->AddForce(force, ForceMode::Force);
    MatchEvents::Emit("launch", {{"team", "ai"},
                                 {"side", t},
                                 {"piece", shooter->pieceId},
                                 {"level", shooter->CurrentLevel},
                                 {"king", shooter->IsKing()},
                                 {"force", {force.x, force.y, force.z}}});
    // From here CheckTheTurn leaves the turn alone, and clearing isSwitched below hands the change
    // of side to the steady test. Doing only one of the two would skip a side or leave the turn
    // standing.
    shotLaunched = true;
    Globals.isAIFirstShoot = false;
    shooter->TurnOffAIAim();
    g->lastShootPlayerController = shooter;
    g->lastFire = t;
    g->isSwitched = false;
    hooks.TrackShooter(shooter.Get());
}

// [SECTION] Target and shooter choice -------------------------------------------------

GameObject* OpponentAI::FindTarget(int t) {
    // Tries for a clear shot first, then counts for each candidate how many of the side's pieces
    // have a line that meets a piece. Those counts, together with a chance of preferring a king,
    // decide the target. Returns null when nothing can be chosen.
    BestShootIndex.clear();
    BestTarget.clear();
    (void)Random::Range(0, 10);
    if (GameObject* clear = AIShootTesting(t)) return clear;

    PhysicsWorld* world = &PhysicsWorld::Of(scene());
    std::vector<PlayerController*> team = TeamPieces(t);
    size_t b = 0;
    int previous = 0;
    for (size_t i = 0; i < ShootTargetForAI.size(); ++i) {
        GameObject* cand = ShootTargetForAI[i].Get();
        int k = 0;
        if (cand && world)
            for (auto* pc : team) {
                RaycastHit hit;
                if (!world->Linecast(pc->transform().position(), cand->transform().position(), hit)) continue;
                GameObject* h = HitObject(hit);
                // Any tag beginning with "Player" counts, so the first thing hit may be a
                // different piece from the candidate, even one of the shooter's own side.
                if (!h || !StartsWith(h->tag, "Player")) continue;
                ++k;
                if (std::find(BestTarget.begin(), BestTarget.end(), ShootTargetForAI[i]) == BestTarget.end())
                    BestTarget.push_back(ShootTargetForAI[i]);
                if (k > previous) b = i;
            }
        // Pushed for destroyed candidates too, as 0, so that the counts keep the same indices as
        // ShootTargetForAI.
        BestShootIndex.push_back(k);
        previous = k;
    }

    const int r = Random::Range(0, 10);
    // A probability of 0.4 passes for draws 0 to 3, four in ten. The first king in BestTarget is
    // then taken, whichever side it belongs to.
    if (CurrentKingHitProbablity * 10 > float(r))
        for (auto& cand : BestTarget)
            if (cand && (cand->CompareTag("Player2Boss") || cand->CompareTag("Player1Boss")))
                return cand.Get();

    // With no candidates all_of is true without calling front(), so an empty list enters the
    // branch below and returns null from there.
    const bool allEqual = std::all_of(BestShootIndex.begin(), BestShootIndex.end(),
                                      [&](int k) { return k == BestShootIndex.front(); });
    if (allEqual) {
        // ShotSequence queued the player's pieces first, so this covers the front of the list; the
        // minimum keeps the index inside a shorter one.
        const size_t players = std::min(myTeam.size(), ShootTargetForAI.size());
        for (auto* pc : team)
            for (size_t i = 0; i < players; ++i) {
                GameObject* cand = ShootTargetForAI[i].Get();
                if (!cand || !world) continue;
                const Vec3 p = pc->transform().position();
                RaycastHit hit;
                if (!world->Raycast(p, Unit(p - cand->transform().position()), hit, hitRange, wallLayer))
                    return cand;
            }
        if (myTeam.empty() || ShootTargetForAI.empty()) return nullptr;
        return ShootTargetForAI[size_t(Random::Range(0, int(ShootTargetForAI.size())))].Get();
    }
    if (BestTarget.empty()) return nullptr;
    return ShootTargetForAI[b].Get();
}

// The strict test, with three rays per candidate. ClearShotTest falls back to the single-ray test
// by itself when no piece passes, so callers need only this one.
GameObject* OpponentAI::AIShootTesting(int t) {
    return ClearShotTest(t, true);
}

GameObject* OpponentAI::AIShootTesting2(int t) {
    return ClearShotTest(t, false);
}

// Finds a piece with an unobstructed shot and returns one of its targets, or null. isClearUsed is
// reset first and set only on success, so it tells ShotSequence whether bestShooter was filled in
// here.
GameObject* OpponentAI::ClearShotTest(int t, bool threeRays) {
    isClearUsed = false;
    TempShooter = {};
    AllTargets.clear();
    TempShooterIndex = 99;
    PhysicsWorld* world = &PhysicsWorld::Of(scene());
    std::vector<PlayerController*> team = TeamPieces(t);
    if (!world) return nullptr;
    // Each non-empty list remembers whose it is: the shooter must be the piece the list
    // was made from, and the target one of the candidates that piece sees clearly.
    std::vector<size_t> owner;
    for (size_t i = 0; i < team.size(); ++i) {
        PlayerSelectionForShooting list;
        const Vec3 p = team[i]->transform().position();
        for (size_t j = 0; j < ShootTargetForAI.size(); ++j) {
            GameObject* cand = ShootTargetForAI[j].Get();
            if (!cand) continue;
            const Vec3 c = cand->transform().position();
            auto blocked = [&](Vec3 towards) {
                RaycastHit hit;
                return world->Raycast(p, Unit(towards - p), hit, MaxDistanceforRaycast, layerMask);
            };
            bool clear;
            if (threeRays) {
                // The outer rays aim 0.45 of the candidate's x scale to either side of its centre,
                // across the line of fire. For a scale of 2 that is 0.9 each way, so a gap too
                // narrow for most of the piece's width does not count as clear.
                const Vec3 side = Unit(glm::cross(p - c, kUp)) * cand->transform().localScale.x * 0.45f;
                clear = !blocked(c) && !blocked(c + side) && !blocked(c - side);
            } else {
                clear = !blocked(c);
            }
            // Stores positions in ShootTargetForAI, so that list must not change before the pick
            // below.
            if (clear) list.SelectedIndex.push_back(int(j));
        }
        if (!list.SelectedIndex.empty()) {
            AllTargets.push_back(std::move(list));
            // Pushed together with the list, so both share an index; pieces that see nothing add
            // to neither.
            owner.push_back(i);
        }
    }
    // The retry passes threeRays as false, so it can happen only once.
    if (AllTargets.empty()) return threeRays ? AIShootTesting2(t) : nullptr;
    // The longest list wins; on equal lengths the later one.
    size_t longest = 0;
    // Lists of length 2, 3 and 3 give index 2.
    for (size_t i = 0; i < AllTargets.size(); ++i)
        if (AllTargets[i].SelectedIndex.size() >= AllTargets[longest].SelectedIndex.size()) longest = i;
    TempShooterIndex = int(owner[longest]);
    TempTargetIndex = int(longest);
    const auto& picks = AllTargets[longest].SelectedIndex;
    GameObject* chosen = ShootTargetForAI[size_t(picks[size_t(Random::Range(0, int(picks.size())))])].Get();
    // Shooter and target are set as a pair, because the picked target was found clear from this
    // piece only.
    bestShooter = team[owner[longest]];
    TempShooter = bestShooter;
    isClearUsed = true;
    return chosen;
}

}  // namespace pf
