/*
 * Swings an object's scale, height and first material's opacity on one sine wave, measured from a
 * rest pose captured once.
 */
#include "view/Pulse.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace pf {

void Pulse::OnEnable() {
    // A later enable can find the transform mid-beat; capturing again would take that pose as rest
    // and let it drift.
    if (!captured_) {
        restScale_ = transform().localScale;
        restPosition_ = transform().localPosition;
        captured_ = true;
    }
    startedAt_ = Time::unscaledTime;
    Update();
}

void Pulse::Update() {
    const float phase = float(Time::unscaledTime - startedAt_) * frequency * 6.2831853f;
    const float s = std::sin(phase);
    transform().localScale = restScale_ * (1.f + scaleAmount * s);
    transform().localPosition = restPosition_ + Vec3(0, bobHeight * s, 0);
    // Equal alphas leave the material's own opacity alone.
    if (alphaLow != alphaHigh)
        if (auto* r = gameObject().GetComponent<MeshRenderer>(); r && !r->materials.empty())
            r->materials[0].baseColor.w = Lerp(alphaLow, alphaHigh, 0.5f + 0.5f * s);
}

}  // namespace pf
