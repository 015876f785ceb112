#pragma once
// Internal to the physics layer: conversions between our math types and Bullet's,
// a rigid pose type, and the world pose of a transform composed in one walk.

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace pf {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec3(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Position and rotation without scale: what a rigid body can be.
struct Pose {
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();

    // Not renormalised: Bullet accepts near-unit rotations, and an identity factor
    // then leaves the other side bit for bit unchanged.
    Pose operator*(const Pose& local) const {
        return {position + rotation * local.position, rotation * local.rotation};
    }
    Pose Inverse() const {
        Quat inv = glm::conjugate(rotation);
        return {inv * -position, inv};
    }
    bool operator==(const Pose&) const = default;
};

inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose ToPose(const btTransform& t) {
    return {ToVec3(t.getOrigin()), ToQuat(t.getRotation())};
}

// World pose and scale of a transform. Same composition as Transform's matrices
// (scale applies before the rotation at each level), without building matrices.
struct WorldFrame {
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.f};

    Pose pose() const { return {position, rotation}; }
    Vec3 TransformPoint(Vec3 local) const { return position + rotation * (scale * local); }
    bool operator==(const WorldFrame&) const = default;
};

inline WorldFrame WorldOf(const Transform& t) {
    if (!t.parent()) return {t.localPosition, t.localRotation, t.localScale};
    WorldFrame p = WorldOf(*t.parent());
    return {p.TransformPoint(t.localPosition), p.rotation * t.localRotation, p.scale * t.localScale};
}

inline Vec3 ScaleOf(const Transform& t) {
    Vec3 s = t.localScale;
    for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale;
    return s;
}

}  // namespace pf
