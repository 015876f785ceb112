/*
 * Keeps an object's last two sampled poses and blends between them. Sample moves the newer pose
 * into the older slot before reading the transform again, and PoseAt mixes the pair as long as the
 * transform still holds exactly the values last sampled.
 */
#include "engine/render/Interpolator.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"

namespace pf {

void Interpolator::OnEnable() {
    Teleport();
    RenderList<Interpolator>::Add(this);
}

void Interpolator::OnDisable() {
    RenderList<Interpolator>::Remove(this);
}

void Interpolator::Teleport() {
    // The stored poses stay, but PoseAt refuses them until the next Sample.
    sampled_ = false;
}

void Interpolator::Sample() {
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    if (!sampled_) {
        // The first sample fills both slots, so any alpha gives this same pose.
        previousPosition_ = p;
        previousRotation_ = q;
    } else {
        previousPosition_ = currentPosition_;
        previousRotation_ = currentRotation_;
    }
    currentPosition_ = p;
    currentRotation_ = q;
    sampled_ = true;
}

bool Interpolator::PoseAt(float alpha, Vec3& position, Quat& rotation) {
    if (!sampled_) return false;
    Vec3 p = transform().position();
    Quat q = transform().rotation();
    if (p != currentPosition_ || q != currentRotation_) {
        // Moved outside the fixed steps: show it there and blend on from it.
        previousPosition_ = currentPosition_ = p;
        previousRotation_ = currentRotation_ = q;
        return false;
    }
    position = glm::mix(previousPosition_, currentPosition_, alpha);
    rotation = glm::slerp(previousRotation_, currentRotation_, alpha);
    return true;
}

}  // namespace pf
