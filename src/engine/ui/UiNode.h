#pragma once
// One widget as laid out for this frame: a canvas flattens its tree into these, in
// draw order, for drawing and for hit tests. The pointers are valid for the current
// call only.

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace pf {
class GameObject;
}

namespace pf::ui {

class RectTransform;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null: an object without one fills its parent
    int parent = -1;                // index of the parent's node; -1 under the canvas
    UiRect local;                   // in reference units, before any scale
    // Local reference units to play-area pixels: pixel = local * scale + offset.
    Vec2 scale{1.f};
    Vec2 offset{0.f};
    UiRect screen;               // `local` in pixels
    float alpha = 1;             // product of the canvas groups on and above it
    Vec4 tint{1.f};              // colour multiplier from the buttons on and above it
    bool interactable = true;    // no canvas group on or above it says otherwise
    bool blocksRaycasts = true;  // ditto

    Vec2 ToScreen(Vec2 p) const { return p * scale + offset; }
    UiRect ToScreen(const UiRect& r) const {
        Vec2 a = ToScreen(r.min), b = ToScreen(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

// What a layout pass needs to know about the screen.
struct UiFrame {
    Vec2 screenSize{0.f};  // play-area pixels
    UiRect safeArea;       // play-area pixels
    bool visual = false;   // drawing: pressed buttons shrink; hit tests use the resting layout
};

}  // namespace pf::ui
