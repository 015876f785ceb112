#pragma once
// An axis-aligned rectangle: in a widget's reference units while laying out, in
// play-area pixels (origin bottom-left, y up) once placed on the screen.

#include "engine/core/Math.h"

namespace pf::ui {

struct UiRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    static UiRect FromSize(Vec2 origin, Vec2 size) { return {origin, origin + size}; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Edges count as inside, so a press on the border of a button still lands.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // The point at a fraction of the rectangle: (0, 0) bottom-left, (1, 1) top-right.
    Vec2 At(Vec2 fraction) const { return min + size() * fraction; }
    bool operator==(const UiRect&) const = default;
};

}  // namespace pf::ui
