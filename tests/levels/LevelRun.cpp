/*
 * Runs whole levels frame by frame and lets a test decide each round. SetUp() opens a scratch game
 * and points both trace sinks at one event list; Start() writes the saved progress and only then
 * builds the scene and runner, which the other helpers need. Play() repeats one cycle for each
 * letter: wait for a resting round, shove a king outwards, and step until the list holds one more
 * round event. The shove only sets a velocity, so the outcome still comes from the running game.
 */
#include "LevelRun.h"

#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "levels/ArmyLevelManager.h"
#include "match/GameManager.h"
#include "match/MatchEvents.h"
#include "pieces/PlayerController.h"
#include "support/ScratchGame.h"

namespace pf::levelstest {

void LevelRun::SetUp() {
    events.clear();
    ASSERT_EQ(test::OpenScratchGame(21, dir, content), "");
    MatchEvents::SetSink([this](const Json& e) { events.push_back(e); });
    GameTrace::SetSink([this](const Json& e) { events.push_back(e); });
}

void LevelRun::TearDown() {
    // The runner was built on *scene, so it goes first. The sinks capture this fixture and are
    // cleared before it is gone.
    runner.reset();
    scene.reset();
    MatchEvents::SetSink(nullptr);
    GameTrace::SetSink(nullptr);
    test::CloseScratchPrefs(dir);
}

void LevelRun::Start(int level, int levels, const std::function<void(LevelRunnerOptions&)>& tweak) {
    save::CurrentLevel.Set(level);
    // Past the first-run tutorial and, unless a test set a phase, the home-board one.
    save::TComplete.Set(1);
    save::isHomeTuteOne.Set(2);
    if (!save::isHomeTuteOnemerge.Has()) save::isHomeTuteOnemerge.Set(4);
    scene = std::make_unique<Scene>();
    LevelRunnerOptions o;
    o.levels = levels;
    o.bot = BotKind::None;
    o.homeBot = false;
    // Runs after the defaults above, so a test can override each of them.
    if (tweak) tweak(o);
    runner = std::make_unique<LevelRunner>(*scene, content, o);
    runner->Begin();
}

void LevelRun::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        runner->BeforeFrame();
        scene->Frame(kFrame);
        runner->AfterFrame();
    }
}

bool LevelRun::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checked before each frame and once more after the last, so a condition already true
        // costs no frame.
        if (done()) return true;
        Frames(1);
    }
    return done();
}

GameManager& LevelRun::gm() {
    // Needs a current game scene with its match set up; RunUntilPlaying() tests both before
    // calling this.
    return *runner->current()->match.gm;
}

bool LevelRun::RunUntilPlaying(int maxFrames) {
    return RunUntil(
        [&] {
            return runner->current() && runner->current()->match.gm &&
                   gm().CurrentGamestatus == GameStatus::Playing && gm().steady;
        },
        maxFrames);
}

namespace {
void Shove(PlayerController& piece, Vec3 centre) {
    Vec3 out = piece.transform().position() - centre;
    out.y = 0;
    // A piece at the very centre has no outward direction, and normalising a zero vector would
    // give NaN, so +x is used.
    if (glm::length(out) < 1e-3f) out = {1, 0, 0};
    piece.rb()->SetVelocity(glm::normalize(out) * 6.f + Vec3(0, 3, 0));
}

Vec3 IslandCentre(LevelRunner& r) {
    ArmyLevelManager& army = *r.current()->match.army;
    return army.MapPositions.at(size_t(army.MapIndex));
}
}  // namespace

void LevelRun::PushComputerKings() {
    for (auto* p : gm().AllPieces())
        if (p->isAI && p->CurrentLevel == 0) Shove(*p, IslandCentre(*runner));
}

void LevelRun::PushPlayerKing() {
    for (auto* p : gm().PlayerPieces())
        if (p->CurrentLevel == 0) Shove(*p, IslandCentre(*runner));
}

void LevelRun::Play(const std::string& script) {
    for (char c : script) {
        ASSERT_TRUE(RunUntilPlaying()) << "no round in play for '" << c << "'";
        // Every round's pieces stand on its island, never over the water or a bridge.
        const Vec3 centre = IslandCentre(*runner);
        for (auto* p : gm().PlayerPieces()) {
            const Vec3 at = p->transform().position();
            EXPECT_LT(glm::length(Vec2(at.x - centre.x, at.z - centre.z)), 6.f)
                << "round " << Events("start").size();
            EXPECT_GT(at.y, -0.2f);
        }
        // Counted before the shove, so rounds already in the trace cannot satisfy the wait below,
        // which allows 600 frames, or 10 seconds of game time.
        const size_t rounds = Events("round").size();
        if (c == 'w')
            PushComputerKings();
        else
            PushPlayerKing();
        ASSERT_TRUE(RunUntil([&] { return Events("round").size() > rounds; }, 600));
    }
    ASSERT_TRUE(RunUntil([&] { return runner->done(); }, 3000)) << "the level did not end";
}

std::vector<Json> LevelRun::Events(const std::string& ev) const {
    std::vector<Json> out;
    for (const Json& e : events)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

}  // namespace pf::levelstest
