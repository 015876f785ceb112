#include "app/BonusBot.h"

#include <algorithm>
#include <cmath>

#include "bonus/BonusCourse.h"
#include "bonus/BonusMapManager.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "match/GameManager.h"
#include "pieces/PieceQueries.h"
#include "services/AdsManager.h"
#include "services/AdsService.h"

namespace pf {

namespace {
constexpr int kDragFrames = 8;
constexpr double kRetryAfter = 1.5;            // a drag that launched nothing is tried again
constexpr double kLook = 0.3;                  // the bot reads a result screen before it answers
constexpr float kRunPerSpeedSquared = 0.066f;  // measured with the shipped drag and floor
}  // namespace

void BonusBot::BeforeFrame() {
    if (bonus_.isCollected || input_.isPressed() || input_.hasPendingEvents() || Time::time < waitUntil_)
        return;
    if (bonus_.result() != BonusMapManager::Result::None) {
        // A video covers the screen: nothing beneath it can be pressed until it closes.
        if (const AdsManager* ads = AdsManager::Instance; ads && ads->panel().shown) return;
        const bool video = AdsService::Get().IsRewardedVideoAvailable();
        if (bonus_.DoubleCoinShown && video && !bonus_.doubled())
            bonus_.ShowRewardForDoubleRequest();
        else if (bonus_.TryAgainShown && video)
            bonus_.ShowRewardForAnotherChanceRequest();
        else if (bonus_.ContinueShown || bonus_.NextTimeShown)
            bonus_.OnPressedContinue();
        waitUntil_ = Time::time + kLook;
        return;
    }
    if (!bonus_.AcceptsShot()) return;
    // The same shot count a moment after the drag: it launched nothing, so drag again.
    if (shotAt_ == bonus_.ShotCount && Time::time < waitUntil_ + kRetryAfter) return;
    const GameManager* g = GameManager::instance;
    Camera* cam = Camera::main();
    if (!g || !cam) return;
    playerControllerBonus* piece = nullptr;
    for (const auto& p : bonus_.playerObject)
        if (p && !p->fallen && p->gameObject().activeInHierarchy()) piece = p.Get();
    const auto& pads = bonus_.CurrentBonusLevelData.BonusMapPrefab.pads;
    if (!piece || pads.empty()) return;
    const Vec3 at = piece->transform().position();
    Vec3 goal = pads.front().position;
    for (const BonusPadData& p : pads)
        if (glm::distance(Flat(p.position), Flat(at)) < glm::distance(Flat(goal), Flat(at)))
            goal = p.position;
    // The pull that carries the piece that far: the launch speed is pull x force per pull
    // x the fixed step, and on the course's floor a piece runs about kRunPerSpeedSquared
    // metres per (m/s) squared of launch speed.
    const float perPull = bonus_.ShotForce *
                          g->giveMeDragForce(bonus_.BonusLevelNumber(), piece->CurrentLevel) *
                          bonus_.SpeedMultiplier(piece->CurrentLevel) * Time::fixedDeltaTime;
    const float distance = glm::distance(Flat(goal), Flat(at));
    const float pull =
        perPull > 0 ? std::sqrt(distance / kRunPerSpeedSquared) / perPull : g->MaxForceMagnitude;
    Vec3 drag = ModelDrag(model_, goal - at, 1.f);
    drag = Unit(Flat(drag)) * std::min(pull * glm::length(drag), g->MaxForceMagnitude);
    const Vec3 s = cam->WorldToScreenPoint(at);
    const Vec2 from(s.x, s.y);
    Vec2 to = SolveDragEnd([piece](Vec2 p) { return piece->MapPointer(p); }, from, drag);
    to = glm::clamp(to, Vec2(1.f), Vec2(float(Screen::width - 1), float(Screen::height - 1)));
    input_.Drag(from, to, kDragFrames);
    shotAt_ = bonus_.ShotCount;
    waitUntil_ = Time::time;
    ++shots_;
}

}  // namespace pf
