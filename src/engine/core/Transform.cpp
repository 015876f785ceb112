#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace pf {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.f), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1.f), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    // The world matrix with the world rotation taken out. Multiplying the scales down the
    // chain would pair a turned child's axes with the wrong parent axes.
    glm::mat3 m = glm::mat3_cast(glm::inverse(rotation())) * glm::mat3(localToWorldMatrix());
    return {m[0][0], m[1][1], m[2][2]};
}

void Transform::SetPosition(Vec3 world) {
    Vec3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Under a parent scaled to zero no local value reaches `world`; keep the current one
    // instead of storing NaN that would outlive the parent's scale coming back.
    if (Finite(local)) localPosition = local;
}

void Transform::SetRotation(Quat world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

void Transform::Rotate(Vec3 eulerDegrees) {
    localRotation = glm::normalize(localRotation * EulerDegrees(eulerDegrees));
}

void Transform::LookAt(Vec3 target, Vec3 up) { SetRotation(LookRotation(target - position(), up)); }

void Transform::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;
    Vec3 wp = position();
    Quat wr = rotation();
    Mat4 world = localToWorldMatrix();
    bool wasActive = owner_.activeInHierarchy();
    Detach();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // Solve the scale in the new parent's frame, so a turned, unevenly scaled parent
        // keeps the child's extent on the right axes (exact whenever no shear is needed).
        Mat4 parentWorld = parent_ ? parent_->localToWorldMatrix() : Mat4(1.f);
        glm::mat3 local = glm::mat3(glm::inverse(parentWorld) * world);
        glm::mat3 unrotated = glm::mat3_cast(glm::inverse(localRotation)) * local;
        Vec3 scale{unrotated[0][0], unrotated[1][1], unrotated[2][2]};
        if (Finite(scale)) localScale = scale;
    }
    owner_.HierarchyActiveChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < int(children_.size()) ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name == name) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace pf
