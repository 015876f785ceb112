/*
 * Puts velocity, force and sleep calls in front of a Bullet body that PhysicsWorld registers and
 * removes. While body_ is null, velocities and the sleep request are kept in the start fields.
 * Forces and move targets are only stored here, for the world to use at its next step, whereas
 * velocity changes go to an existing body at once.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace pf {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Normally gone already (OnDisable); never call game code from a destructor.
    if (registered_ && world_) world_->RemoveBody(this, false);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(scene()).AddBody(this);
}

void Rigidbody::OnDisable() {
    if (registered_ && world_) world_->RemoveBody(this);
}

Vec3 Rigidbody::velocity() const {
    return body_ ? ToVec3(body_->getLinearVelocity()) : startVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (isKinematic) return;
    if (!body_) {
        startVelocity_ = v;
        return;
    }
    // isKinematic is the wanted setting and appliedKinematic_ the one Bullet was last given.
    // Between switching to dynamic and the world applying it, a velocity set here is dropped.
    if (appliedKinematic_) return;
    // The product is per axis, so a factor of 0 keeps that axis still: (3, 4, 0) with factor (1,
    // 0, 1) gives (3, 0, 0).
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    WakeUp();
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToVec3(body_->getAngularVelocity()) : startAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (isKinematic) return;
    if (!body_) {
        startAngularVelocity_ = w;
        return;
    }
    if (appliedKinematic_) return;
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    WakeUp();
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (isKinematic) return;
    // Each mode has its own sum because mass and step length enter each one differently. Calls add
    // up until the step.
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            acceleration_ += f;
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += f;
            break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += t;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += t;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += t;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += t;
            break;
    }
    WakeUp();
}

void Rigidbody::MovePosition(Vec3 p) {
    // Unlike forces, targets do not add up: the last call before the step wins.
    hasMovePosition_ = true;
    movePosition_ = p;
    WakeUp();
}

void Rigidbody::MoveRotation(Quat q) {
    hasMoveRotation_ = true;
    moveRotation_ = q;
    WakeUp();
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}

bool Rigidbody::IsSleeping() const {
    return body_ ? body_->getActivationState() == ISLAND_SLEEPING : startAsleep_;
}

void Rigidbody::WakeUp() {
    // Cleared even without a body, so a push or move made after an early Sleep cancels that
    // request.
    startAsleep_ = false;
    if (body_ && !appliedKinematic_ && body_->getActivationState() != DISABLE_DEACTIVATION)
        body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!body_) {
        startAsleep_ = true;
        return;
    }
    if (appliedKinematic_) return;
    body_->setActivationState(ISLAND_SLEEPING);
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Pushes gathered since the last step are forgotten, so none made before Sleep is left to act
    // later.
    force_ = acceleration_ = impulse_ = velocityChange_ = Vec3(0.f);
    torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vec3(0.f);
}

}  // namespace pf
