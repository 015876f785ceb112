/*
 * Grows an object along x and z while fading its first material, then holds it at end scale and
 * zero alpha until it is enabled again.
 */
#include "view/Ripple.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace pf {

void Ripple::OnEnable() {
    age_ = 0;
    Update();
}

void Ripple::Update() {
    age_ += Time::deltaTime;
    const float t = std::clamp(age_ / std::max(duration, 1e-3f), 0.f, 1.f);
    // Ease-out: t = 0.5 gives 0.75, so the ring starts fast and slows.
    const float eased = 1.f - (1.f - t) * (1.f - t);
    transform().localScale = Vec3(Lerp(startScale, endScale, eased), 1.f, Lerp(startScale, endScale, eased));
    if (auto* r = gameObject().GetComponent<MeshRenderer>(); r && !r->materials.empty())
        r->materials[0].baseColor.w = startAlpha * (1.f - t);
}

}  // namespace pf
