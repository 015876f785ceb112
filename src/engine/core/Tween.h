#pragma once
// Tweens: move (all axes or one), scale, rotate, punch and plain value tweens, with
// eases, a start delay, loops (restart or yoyo, -1 for endless) and a completion
// action. A tween bound to an object dies with it. Start values are taken when the
// tween begins (after its delay), so chained tweens start where the last one ended.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;

enum class LoopType { Restart, Yoyo };
enum class Axis { X, Y, Z };

class Tween {
public:
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& SetUnscaled(bool on = true) { unscaled_ = on; return *this; }
    Tween& OnComplete(std::function<void()> f) { onComplete_ = std::move(f); return *this; }
    Tween& SetId(int id) { id_ = id; return *this; }

    void Kill() { killed_ = true; }
    bool alive() const { return !killed_; }
    uint64_t serial() const { return serial_; }

private:
    friend class TweenRunner;
    Ref<GameObject> target_;
    bool hasTarget_ = false;
    std::function<void()> begin_;      // captures start values
    std::function<void(float)> apply_;  // eased progress in [0,1] (may overshoot)
    std::function<void()> onComplete_;
    float duration_ = 0;
    float delay_ = 0;
    float elapsed_ = 0;  // time spent past the delay
    float waited_ = 0;
    int loops_ = 1;
    int loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool begun_ = false;
    bool killed_ = false;
    int id_ = 0;
    uint64_t serial_ = 0;
};

class TweenRunner {
public:
    // Transform tweens (world space unless named local).
    Tween& Move(GameObject& target, Vec3 to, float duration);
    Tween& MoveAxis(GameObject& target, Axis axis, float to, float duration);
    Tween& LocalMove(GameObject& target, Vec3 to, float duration);
    Tween& Scale(GameObject& target, Vec3 to, float duration);
    Tween& Rotate(GameObject& target, Vec3 eulerDegrees, float duration);  // to a world rotation
    Tween& RotateBy(GameObject& target, Vec3 eulerDegrees, float duration);  // local, any angle
    // Shakes the local scale or position around its value at the start and returns to
    // it: vibrato oscillations, fading out; elasticity < 1 damps the back swing.
    Tween& PunchScale(GameObject& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    Tween& PunchPosition(GameObject& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    // A number from `from` to `to`, handed to `set` every update; bound to `owner` when given.
    Tween& Value(float from, float to, float duration, std::function<void(float)> set, GameObject* owner = nullptr);

    void Kill(GameObject& target, bool complete = false);
    void KillById(int id);
    void KillAll();
    bool IsTweening(const GameObject& target) const;
    size_t count() const;

    void Update(float deltaTime, float unscaledDeltaTime);

private:
    Tween& Add(GameObject* target, float duration);
    void Finish(Tween& t);

    std::vector<std::unique_ptr<Tween>> tweens_;
    uint64_t nextSerial_ = 1;
};

}  // namespace pf
