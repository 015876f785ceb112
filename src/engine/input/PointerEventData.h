#pragma once
// What a component learns about the press it received: where the pointer is now,
// where the press began on the screen and in the world, and how far it moved
// since the previous event sent for this press.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

// Pointer id of the mouse; touches use their finger id.
inline constexpr int64_t kMousePointerId = -1;

struct PointerEventData {
    int64_t pointerId = kMousePointerId;
    Vec2 position{0.f};       // pixels, origin bottom-left, y up
    Vec2 pressPosition{0.f};  // where the press began
    Vec2 delta{0.f};          // since the previous event of this press; zero on the press itself
    Ref<GameObject> pressedObject;
    Vec3 pressWorldPoint{0.f};  // the picked collider's surface under the pointer at the press
    Vec3 pressWorldNormal{0.f};
};

}  // namespace pf
