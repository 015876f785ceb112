#pragma once
// Easing curves: map linear progress t in [0, 1] to eased progress.

namespace pf {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    OutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace pf
