#pragma once
// A camera looks along its transform's forward (+z) with +x to the right of the
// screen. Screen points are in pixels with the origin at the bottom-left corner
// and y up; z of a screen point is the depth along the view axis in world units.
// Works without a window: the aspect comes from Screen.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float aspectOverride = 0;    // > 0 replaces the screen's aspect

    // The camera the game draws with and maps the pointer through.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // View space is right-handed with the camera looking down -z, as OpenGL expects.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;  // x, y in [0, 1] across the screen
    Ray ScreenPointToRay(Vec2 screen) const;

private:
    static inline Camera* main_ = nullptr;
};

}  // namespace pf
