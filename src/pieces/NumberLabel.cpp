/*
 * Moves a rising label upwards each frame and fades it over its lifetime, after Start has
 * scheduled its removal.
 */
#include "pieces/NumberLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace pf {

void NumberLabel::Start() {
    if (lifetime > 0) scene().Destroy(&gameObject(), lifetime);
}

void NumberLabel::Update() {
    if (riseSpeed <= 0) return;
    age_ += Time::deltaTime;
    transform().localPosition.y += riseSpeed * Time::deltaTime;
    // At age 0.5 of a lifetime of 2 the alpha is 0.75; the guard also avoids dividing by zero.
    if (lifetime > 0) color.w = std::max(0.f, 1.f - age_ / lifetime);
}

}  // namespace pf
