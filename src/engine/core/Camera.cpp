/*
 * Tracks which camera is the main one and converts points between world space and the screen.
 * Enabling and disabling edit one shared list of raw pointers, so a camera must be disabled before
 * it is destroyed. The view and projection matrices are rebuilt on each call from the current
 * transform, lens fields and screen, so no refresh is needed after a change. Projecting a point
 * goes through both matrices, while the way back undoes the lens by hand at a given depth, and
 * picking rays are built on that.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace pf {

namespace {
// Enabled cameras in the order they came on: when the main one goes, the oldest
// remaining one takes over instead of leaving the game without a view.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() { return main_; }

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
    if (!main_) main_ = this;
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    std::erase(cameras, this);
    // Relies on the erase above, so that front() cannot be the camera going away.
    if (main_ == this) main_ = cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const { return aspectOverride > 0 ? aspectOverride : Screen::aspect(); }
int Camera::pixelWidth() const { return Screen::width; }
int Camera::pixelHeight() const { return Screen::height; }

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Our camera's forward is +z; OpenGL's is -z. Flipping z also keeps +x on the
    // right of the screen.
    Mat4 world = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // The flip comes after the inverse: a point 5 units ahead has z = 5 in camera space and ends
    // at -5. The object's scale is left out, so it does not stretch the view.
    return glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 at aspect 2 shows x from -10 to 10
        // and y from -5 to 5.
        float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec4 view = viewMatrix() * Vec4(world, 1.f);
    Vec4 clip = projectionMatrix() * view;
    // In perspective, w is the distance ahead, so it is 0 in the camera's own plane and the divide
    // needs a floor. Behind the camera w is negative and x and y come out mirrored; callers can
    // tell by the negative z returned.
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float nx = screen.x / float(pixelWidth()) * 2 - 1;
    float ny = screen.y / float(pixelHeight()) * 2 - 1;
    float depth = screen.z;
    Vec3 viewPoint;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        viewPoint = {nx * w, ny * h, -depth};
    } else {
        float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Half the visible height grows with depth: at 90 degrees tanHalf is 1, so the top edge at
        // depth 10 lies 10 units up.
        viewPoint = {nx * tanHalf * aspect() * depth, ny * tanHalf * depth, -depth};
    }
    return Vec3(glm::inverse(viewMatrix()) * Vec4(viewPoint, 1.f));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return {nearPoint, transform().forward()};
    // One unit deeper through the same pixel gives the direction. Away from the centre the
    // difference is longer than 1, hence the normalize.
    Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace pf
