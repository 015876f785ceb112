// Animator state machines: triggers and booleans move between states, the motions
// reach their end poses, chained and looping states behave, and nothing lingers to
// replay an animation later.

#include <algorithm>
#include <string>

#include "UiFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorPresets.h"
#include "engine/ui/CanvasGroup.h"

namespace pf::ui::test {
namespace {

// Gives each test one widget with an Animator that has no states yet; the test adds them by hand
// or through a preset.
class UiAnimation : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = NewCanvas();
        widget = Widgets::AddWidget(canvas->gameObject(), "popup");
        anim = widget->gameObject().AddComponent<Animator>();
    }
    // Reads the CanvasGroup without a null check, so call it only once the widget has one, as
    // after the ShowHide and ShowWhile presets. The test that builds its states by hand looks at
    // scale() alone.
    float alpha() const { return widget->gameObject().GetComponent<CanvasGroup>()->alpha; }
    float scale() const { return widget->transform().localScale.x; }

    Canvas* canvas = nullptr;
    RectTransform* widget = nullptr;
    Animator* anim = nullptr;
};

TEST_F(UiAnimation, ShowAndHideTriggersReachTheirEndPosesInEveryStyle) {
    // The pose each style rests in when shown and when hidden. The shown offset is zero in all of
    // them, so it has no field.
    struct Case {
        ShowStyle style;
        float scaleShown, scaleHidden;
        Vec2 offsetHidden;
    };
    for (Case c :
         {Case{ShowStyle::Pop, 1, 0.6f, {0, 0}}, Case{ShowStyle::Fade, 1, 1, {0, 0}},
          Case{ShowStyle::SlideFromTop, 1, 1, {0, 320}}, Case{ShowStyle::SlideFromLeft, 1, 1, {-320, 0}}}) {
        SCOPED_TRACE(int(c.style));
        // A new panel for each style, since a preset adds its states to the animator it is given.
        GameObject* g = &Widgets::AddWidget(canvas->gameObject(), "panel")->gameObject();
        auto* a = g->AddComponent<Animator>();
        ShowHideOptions o;
        o.style = c.style;
        AnimatorPresets::ShowHide(*a, "ON", "OFF", o);
        auto* rt = g->GetComponent<RectTransform>();
        auto* group = g->GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        // The preset puts the animator in its hidden pose at once: no frame has run before these
        // checks.
        EXPECT_EQ(a->currentState(), "Hidden");
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_FLOAT_EQ(g->transform().localScale.x, c.scaleHidden);
        EXPECT_EQ(rt->animOffset, c.offsetHidden);

        a->SetTrigger("ON");
        EXPECT_EQ(a->currentState(), "ON");
        // StepSeconds rounds the time down to whole frames and adds one, so the motion has its
        // full length to finish before the pose is read.
        StepSeconds(o.showTime);
        EXPECT_FALSE(a->isPlaying());
        EXPECT_FLOAT_EQ(group->alpha, 1);
        EXPECT_FLOAT_EQ(g->transform().localScale.x, c.scaleShown);
        EXPECT_EQ(rt->animOffset, Vec2(0.f));

        a->SetTrigger("OFF");
        StepSeconds(o.hideTime);
        // After the hide the animator rests in the state named after the trigger and does not go
        // back to "Hidden", though the pose is the same.
        EXPECT_EQ(a->currentState(), "OFF");
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_EQ(rt->animOffset, c.offsetHidden);
    }
}

TEST_F(UiAnimation, AHideCanHideTheObjectAndShowingAgainStartsFromTheEntry) {
    ShowHideOptions o;
    o.deactivateWhenHidden = true;
    AnimatorPresets::ShowHide(*anim, "ONG4", "OFFG4", o);
    anim->SetTrigger("ONG4");
    StepSeconds(o.showTime);
    anim->SetTrigger("OFFG4");
    // The extra 0.1 s leaves a few frames after the motion's end for the object to be switched
    // off.
    StepSeconds(o.hideTime + 0.1f);
    EXPECT_FALSE(widget->gameObject().activeSelf());

    // Triggers sent while hidden are dropped; showing starts over hidden.
    anim->SetTrigger("ONG4");
    widget->gameObject().SetActive(true);
    // Showing the object enters the entry state again: it is neither "OFFG4", where it stopped,
    // nor "ONG4", which was asked for while it was hidden.
    EXPECT_EQ(anim->currentState(), "Hidden");
    StepSeconds(0.5f);
    // Half a second later it is still hidden, so the dropped trigger was not merely late.
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FLOAT_EQ(alpha(), 0);
    anim->SetTrigger("ONG4");
    StepSeconds(o.showTime);
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_TRUE(widget->gameObject().activeSelf());
}

