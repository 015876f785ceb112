#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the
// ordered list of its children (game code addresses child slots by index).

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition{0.f};
    Quat localRotation = QuatIdentity();
    Vec3 localScale{1.f};

    // World pose, composed through the parents on every call.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees);  // about the local axes
    void LookAt(Vec3 worldTarget, Vec3 up = kUp);

    // Hierarchy. With worldPositionStays the world pose is kept across the move;
    // otherwise the local values are kept and the world pose follows the new parent.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Find(std::string_view name) const;  // direct children only
    Transform* root();
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class Scene;
    void Detach();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace pf
