#pragma once
// Pointer input of a scene. Raw mouse and touch events, from the window or injected
// by tests and bots, wait in a queue; at the start of each frame (EarlyUpdate, before
// the fixed steps) they become
//   - per-frame button state and the pointer position, for game code that polls;
//   - presses routed to the object under the pointer: OnPointerDown on the press,
//     OnPointerDrag on every later frame while held (moving or not, on the object or
//     not), OnPointerUp on the release, all to the object that got the press;
//   - the state of a press on empty space, for an orbiting camera.
//
// One pointer drives the pieces: the mouse's left button or the first finger down
// (the primary pointer). Other fingers and the other mouse buttons only show in the
// button state and touchCount().
//
// Who gets a press: the UI first (uiHitTest); when it takes the press the world gets
// nothing. Otherwise the nearest collider on the ray under the pointer (triggers and
// the layers outside pickLayerMask are skipped). The press goes to the object owning
// that collider when it has any component besides colliders and rigidbodies;
// otherwise (a bare shape of a compound body) to the object of the collider's
// rigidbody. Every enabled component of that object receives the events. Once the
// object is destroyed, queued for destruction or deactivated, its press is dropped:
// no further drags and no release, even if it comes back.
//
// Screen positions are pixels with the origin at the bottom-left and y up, as Camera uses.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/Layers.h"

union SDL_Event;

namespace pf {

struct RaycastHit;

enum class PointerEventType { Down, Move, Up, Cancel };

struct RawPointerEvent {
    PointerEventType type = PointerEventType::Move;
    Vec2 position{0.f};                   // pixels, origin bottom-left
    int64_t pointerId = kMousePointerId;  // finger id for touches
    int button = 0;                       // mouse only: 0 left, 1 right, 2 middle
};

// What the primary pointer's press landed on. None while no press is held (and not
// released this frame).
enum class PressTarget { None, Ui, Object, Nothing };

class PointerInput : public SceneSystem {
  public:
    static constexpr int kMouseButtons = 3;

    // Set by the UI toolkit: true when a widget under the point takes the press.
    std::function<bool(Vec2 screen)> uiHitTest;
    uint32_t pickLayerMask = kDefaultRaycastLayers;

    // [Feeding] Events take effect at the next frame's EarlyUpdate, in the order given.
    void Enqueue(const RawPointerEvent& event);
    // Windowed builds only (engine_input_sdl): mouse, touch and focus events.
    void FeedSdlEvent(const SDL_Event& event);
    // A point in window coordinates (top-left origin, logical size) in screen pixels.
    static Vec2 FromWindowPoint(Vec2 windowPoint, Vec2 windowSize);

    // Injected mouse with the left button, for tests and bots. Release() lets go
    // where the pointer was last sent.
    void Press(Vec2 screen);
    void MoveTo(Vec2 screen);
    void Release();
    // Scripted drag: press at `from` on the next frame, reach `to` in equal steps
    // over the following `frames` frames, release there one frame later. Input given
    // afterwards starts on the frame after the release.
    void Drag(Vec2 from, Vec2 to, int frames);
    bool hasPendingEvents() const { return !queue_.empty(); }

    void EarlyUpdate(Scene& scene) override;

    // [State] As of this frame's EarlyUpdate. Button 0 is the primary pointer (mouse
    // left button or first finger).
    bool GetMouseButtonDown(int button) const;  // pressed this frame
    bool GetMouseButtonUp(int button) const;    // released this frame
    bool GetMouseButton(int button) const;      // held now
    Vec2 pointerPosition() const { return position_; }
    Vec2 pointerDelta() const { return pointerDelta_; }  // moved this frame, held or hovering
    int touchCount() const { return int(fingers_.size()); }

    // The primary press, for orbit cameras and gestures.
    bool isPressed() const { return held_[0]; }
    Vec2 pressPosition() const { return pressPosition_; }
    Vec2 screenDelta() const { return screenDelta_; }  // moved this frame while pressed
    PressTarget pressTarget() const { return pressTarget_; }
    // The press began on neither a widget nor a collider: held now, or released this frame.
    bool pressedOnNothing() const { return pressTarget_ == PressTarget::Nothing; }
    // The object receiving the press; null when none or once it was dropped.
    GameObject* pressedObject() const;

  private:
    using Hook = void (Component::*)(const PointerEventData&);
    struct Scheduled {
        RawPointerEvent event;
        int64_t due;  // pump index at which it applies
    };

    void Schedule(const RawPointerEvent& event, int64_t due);
    int64_t NextDue() const;
    Vec2 LatestPosition() const;
    void Apply(Scene& scene, const RawPointerEvent& e);
    void MovePointer(Vec2 to);
    void BeginPress(Scene& scene, int64_t pointerId, Vec2 at);
    void EndPress();
    GameObject* Pick(Scene& scene, Vec2 at, RaycastHit& hit) const;
    static GameObject* Receiver(const RaycastHit& hit);
    GameObject* LiveTarget();
    void Send(Hook hook);

    std::deque<Scheduled> queue_;
    int64_t pump_ = 0;      // index of the next EarlyUpdate
    int64_t nextFree_ = 0;  // first pump free of scripted events

    bool held_[kMouseButtons] = {};
    bool down_[kMouseButtons] = {};
    bool up_[kMouseButtons] = {};
    int64_t primaryId_ = kMousePointerId;
    bool pressBeganThisFrame_ = false;
    std::vector<int64_t> fingers_;

    Vec2 position_{0.f};
    Vec2 pointerDelta_{0.f};
    Vec2 screenDelta_{0.f};
    Vec2 pressPosition_{0.f};
    PressTarget pressTarget_ = PressTarget::None;

    Ref<GameObject> target_;
    PointerEventData data_;
    Vec2 lastSent_{0.f};
};

}  // namespace pf
