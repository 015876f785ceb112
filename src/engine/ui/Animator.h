#pragma once
// A small state machine of tweened poses, defined in code: named states, each a set
// of motions (scale, opacity, slide, or any value through a callback) with their
// lengths, delays and eases, and transitions between states on named triggers and
// booleans.
//
//   auto* anim = panel->AddComponent<ui::Animator>();
//   anim->AddState("Hidden").Fade(std::nullopt, 0, 0);   // the first state is the entry
//   anim->AddState("ON").Fade(std::nullopt, 1, 0.2f).Scale(Vec3(0.6f), Vec3(1), 0.35f);
//   anim->AddTransition(ui::Animator::kAnyState, "ON", ui::AnimCondition::Trigger("ON"));
//   anim->SetTrigger("ON");
//
// Semantics, chosen so a stray parameter can never replay an animation later:
//   - A trigger takes a waiting transition from the current state at once; when none
//     waits for it, it is dropped (it does not linger until some state can use it).
//     Triggers set while the animator is not live (its object hidden) are dropped.
//   - Booleans keep their value. A transition on a boolean is taken whenever it holds
//     in a state it leaves from, except into the state already playing.
//   - Entering a state starts its motions from the current values (or their own
//     `from`) and applies the first pose at once. When every motion has ended the
//     state's `next` is entered, if any; a looping state never ends. A state that
//     has ended no longer writes its values, so code may change them afterwards.
//   - Each time the animator goes live (object shown, component enabled) it starts
//     over in the entry state unless resetOnEnable is off. States defined after that
//     start with Restart(), or at the first trigger, boolean or Update.
//
// Opacity works through a CanvasGroup on the object (added when needed). Slides move a
// widget's RectTransform::animOffset, or the local position of an object without one.
// Scale sets the local scale. Time is real time unless unscaledTime is off, so menus
// keep moving in slow motion.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ease.h"
#include "engine/core/Math.h"

namespace pf::ui {

class CanvasGroup;

enum class AnimProperty { Scale, Alpha, Position, Custom };
enum class AnimLoop { None, Restart, Yoyo };

struct AnimMotion {
    AnimProperty property = AnimProperty::Scale;
    std::optional<Vec3> from;  // none: the value when the state begins
    Vec3 to{1.f};              // Alpha uses x; Position uses x and y
    float duration = 0.25f;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    std::function<void(float)> apply;  // Custom: receives the eased progress

    float end() const { return delay + (duration > 0 ? duration : 0.f); }
};

class AnimatorState {
  public:
    std::string name;
    std::vector<AnimMotion> motions;
    AnimLoop loop = AnimLoop::None;
    std::string next;              // entered when the motions have ended
    bool deactivateAtEnd = false;  // hides the object when the motions have ended
    std::function<void()> onEnter;
    std::function<void()> onEnd;

    AnimatorState& Scale(std::optional<Vec3> from, Vec3 to, float duration, Ease ease = Ease::OutBack,
                         float delay = 0);
    AnimatorState& Fade(std::optional<float> from, float to, float duration, Ease ease = Ease::OutQuad,
                        float delay = 0);
    AnimatorState& Slide(std::optional<Vec2> from, Vec2 to, float duration, Ease ease = Ease::OutCubic,
                         float delay = 0);
    AnimatorState& Custom(float duration, std::function<void(float)> apply, Ease ease = Ease::Linear,
                          float delay = 0);
    AnimatorState& Then(std::string state) {
        next = std::move(state);
        return *this;
    }
    AnimatorState& Loop(AnimLoop mode) {
        loop = mode;
        return *this;
    }
    AnimatorState& DeactivateAtEnd(bool on = true) {
        deactivateAtEnd = on;
        return *this;
    }
    // Until the last motion ends.
    float length() const;
};

struct AnimCondition {
    enum class Kind { Trigger, IfTrue, IfFalse };
    Kind kind = Kind::Trigger;
    std::string parameter;

    static AnimCondition Trigger(std::string name) { return {Kind::Trigger, std::move(name)}; }
    static AnimCondition IfTrue(std::string name) { return {Kind::IfTrue, std::move(name)}; }
    static AnimCondition IfFalse(std::string name) { return {Kind::IfFalse, std::move(name)}; }
};

class Animator : public Component {
  public:
    static constexpr const char* kAnyState = "*";

    bool unscaledTime = true;
    bool resetOnEnable = true;

    // The first state added is the entry state. References stay valid.
    AnimatorState& AddState(std::string name);
    AnimatorState* FindState(const std::string& name);
    // `from` may be kAnyState. Transitions are tried in the order added.
    void AddTransition(std::string from, std::string to, AnimCondition when);

    void SetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // Enters the entry state now, as going live does.
    void Restart();
    // Enters a state now (unknown names are logged and ignored).
    void Play(const std::string& state);
    // Enters a state and jumps to its end pose, without its end actions.
    void Snap(const std::string& state);

    const std::string& currentState() const;
    bool IsInState(const std::string& state) const { return currentState() == state; }
    // The current state's motions are still running (always, for a looping state).
    bool isPlaying() const;
    float stateTime() const { return time_; }

    void OnEnable() override;
    void Update() override;

  private:
    struct Transition {
        std::string from, to;
        AnimCondition when;
    };
    void Enter(AnimatorState& state, int depth);
    void ApplyAt(float time);
    void Apply(const AnimMotion& m, Vec3 from, float progress);
    Vec3 Current(AnimProperty p);
    CanvasGroup& Group();
    void TakeBoolTransitions(int depth);
    void EnsureStarted();
    bool Leaves(const Transition& t) const;

    std::deque<AnimatorState> states_;
    std::vector<Transition> transitions_;
    std::unordered_map<std::string, bool> bools_;
    AnimatorState* current_ = nullptr;
    std::vector<Vec3> from_;  // per motion of the current state
    float time_ = 0;
    bool ended_ = false;
};

}  // namespace pf::ui
