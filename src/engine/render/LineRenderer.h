#pragma once
// A flat ribbon through two or more points that always faces the camera (the aim
// line). Width and colour run from the start values at the first point to the end
// values at the last, by distance along the line.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class LineRenderer : public Component {
  public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;  // false: points are in the object's local space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Vec4 startColor{1.f};
    Vec4 endColor{1.f};

    void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
    void SetPosition(int index, Vec3 p);  // grows the list when needed
    int positionCount() const { return int(points.size()); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pf