TEST_F(UiAnimation, TriggersNoStateWaitsForAreForgotten) {
    anim->AddState("Closed").Scale(std::nullopt, Vec3(0.5f), 0);
    anim->AddState("Open").Scale(std::nullopt, Vec3(1.f), 0.2f);
    anim->AddTransition("Closed", "Open", AnimCondition::Trigger("open"));
    anim->AddTransition("Open", "Closed", AnimCondition::Trigger("close"));
    // Starts the machine in "Closed" once all states and transitions are in place; the triggers
    // below depend on that starting point.
    anim->Restart();
    anim->SetTrigger("close");  // already closed: nothing waits for it
    anim->SetTrigger("open");
    StepSeconds(1);
    EXPECT_EQ(anim->currentState(), "Open");  // "close" did not linger to undo the opening
    EXPECT_FLOAT_EQ(scale(), 1);
    anim->SetTrigger("close");
    // A trigger that matches changes the state inside the call, so no frame is needed before this
    // check.
    EXPECT_EQ(anim->currentState(), "Closed");
    anim->SetTrigger("unknown");
    EXPECT_EQ(anim->currentState(), "Closed");
}

TEST_F(UiAnimation, BooleansHoldAShowWhileTrueWithoutChasing) {
    // The preset names its two states after the parameter: "Activate on" and "Activate off".
    AnimatorPresets::ShowWhile(*anim, "Activate");
    EXPECT_FALSE(anim->GetBool("Activate"));
    anim->SetBool("Activate", true);
    StepSeconds(0.5f);
    EXPECT_EQ(anim->currentState(), "Activate on");
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_FLOAT_EQ(scale(), 1);
    anim->SetBool("Activate", false);
    StepSeconds(0.5f);
    EXPECT_EQ(anim->currentState(), "Activate off");
    EXPECT_FLOAT_EQ(alpha(), 0);
    // Mid-hide, true again: it turns round from where it is.
    anim->SetBool("Activate", true);
    // Three frames are 0.05 s, too short for the motion to end, so each flip below catches it
    // half-way. The last value set must win, with no queue of earlier changes to play through.
    Step(3);
    anim->SetBool("Activate", false);
    Step(3);
    anim->SetBool("Activate", true);
    StepSeconds(0.5f);
    EXPECT_EQ(anim->currentState(), "Activate on");
    EXPECT_FLOAT_EQ(alpha(), 1);
    // The value survives hiding the object, and showing resumes from the entry into it.
    widget->gameObject().SetActive(false);
    widget->gameObject().SetActive(true);
    // No frame has run since the object was shown: the boolean is still true, so the entry state
    // is left at once. A trigger would have been lost here.
    EXPECT_EQ(anim->currentState(), "Activate on");
}

TEST_F(UiAnimation, ChainsLoopsAndPausesBehave) {
    AnimatorPresets::Pulse(*anim, "Enable", 1.2f, 0.3f);
    anim->SetTrigger("Enable");
    // Four frames are about 0.07 s, early enough to catch the swell on its way to 1.2 and late
    // enough for it to have passed 1.05.
    Step(4);
    EXPECT_GT(scale(), 1.05f);
    StepSeconds(0.4f);
    EXPECT_EQ(anim->currentState(), "Idle");  // through the settle and back to rest
    EXPECT_FLOAT_EQ(scale(), 1);

    // Menus keep moving while the game is paused; a game-time animator does not.
    Time::timeScale = 0;
    anim->SetTrigger("Enable");
    StepSeconds(0.5f);
    // SetTrigger enters "Enable" at once, so finding "Idle" here means the whole pulse ran while
    // the time scale was 0.
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->unscaledTime = false;
    anim->SetTrigger("Enable");
    StepSeconds(0.5f);
    // The trigger still changes the state, but with no game time passing the motion cannot end, so
    // the animator stays in it.
    EXPECT_EQ(anim->currentState(), "Enable");
    Time::timeScale = 1;

    // A looping state swings between its ends and never finishes.
    Animator* breathe =
        Widgets::AddWidget(canvas->gameObject(), "hint")->gameObject().AddComponent<Animator>();
    AnimatorPresets::Breathe(*breathe, 1.1f, 1.f);
    // Both start outside the range of the swing, so the first sample replaces them.
    float lo = 2, hi = 0;
    // 150 frames are 2.5 s. The scale is read once a frame and may miss the exact turning points,
    // hence the tolerance of 0.01 below.
    for (int i = 0; i < 150; ++i) {
        Step();
        float s = breathe->transform().localScale.x;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    EXPECT_TRUE(breathe->isPlaying());
    EXPECT_NEAR(lo, 1, 0.01f);
    EXPECT_NEAR(hi, 1.1f, 0.01f);
}

// An animator that kept writing its end pose would put alpha back to 1 on the next frame and undo
// whatever game code had set.
TEST_F(UiAnimation, AFinishedStateLetsCodeSetItsValues) {
    AnimatorPresets::ShowHide(*anim);
    anim->SetTrigger("ON");
    StepSeconds(0.5f);
    widget->gameObject().GetComponent<CanvasGroup>()->alpha = 0.5f;  // dimmed by game code
    // Several frames, so a late write by the animator would show as well.
    Step(5);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
}

}  // namespace
}  // namespace pf::ui::test
