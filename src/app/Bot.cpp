#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "pieces/PlayerController.h"
#include "ui/UIManager.h"

namespace pf {

namespace {
constexpr int kDragFrames = 8;
// The aim bot's hands. Average is the bot as it always played. The expert aims closest,
// keeps its pull in the firm band that moves a piece without following it into the water,
// and goes for the king every turn: the king decides the round. The novice strays widely
// and seldom goes for the king, but pulls as hard as the others: a new player flicks hard
// rather than timidly (weak pulls that moved nothing made its rounds drag for minutes).
const PlayerModel kNovice{"novice", 16.f, 0.6f, 1.0f, 4};
const PlayerModel kAverage{"average", 7.f, 0.6f, 1.0f, 2};
const PlayerModel kExpert{"expert", 1.5f, 0.75f, 0.95f, 1};
PlayerModel chosen = kAverage;
// After a cancelled drag the bot tries again once everything has rested this long.
constexpr double kRetryAfter = 1.5;
// A computer piece this close to one of the player's calls for the shield.
constexpr float kShieldNear = 2.f;
}  // namespace

// The shield, in every other level, when a computer piece of the aiming side is close
// to one of the player's.
void Bot::MaybeShield() {
    GameManager& gm = *m_.gm;
    if (shieldTapped_ || save::CurrentLevel.Get() % 2 != 0 || !gm.CanStartShield()) return;
    for (auto* theirs : gm.AiPieces(Globals.CurrentAiPlayerIndex))
        for (auto* mine : gm.PlayerPieces())
            if (glm::distance(Flat(theirs->transform().position()), Flat(mine->transform().position())) <
                kShieldNear) {
                shieldTapped_ = TapPower(0);
                return;
            }
}

bool Bot::TapPower(int index) {
    UIManager* u = UIManager::Instance;
    if (!u || !u->PowerOffered(index) || m_.input->isPressed() || m_.input->hasPendingEvents()) return false;
    GameObject* g = u->PowerObjects[index].ObjectRef.Get();
    ui::Button* b = g ? g->GetComponent<ui::Button>() : nullptr;
    ui::UiSystem* ui = m_.scene->GetSystem<ui::UiSystem>();
    if (!b || !ui) return false;
    auto rect = ui->ScreenRectOf(*g);
    if (!rect || ui->ButtonAt(rect->center()) != b) return false;
    m_.input->Drag(rect->center(), rect->center(), 1);
    return true;
}

const PlayerModel& PlayerModel::Novice() {
    return kNovice;
}
const PlayerModel& PlayerModel::Average() {
    return kAverage;
}
const PlayerModel& PlayerModel::Expert() {
    return kExpert;
}
const PlayerModel& PlayerModel::Chosen() {
    return chosen;
}
void PlayerModel::Choose(const PlayerModel& model) {
    chosen = model;
}

std::optional<PlayerModel> PlayerModel::Named(std::string_view name) {
    for (const PlayerModel* m : {&kNovice, &kAverage, &kExpert})
        if (m->name == name) return *m;
    return std::nullopt;
}

Vec3 ModelDrag(const PlayerModel& model, Vec3 towards, float maxDrag) {
    Vec3 dir = Flat(towards);
    dir = glm::length(dir) < 1e-4f ? kForward : glm::normalize(dir);
    const float noise = glm::radians(Random::Range(-model.aimNoiseDegrees, model.aimNoiseDegrees));
    dir = Vec3(dir.x * std::cos(noise) - dir.z * std::sin(noise), 0,
               dir.x * std::sin(noise) + dir.z * std::cos(noise));
    return dir * maxDrag * Random::Range(model.powerMin, model.powerMax);
}

void Bot::BeforeFrame() {
    if (kind_ == BotKind::None) return;
    GameManager& gm = *m_.gm;
    const bool myTurn = gm.CurrentGamestatus == GameStatus::Playing && gm.currentPlayerTurn == 1;
    if (!myTurn) {
        shotIssued_ = false;
        swordTapped_ = false;
        idleSince_ = -1;
        if (gm.CurrentGamestatus == GameStatus::Playing) MaybeShield();
        return;
    }
    shieldTapped_ = false;
    const bool quiet = gm.steady && gm.isSwitched && !m_.input->isPressed() && !m_.input->hasPendingEvents();
    if (shotIssued_) {
        // The turn normally passes soon after a launch; if it does not, the drag was
        // too short and the turn is still ours.
        if (!quiet) {
            idleSince_ = -1;
        } else if (idleSince_ < 0) {
            idleSince_ = Time::time;
        } else if (Time::time - idleSince_ > kRetryAfter) {
            shotIssued_ = false;
        }
        return;
    }
    if (!quiet) return;
    PlayerController* piece = nullptr;
    Vec3 drag{0.f};
    if (!Plan(piece, drag)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec3 s = cam->WorldToScreenPoint(piece->transform().position());
    Vec2 from(s.x, s.y);
    Vec2 to = SolveDragEnd(*piece, from, drag);
    to = glm::clamp(to, Vec2(1.f), Vec2(float(Screen::width - 1), float(Screen::height - 1)));
    m_.input->Drag(from, to, kDragFrames);
    shotIssued_ = true;
    idleSince_ = -1;
    ++shots_;
}

bool Bot::Plan(PlayerController*& piece, Vec3& drag) {
    GameManager& gm = *m_.gm;
    std::vector<PlayerController*> mine;
    for (auto* p : gm.PlayerPieces())
        if (p->enabled() && p->turnMarkerShown()) mine.push_back(p);
    // A finger cannot reach a piece under a button of the HUD: the button takes the press.
    if (const ui::UiSystem* ui = m_.scene->GetSystem<ui::UiSystem>(); ui && Camera::main()) {
        std::vector<PlayerController*> reachable;
        for (auto* p : mine) {
            const Vec3 s = Camera::main()->WorldToScreenPoint(p->transform().position());
            if (!ui->TakesPressAt({s.x, s.y})) reachable.push_back(p);
        }
        if (!reachable.empty()) mine = std::move(reachable);
    }
    std::vector<PlayerController*> theirs;
    for (auto* p : gm.AllPieces())
        if (p->isAI) theirs.push_back(p);
    if (mine.empty()) return false;
    const float maxDrag = gm.MaxForceMagnitude;

    if (kind_ == BotKind::Random || theirs.empty()) {
        piece = mine[size_t(Random::Range(0, int(mine.size())))];
        const float angle = Random::Range(0.f, 6.2831853f);
        drag = Vec3(std::cos(angle), 0, std::sin(angle)) * Random::Range(0.f, maxDrag * 1.2f);
        return true;
    }
    // Go for the king now and then, otherwise the nearest computer piece; shoot with the
    // player's piece closest to it.
    PlayerController* target = plannedTarget_.Get();
    plannedTarget_.Reset();
    if (!target && Random::Range(0, std::max(model_.kingOneIn, 1)) == 0)
        for (auto* t : theirs)
            if (t->IsKing()) target = t;
    if (!target) {
        float best = 1e30f;
        for (auto* t : theirs)
            for (auto* p : mine) {
                float d = glm::distance(Flat(t->transform().position()), Flat(p->transform().position()));
                if (d < best) {
                    best = d;
                    target = t;
                }
            }
    }
    float best = 1e30f;
    for (auto* p : mine) {
        float d = glm::distance(Flat(target->transform().position()), Flat(p->transform().position()));
        if (d < best) {
            best = d;
            piece = p;
        }
    }
    // The sword first, by its button; the shot at the same king follows once the tap is in.
    if (target->IsKing() && !swordTapped_ && gm.CanStartSword() && TapPower(1)) {
        swordTapped_ = true;
        plannedTarget_ = target;
        return false;
    }
    drag = ModelDrag(model_, target->transform().position() - piece->transform().position(), maxDrag);
    return true;
}

Vec2 SolveDragEnd(const PlayerController& piece, Vec2 from, Vec3 drag) {
    return SolveDragEnd([&piece](Vec2 p) { return piece.MapPointer(p); }, from, drag);
}

Vec2 SolveDragEnd(const std::function<Vec3(Vec2)>& mapPointer, Vec2 from, Vec3 drag) {
    // The piece flies along StartPosition - EndPosition, so the end maps to start - drag.
    const Vec3 start = mapPointer(from);
    const Vec2 goal(start.x - drag.x, start.z - drag.z);
    Vec2 s = from;
    for (int i = 0; i < 8; ++i) {
        auto f = [&](Vec2 p) {
            Vec3 v = mapPointer(p);
            return Vec2(v.x, v.z);
        };
        Vec2 value = f(s);
        Vec2 err = goal - value;
        if (glm::length(err) < 1e-3f) break;
        const float h = 1.f;
        Vec2 dx = (f(s + Vec2(h, 0)) - value) / h;
        Vec2 dy = (f(s + Vec2(0, h)) - value) / h;
        float det = dx.x * dy.y - dy.x * dx.y;
        if (std::abs(det) < 1e-9f) break;
        // Solve [dx dy] * step = err.
        Vec2 step((err.x * dy.y - dy.x * err.y) / det, (dx.x * err.y - err.x * dx.y) / det);
        s += step;
    }
    return s;
}

}  // namespace pf
