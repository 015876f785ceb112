#pragma once
// A full-screen fade overlay. Only its opacity animates; a colour is set at once.
// The UI draws `color` with the alpha color.w x alpha over everything. Fades run on
// unscaled time so a paused game (an advert showing) cannot leave the screen dark.
// One fade at a time: each operation replaces the one running.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/CameraTuning.h"

namespace pf {

class GameObject;

// Colours and times are FadeTuning's.
class Fade : public Component, public FadeTuning {
  public:
    Ref<GameObject> FadeImage;  // the full-screen image the UI draws with these values

    Vec4 color{0, 0, 0, 1};
    float alpha = 0;  // 0 clear, 1 opaque

    // At the overlay's start the scene fades in from Color1.
    void Start() override;

    void Startingfade();       // Color1, opaque, then clear over StartingFadeTime
    void startingFadeWhite();  // the same with Color2
    void EndingFade();         // clear, then opaque over EndingFadeTime
    void StartFade();          // Color1: clear, opaque over EndingFadeTime, 1 s, clear over StartingFadeTime
    void StartFadeWhite();     // the same with Color2
    void StartFade2();         // Color1, opaque; after 0.3 s clear over StartingFadeTime
    void WhiteFade();          // the same with Color2

    bool fading() const;
    Vec4 drawColor() const { return {color.x, color.y, color.z, color.w * alpha}; }

  private:
    Sequence FadeTo(float to, float seconds);
    Sequence FadeInOut(Vec4 c);
    Sequence HoldThenClear(Vec4 c);
    void Run(Sequence s);

    SequenceHandle running_;
};

}  // namespace pf
