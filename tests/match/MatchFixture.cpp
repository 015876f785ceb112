/*
 * Runs a whole match without a window, one fixed frame at a time. Boot clears the last run, resets
 * the shared state and builds the scene, and Start then puts a runner on it; the gestures and
 * waits need both. Every wait and gesture advances the match through Frames, which also tracks how
 * long the camera has been still. Game events land in one list, which the trace queries read and
 * which also tells whether the player has already shot this turn.
 */
#include "MatchFixture.h"

#include <stdlib.h>

#include <algorithm>

#include "app/Bot.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/MatchEvents.h"
#include "pieces/PlayerController.h"

namespace pf::matchtest {

// [Lifecycle] ---------------------------------------------------------------------

void MatchFixture::TearDown() {
    Shutdown();
}

void MatchFixture::Shutdown() {
    // The sink goes first because it holds `this` and could still be called while the scene comes
    // down. The match pointers are cleared once the scene they point into is gone, and the
    // settings are closed before their folder is deleted. An empty root skips the deletion, so a
    // second call does no harm.
    MatchEvents::SetSink(nullptr);
    scene.reset();
    runner.reset();
    m = {};
    PlayerPrefs::Close();
    if (!root.empty()) {
        // With an error code, remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        root.clear();
    }
}

void MatchFixture::Boot(uint64_t seed) {
    Shutdown();
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pawnfall-match-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    ASSERT_TRUE(PlayerPrefs::Open(root));
    // Clock, globals, random state and piece ids outlive a scene. They are reset before the new
    // one is built so that a seed gives the same run whatever was played before.
    Time::Reset();
    ResetGlobals();
    Random::InitState(seed);
    PlayerController::nextPieceId = 1;
    cameraStillFrames_ = 0;
    events.clear();
    onEvent = nullptr;
    MatchEvents::SetSink([this](const Json& e) {
        // The event is stored before the callback runs, so onEvent finds it as the last entry of
        // `events`.
        events.push_back(e);
        if (onEvent) onEvent(e);
    });
    ContentDir dir(PAWNFALL_CONTENT_DIR);
    content = GameContent::Load(dir);
    scene = std::make_unique<Scene>();
    m = BuildMatchScene(*scene, content);
}

void MatchFixture::Start(int layout, int rank) {
    RunnerOptions o;
    o.layout = layout;
    o.rank = rank;
    o.matches = 1;
    runner = std::make_unique<MatchRunner>(m, o);
    runner->Begin();
}

// [Clock] -------------------------------------------------------------------------

void MatchFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        scene->Frame(kFrame);
        if (runner) runner->AfterFrame();
        const Camera* cam = Camera::main();
        const Vec3 p = cam ? cam->transform().position() : Vec3(0.f);
        const Quat q = cam ? cam->transform().rotation() : QuatIdentity();
        // Position with field of view, and rotation, packed into two vectors for an exact
        // comparison. Any change, a zoom included, sets the count back to 0. Without a camera the
        // pose is constant and counts as still.
        const Vec4 pose[2] = {{p, cam ? cam->fieldOfView : 0.f}, {q.x, q.y, q.z, q.w}};
        const bool still = pose[0] == cameraPose_[0] && pose[1] == cameraPose_[1];
        cameraStillFrames_ = still ? cameraStillFrames_ + 1 : 0;
        cameraPose_[0] = pose[0];
        cameraPose_[1] = pose[1];
    }
}

bool MatchFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // A frame runs before the first check, so a condition that already holds still costs one
        // frame.
        Frames(1);
        if (done()) return true;
    }
    return false;
}

void MatchFixture::RunSeconds(double gameSeconds) {
    // The small tolerance keeps rounding in the summed time from adding one more frame at the end.
    const double end = Time::time + gameSeconds;
    while (Time::time < end - 1e-9) Frames(1);
}

bool MatchFixture::RoundOver() const {
    return m.gm->CurrentGamestatus == GameStatus::Over;
}

bool MatchFixture::RunUntilPlayerCanShoot(int maxFrames) {
    auto canShoot = [&] {
        const GameManager& gm = *m.gm;
        if (gm.CurrentGamestatus != GameStatus::Playing || gm.currentPlayerTurn != 1 || !gm.steady ||
            !gm.isSwitched || m.input->isPressed() || m.input->hasPendingEvents() || cameraStillFrames_ < 10)
            return false;
        // The player has shot this turn already: it only waits for the switch now.
        size_t lastTurn = 0, lastLaunch = 0;
        // Positions are stored plus one so that 0 means "none yet". A player turn at index 4 and a
        // launch at index 7 give 5 and 8, so the shot is spent; with no launch, 0 is never
        // greater.
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]["ev"] == "turn" && events[i]["who"] == "player") lastTurn = i + 1;
            if (events[i]["ev"] == "launch" && events[i]["team"] == "player") lastLaunch = i + 1;
        }
        if (lastLaunch > lastTurn) return false;
        for (auto* p : gm.PlayerPieces())
            if (p->turnMarkerShown()) return true;
        return false;
    };
    RunUntil([&] { return canShoot() || RoundOver(); }, maxFrames);
    // Asked again because the wait also stops at the round's end, which must return false.
    return canShoot();
}

