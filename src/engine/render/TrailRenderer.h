#pragma once
// A ribbon left behind a moving object: points are dropped as it moves and live for
// `time` seconds of game time, narrowing and fading from the start values at the
// object to the end values at the oldest point. The renderer feeds it the drawn
// (interpolated) position each frame, so trails cost nothing without a window.

#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class TrailRenderer : public Component {
  public:
    struct Point {
        Vec3 position;
        double time;
    };

    float time = 0.4f;                // seconds a point lives
    float minVertexDistance = 0.08f;  // a new point once the head moved this far
    float startWidth = 0.25f;
    float endWidth = 0.f;
    Vec4 startColor{1.f};
    Vec4 endColor{1.f, 1.f, 1.f, 0.f};
    bool emitting = true;

    void Clear() {
        points_.clear();
        hasHead_ = false;
    }
    // Drops points older than `time`; keeps the head as the newest point and leaves a
    // point behind each time the head has moved minVertexDistance from the last one.
    void Advance(Vec3 head, double now);
    // Oldest first; the last one is the head while emitting.
    std::vector<Point> Points() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::deque<Point> points_;  // left behind, oldest first
    Point head_{};
    bool hasHead_ = false;
};

}  // namespace pf
