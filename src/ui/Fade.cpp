/*
 * Animates the overlay's opacity with sequences built from FadeTo legs. The public operations hand
 * their sequence to Run, which stops the previous one first, so two fades never write alpha
 * against each other.
 */
#include "ui/Fade.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace pf {

void Fade::Start() {
    Startingfade();
}

void Fade::Run(Sequence s) {
    StopSequence(running_);
    running_ = StartSequence(std::move(s));
}

bool Fade::fading() const {
    return scene().sequences().IsRunning(running_);
}

Sequence Fade::FadeTo(float to, float seconds) {
    // Starts from the current alpha, so callers set the opening value before this leg begins.
    const float from = alpha;
    // A zero duration jumps to the target and avoids dividing by zero below.
    if (seconds <= 0) {
        alpha = to;
        co_return;
    }
    float elapsed = 0;
    while (elapsed < seconds) {
        co_await NextFrame();
        elapsed += Time::unscaledDeltaTime;
        alpha = Lerp(from, to, std::min(elapsed / seconds, 1.f));
    }
}

Sequence Fade::FadeInOut(Vec4 c) {
    color = c;
    alpha = 0;
    co_await FadeTo(1, EndingFadeTime);
    co_await WaitRealtime(1);
    co_await FadeTo(0, StartingFadeTime);
}

Sequence Fade::HoldThenClear(Vec4 c) {
    color = c;
    alpha = 1;
    co_await WaitRealtime(0.3f);
    co_await FadeTo(0, StartingFadeTime);
}

void Fade::Startingfade() {
    color = Color1;
    alpha = 1;
    Run(FadeTo(0, StartingFadeTime));
}

void Fade::startingFadeWhite() {
    color = Color2;
    alpha = 1;
    Run(FadeTo(0, StartingFadeTime));
}

void Fade::EndingFade() {
    // Leaves color as the last operation set it, so after startingFadeWhite this closes to Color2.
    alpha = 0;
    Run(FadeTo(1, EndingFadeTime));
}

void Fade::StartFade() {
    Run(FadeInOut(Color1));
}
void Fade::StartFadeWhite() {
    Run(FadeInOut(Color2));
}
void Fade::StartFade2() {
    Run(HoldThenClear(Color1));
}
void Fade::WhiteFade() {
    Run(HoldThenClear(Color2));
}

}  // namespace pf