// [Finger] ------------------------------------------------------------------------

Vec2 MatchFixture::ScreenPoint(const PlayerController& piece) const {
    Vec3 s = Camera::main()->WorldToScreenPoint(piece.transform().position());
    return {s.x, s.y};
}

Vec2 MatchFixture::DragEnd(const PlayerController& piece, Vec3 drag) const {
    Vec2 to = SolveDragEnd(piece, ScreenPoint(piece), drag);
    // A finger cannot leave the screen; a case that needs it is a broken case.
    EXPECT_TRUE(to.x >= 0 && to.y >= 0 && to.x <= float(Screen::width) && to.y <= float(Screen::height))
        << "drag end off the screen: " << to.x << ", " << to.y;
    return to;
}

void MatchFixture::Flick(PlayerController& piece, Vec3 drag, int dragFrames) {
    m.input->Drag(ScreenPoint(piece), DragEnd(piece, drag), dragFrames);
    Frames(dragFrames + 2);
}

void MatchFixture::PressAndHold(PlayerController& piece, Vec3 drag, int holdFrames) {
    const Vec2 to = DragEnd(piece, drag);
    m.input->Press(ScreenPoint(piece));
    // The press gets a frame of its own before the pointer moves, so the piece is grabbed where it
    // stands. The finger stays down until ReleaseNow.
    Frames(1);
    m.input->MoveTo(to);
    Frames(holdFrames);
}

void MatchFixture::ReleaseNow() {
    m.input->Release();
    Frames(1);
}

void MatchFixture::ShortShot(int side) {
    std::vector<PlayerController*> pawns = PlayerPawns();
    PlayerController* piece = pawns.empty() ? PlayerKing() : pawns.front();
    ASSERT_NE(piece, nullptr);
    // The pull is just over the minimum, enough to count as a shot while moving the piece very
    // little.
    Flick(*piece, Vec3(0, 0, float(side)) * (m.gm->MinimumForceMagnitude + 0.1f));
}

bool MatchFixture::PlayUntil(const std::function<bool()>& done, int maxFrames) {
    int side = 1;
    for (int frame = 0; frame < maxFrames && !done() && !RoundOver(); ++frame)
        if (RunUntilPlayerCanShoot(1)) {
            ShortShot(side);
            side = -side;
        }
    return done();
}

void MatchFixture::PushOff(PlayerController& piece, Vec3 dir, float speed) {
    // `dir` needs a horizontal part, since its height is dropped before it is normalized.
    piece.rb()->SetVelocity(glm::normalize(Flat(dir)) * speed + Vec3(0, 3.f, 0));
}

void MatchFixture::PushOutward(PlayerController& piece, float speed) {
    PushOff(piece, piece.transform().position() - runner->arenaCenter, speed);
}

// [Pieces] ------------------------------------------------------------------------

std::vector<PlayerController*> MatchFixture::PlayerPawns() const {
    std::vector<PlayerController*> out;
    for (auto* p : m.gm->PlayerPieces())
        if (p->gameObject().CompareTag("Player2")) out.push_back(p);
    return out;
}

PlayerController* MatchFixture::PlayerKing() const {
    for (auto* p : m.gm->PlayerPieces())
        if (p->gameObject().CompareTag("Player2Boss")) return p;
    return nullptr;
}

std::vector<PlayerController*> MatchFixture::SidePawns(int side) const {
    std::vector<PlayerController*> out;
    for (auto* p : m.gm->AiPieces(side))
        if (p->gameObject().CompareTag("Player1")) out.push_back(p);
    return out;
}

PlayerController* MatchFixture::SideKing(int side) const {
    for (auto* p : m.gm->AiPieces(side))
        if (p->gameObject().CompareTag("Player1Boss")) return p;
    return nullptr;
}

PlayerController* MatchFixture::PieceById(int id) const {
    // The controller's lists are tried first. The search by tag then finds a piece that is no
    // longer listed but still has its object in the scene.
    for (auto* p : m.gm->AllPieces())
        if (p->pieceId == id) return p;
    for (const char* tag : {"Player1", "Player1Boss", "Player2", "Player2Boss"})
        for (GameObject* g : scene->FindGameObjectsWithTag(tag))
            if (auto* p = g->GetComponent<PlayerController>(); p && p->pieceId == id) return p;
    return nullptr;
}

// [Trace] -------------------------------------------------------------------------

std::vector<Json> MatchFixture::Events(const std::string& ev) const {
    std::vector<Json> out;
    for (const Json& e : events)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

std::vector<std::string> MatchFixture::Turns() const {
    std::vector<std::string> out;
    // "side" is read only for turns that are not the player's, so a player's event need not carry
    // it.
    for (const Json& e : Events("turn"))
        out.push_back(e["who"] == "player" ? std::string("player")
                                           : "ai" + std::to_string(e["side"].get<int>()));
    return out;
}

int MatchFixture::GrowCount(int pieceId) const {
    int n = 0;
    for (const Json& e : Events("grow"))
        if (e["piece"] == pieceId) ++n;
    return n;
}

}  // namespace pf::matchtest
