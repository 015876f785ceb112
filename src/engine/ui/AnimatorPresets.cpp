/*
 * Builds ready-made state machines by adding states, motions and transitions to an Animator. The
 * two show/hide presets share AddPoses for their states and differ in the transitions that lead
 * between them. The order of calls matters: the first state added becomes the entry, and each
 * preset restarts a live animator last, once its states and transitions exist.
 */
#include "engine/ui/AnimatorPresets.h"

#include "engine/ui/Animator.h"

namespace pf::ui {
namespace {

Vec2 SlideOffset(const ShowHideOptions& o) {
    switch (o.style) {
        case ShowStyle::SlideFromTop:
            return {0.f, o.slideDistance};
        case ShowStyle::SlideFromBottom:
            return {0.f, -o.slideDistance};
        case ShowStyle::SlideFromLeft:
            return {-o.slideDistance, 0.f};
        case ShowStyle::SlideFromRight:
            return {o.slideDistance, 0.f};
        // Pop and Fade end here; AddPoses adds no slide motion for them, so the zero goes unused.
        default:
            return Vec2(0.f);
    }
}

}  // namespace

// Fades for every style, but touches scale just for a pop and position just for a slide. The
// presets have no transition back into "Hidden" or "Shown": after the first move the animator
// rests in the ended show or hide state.
void AnimatorPresets::AddPoses(Animator& a, const std::string& show, const std::string& hide,
                               const ShowHideOptions& o) {
    const bool pop = o.style == ShowStyle::Pop;
    const bool slide = o.style != ShowStyle::Pop && o.style != ShowStyle::Fade;
    const Vec2 away = SlideOffset(o);

    // The resting poses; whichever is added first is the entry.
    auto hidden = [&] {
        AnimatorState& s = a.AddState("Hidden").Fade(std::nullopt, 0, 0);
        if (pop) s.Scale(std::nullopt, Vec3(o.popFrom), 0);
        if (slide) s.Slide(std::nullopt, away, 0);
    };
    auto shown = [&] {
        AnimatorState& s = a.AddState("Shown").Fade(std::nullopt, 1, 0);
        if (pop) s.Scale(std::nullopt, Vec3(1.f), 0);
        if (slide) s.Slide(std::nullopt, Vec2(0.f), 0);
    };
    if (o.startHidden) {
        hidden();
        shown();
    } else {
        shown();
        hidden();
    }

    // The moving states give no `from`, so a show or hide that interrupts the other carries on
    // from the current pose instead of jumping.
    AnimatorState& in = a.AddState(show);
    // A pop is opaque halfway through, 0.175 s of the default 0.35 s, so the overshoot of OutBack
    // is seen at full opacity.
    in.Fade(std::nullopt, 1, pop ? o.showTime * 0.5f : o.showTime, Ease::OutQuad);
    if (pop) in.Scale(std::nullopt, Vec3(1.f), o.showTime, Ease::OutBack);
    if (slide) in.Slide(std::nullopt, Vec2(0.f), o.showTime, Ease::OutCubic);

    AnimatorState& out = a.AddState(hide);
    out.Fade(std::nullopt, 0, o.hideTime, Ease::InQuad);
    // Shrinks just halfway back to popFrom: 0.6 gives 0.6 + 0.4 * 0.5 = 0.8.
    if (pop) out.Scale(std::nullopt, Vec3(o.popFrom + (1 - o.popFrom) * 0.5f), o.hideTime, Ease::InQuad);
    if (slide) out.Slide(std::nullopt, away, o.hideTime, Ease::InCubic);
    // Once deactivated the animator is not live and drops triggers, so the object must be
    // activated before it is told to show again.
    if (o.deactivateWhenHidden) out.DeactivateAtEnd();
}

void AnimatorPresets::ShowHide(Animator& a, const std::string& showTrigger, const std::string& hideTrigger,
                               const ShowHideOptions& o) {
    AddPoses(a, showTrigger, hideTrigger, o);
    a.AddTransition(Animator::kAnyState, showTrigger, AnimCondition::Trigger(showTrigger));
    a.AddTransition(Animator::kAnyState, hideTrigger, AnimCondition::Trigger(hideTrigger));
    if (a.isActiveAndEnabled()) a.Restart();
}

void AnimatorPresets::ShowWhile(Animator& a, const std::string& boolName, const ShowHideOptions& o) {
    const std::string show = boolName + " on", hide = boolName + " off";
    AddPoses(a, show, hide, o);
    // From the hidden side only, and back from the shown side only, so the two never chase.
    a.AddTransition("Hidden", show, AnimCondition::IfTrue(boolName));
    a.AddTransition(hide, show, AnimCondition::IfTrue(boolName));
    a.AddTransition("Shown", hide, AnimCondition::IfFalse(boolName));
    a.AddTransition(show, hide, AnimCondition::IfFalse(boolName));
    if (a.isActiveAndEnabled()) a.Restart();
}

void AnimatorPresets::Pulse(Animator& a, const std::string& trigger, float scale, float time) {
    a.AddState("Idle");
    // With the default 0.3 s the swell takes 0.12 s and the settle 0.18 s.
    a.AddState(trigger).Scale(Vec3(1.f), Vec3(scale), time * 0.4f, Ease::OutQuad).Then(trigger + " settle");
    a.AddState(trigger + " settle").Scale(std::nullopt, Vec3(1.f), time * 0.6f, Ease::OutBack).Then("Idle");
    a.AddTransition(Animator::kAnyState, trigger, AnimCondition::Trigger(trigger));
    if (a.isActiveAndEnabled()) a.Restart();
}

void AnimatorPresets::Breathe(Animator& a, float scale, float period) {
    // One leg is half the period, since Yoyo plays it back again: 1.2 s is 0.6 s up and 0.6 s
    // down.
    a.AddState("Breathe").Scale(Vec3(1.f), Vec3(scale), period * 0.5f, Ease::InOutSine).Loop(AnimLoop::Yoyo);
    if (a.isActiveAndEnabled()) a.Restart();
}

}  // namespace pf::ui
