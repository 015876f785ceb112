#pragma once
// Ready-made state machines for the usual widget animations. Each fills an empty
// Animator and, when it is live, puts it in its entry pose at once; combine them by
// hand if a widget needs more.

#include <string>

#include "engine/core/Math.h"

namespace pf::ui {

class Animator;

enum class ShowStyle { Pop, Fade, SlideFromTop, SlideFromBottom, SlideFromLeft, SlideFromRight };

struct ShowHideOptions {
    ShowStyle style = ShowStyle::Pop;
    float showTime = 0.35f;
    float hideTime = 0.2f;
    float slideDistance = 320;          // reference units, for the slides
    float popFrom = 0.6f;               // scale a pop grows from
    bool startHidden = true;            // entry pose hidden ("Hidden") or shown ("Shown")
    bool deactivateWhenHidden = false;  // the hide animation hides the object at its end
};

class AnimatorPresets {
  public:
    // States "Hidden", "Shown" (the two resting poses; the entry is one of them), the
    // show state named `showTrigger` and the hide state named `hideTrigger`, entered
    // on those triggers from any state.
    static void ShowHide(Animator& animator, const std::string& showTrigger = "ON",
                         const std::string& hideTrigger = "OFF", const ShowHideOptions& options = {});
    // The same poses driven by a boolean: shown while it is true.
    static void ShowWhile(Animator& animator, const std::string& boolName,
                          const ShowHideOptions& options = {});
    // A quick swell and settle on `trigger` ("Idle" is the entry), for a counter that
    // changed or a banner that updated.
    static void Pulse(Animator& animator, const std::string& trigger = "Enable", float scale = 1.15f,
                      float time = 0.3f);
    // Keeps breathing between 1 and `scale` while in state "Breathe" (the entry).
    static void Breathe(Animator& animator, float scale = 1.06f, float period = 1.2f);

  private:
    static void AddPoses(Animator& animator, const std::string& show, const std::string& hide,
                         const ShowHideOptions& o);
};

}  // namespace pf::ui
