/*
 * Turns queued pointer events into per-frame button state and into press, drag and release calls
 * on one object. Events carry the number of the frame they are due in, and EarlyUpdate applies
 * those that have come due, in order. Apply decides which pointer counts, BeginPress picks the
 * receiver through the UI test or a physics ray, and Send delivers to it until EndPress. target_
 * links these steps: while it is empty, Send does nothing.
 */
#include "engine/input/PointerInput.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace pf {

// [SECTION] Feeding -------------------------------------------------------------------

void PointerInput::Schedule(const RawPointerEvent& event, int64_t due) {
    // While EarlyUpdate is dispatching, pump_ already names the following frame, so input fed by a
    // handler cannot join the running pass.
    queue_.push_back({event, std::max(due, pump_)});
}

// After a script, the next input waits for the frame after its release so the two
// never share a frame; dues never go backwards, so the queue stays in order.
int64_t PointerInput::NextDue() const {
    return std::max(pump_, nextFree_);
}

Vec2 PointerInput::LatestPosition() const {
    // Queued input wins over the applied position, so a MoveTo followed at once by Release lets go
    // at the new point.
    return queue_.empty() ? position_ : queue_.back().event.position;
}

void PointerInput::Enqueue(const RawPointerEvent& event) {
    Schedule(event, NextDue());
}

Vec2 PointerInput::FromWindowPoint(Vec2 windowPoint, Vec2 windowSize) {
    // Scales logical window units to pixels and flips y. With an 800x600 window and a 1600x1200
    // screen, (100, 50) becomes (200, 1100). An empty window size falls back to a scale of 1
    // rather than dividing by zero.
    float sx = windowSize.x > 0 ? float(Screen::width) / windowSize.x : 1.f;
    float sy = windowSize.y > 0 ? float(Screen::height) / windowSize.y : 1.f;
    return {windowPoint.x * sx, float(Screen::height) - windowPoint.y * sy};
}

void PointerInput::Press(Vec2 screen) {
    Enqueue({PointerEventType::Down, screen});
}
void PointerInput::MoveTo(Vec2 screen) {
    Enqueue({PointerEventType::Move, screen});
}
void PointerInput::Release() {
    Enqueue({PointerEventType::Up, LatestPosition()});
}

void PointerInput::Drag(Vec2 from, Vec2 to, int frames) {
    // At least one move is needed, which also keeps the step division below from dividing by zero.
    frames = std::max(frames, 1);
    int64_t start = NextDue();
    Schedule({PointerEventType::Down, from}, start);
    for (int i = 1; i <= frames; ++i)
        Schedule({PointerEventType::Move, from + (to - from) * (float(i) / float(frames))}, start + i);
    Schedule({PointerEventType::Up, to}, start + frames + 1);
    // For start 10 and 4 frames, the press is due at 10, the moves at 11 to 14 and the release at
    // 15, so later input begins at 16.
    nextFree_ = start + frames + 2;
}

// [SECTION] Frame ---------------------------------------------------------------------

void PointerInput::EarlyUpdate(Scene& scene) {
    // Down and up flags last a single frame, so they are cleared before new events can set them.
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    pointerDelta_ = screenDelta_ = Vec2(0.f);
    pressBeganThisFrame_ = false;
    // Cleared a frame late on purpose: on the release frame the button is already up, yet pollers
    // can still read what the press had landed on.
    if (!held_[0]) pressTarget_ = PressTarget::None;

    // Handlers may feed more input while we dispatch; that waits for the next frame.
    const int64_t now = pump_++;
    // A press and its release may both be due now; then both flags are set, both events are sent
    // and no drag comes between. Each event is copied and popped before Apply runs handlers that
    // may add to the queue.
    while (!queue_.empty() && queue_.front().due <= now) {
        RawPointerEvent e = queue_.front().event;
        queue_.pop_front();
        Apply(scene, e);
    }
    // The press and the release frames carry their own events; the frames between get a drag.
    if (held_[0] && !pressBeganThisFrame_) Send(&Component::OnPointerDrag);
}

void PointerInput::Apply(Scene& scene, const RawPointerEvent& e) {
    const bool mouse = e.pointerId == kMousePointerId;
    const bool primary = held_[0] && e.pointerId == primaryId_;
    // The mouse moves the pointer unless a finger holds the press.
    const bool mouseMoves = mouse && (!held_[0] || primaryId_ == kMousePointerId);
    switch (e.type) {
        case PointerEventType::Down:
            // Secondary buttons only change flags and never start a routed press. One that is
            // already held is ignored, so a repeated Down gives no second down flag.
            if (mouse && e.button != 0) {
                if (mouseMoves) MovePointer(e.position);
                if (e.button > 0 && e.button < kMouseButtons && !held_[e.button])
                    held_[e.button] = down_[e.button] = true;
                return;
            }
            // Each finger is listed once, even on a repeated Down, to keep touchCount() right.
            if (!mouse && std::find(fingers_.begin(), fingers_.end(), e.pointerId) == fingers_.end())
                fingers_.push_back(e.pointerId);
            if (held_[0]) return;  // another pointer already drives the pieces
            MovePointer(e.position);
            BeginPress(scene, e.pointerId, e.position);
            return;
        case PointerEventType::Move:
            // A finger only counts while it is the primary one.
            if (primary || mouseMoves) MovePointer(e.position);
            return;
        case PointerEventType::Up:
            if (mouse && e.button != 0) {
                if (mouseMoves) MovePointer(e.position);
                if (e.button > 0 && e.button < kMouseButtons && held_[e.button]) {
                    held_[e.button] = false;
                    up_[e.button] = true;
                }
                return;
            }
            if (!mouse) std::erase(fingers_, e.pointerId);
            // Lifting another finger leaves the press alone. When the primary finger lifts first,
            // those still down do not take over; a new Down is needed.
            if (!primary) return;
            // Moves while the button still counts as held, so the last stretch is included in
            // screenDelta_ and in the position sent with the release.
            MovePointer(e.position);
            EndPress();
            return;
        case PointerEventType::Cancel:
            // The window lost the pointer: let go of everything where it was.
            for (int b = 1; b < kMouseButtons; ++b)
                if (held_[b]) {
                    held_[b] = false;
                    up_[b] = true;
                }
            fingers_.clear();
            // The event's own position is not used; the receiver still gets OnPointerUp, at the
            // last known position.
            if (held_[0]) EndPress();
            return;
    }
}

void PointerInput::MovePointer(Vec2 to) {
    Vec2 d = to - position_;
    // Adds up, because several moves may be applied in one frame. On a press this runs before
    // held_[0] is set, so a finger's jump to its landing point shows in pointerDelta_ but not in
    // screenDelta_.
    pointerDelta_ += d;
    if (held_[0]) screenDelta_ += d;
    position_ = to;
}

// [SECTION] State ---------------------------------------------------------------------

bool PointerInput::GetMouseButtonDown(int button) const {
    // An out-of-range button reads as false, here and in the two queries below.
    return button >= 0 && button < kMouseButtons && down_[button];
}
bool PointerInput::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && up_[button];
}
bool PointerInput::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && held_[button];
}

// [SECTION] Routing -------------------------------------------------------------------

void PointerInput::BeginPress(Scene& scene, int64_t pointerId, Vec2 at) {
    // The press state is complete before the UI test and the handlers run, so code they call can
    // already poll it.
    held_[0] = down_[0] = true;
    primaryId_ = pointerId;
    pressBeganThisFrame_ = true;
    pressPosition_ = lastSent_ = at;
    // Dropping the previous receiver matters for presses on the UI or on nothing: they return
    // early, and their later drags and release then reach no one.
    target_.Reset();
    data_ = {};
    data_.pointerId = pointerId;
    data_.position = data_.pressPosition = at;

    if (uiHitTest && uiHitTest(at)) {
        pressTarget_ = PressTarget::Ui;
        return;
    }
    RaycastHit hit{};
    GameObject* receiver = Pick(scene, at, hit);
    if (!receiver) {
        pressTarget_ = PressTarget::Nothing;
        return;
    }
    pressTarget_ = PressTarget::Object;
    target_ = receiver;
    data_.pressedObject = receiver;
    data_.pressWorldPoint = hit.point;
    data_.pressWorldNormal = hit.normal;
    Send(&Component::OnPointerDown);
}

void PointerInput::EndPress() {
    // The button reads as up inside OnPointerUp, while target_ must last until after Send, which
    // delivers to it.
    held_[0] = false;
    up_[0] = true;
    Send(&Component::OnPointerUp);
    target_.Reset();
}

GameObject* PointerInput::Pick(Scene& scene, Vec2 at, RaycastHit& hit) const {
    Camera* camera = Camera::main();
    PhysicsWorld* physics = scene.GetSystem<PhysicsWorld>();
    // Without a main camera or a physics world, the press counts as landing on nothing.
    if (!camera || !physics) return nullptr;
    Ray ray = camera->ScreenPointToRay(at);
    // As far as the far clip plane, which lies further along the slanted rays off-centre.
    float along = std::max(glm::dot(ray.direction, camera->transform().forward()), 1e-3f);
    // With near 1, far 101 and a ray 60 degrees off the view axis, along is 0.5 and the reach is
    // 200. The lower bound on along keeps the division finite.
    float maxDistance = (camera->farClipPlane - camera->nearClipPlane) / along;
    if (!physics->Raycast(ray.origin, ray.direction, hit, maxDistance, pickLayerMask, false)) return nullptr;
    return Receiver(hit);
}

GameObject* PointerInput::Receiver(const RaycastHit& hit) {
    if (!hit.collider) return nullptr;
    GameObject& owner = hit.collider->gameObject();
    if (!hit.rigidbody) return &owner;
    // The casts also match derived collider types, so any shape counts as a bare shape. One other
    // component is enough to make the owner the receiver.
    for (const auto& c : owner.components())
        if (!dynamic_cast<const Collider*>(c.get()) && !dynamic_cast<const Rigidbody*>(c.get()))
            return &owner;
    return &hit.rigidbody->gameObject();
}

GameObject* PointerInput::LiveTarget() {
    GameObject* g = target_.Get();
    if (g && (g->destroyQueued() || !g->activeInHierarchy())) {
        // Forgetting the object here is what makes the drop permanent: activating it again later
        // does not resume the press.
        target_.Reset();
        g = nullptr;
    }
    return g;
}

GameObject* PointerInput::pressedObject() const {
    GameObject* g = target_.Get();
    // Applies the same test as LiveTarget but leaves target_ alone, so asking never drops the
    // press.
    return g && !g->destroyQueued() && g->activeInHierarchy() ? g : nullptr;
}

void PointerInput::Send(Hook hook) {
    GameObject* g = LiveTarget();
    if (!g) return;
    data_.position = position_;
    // Measured from the last send rather than the last raw event: two moves of 5 and 7 pixels in
    // one frame give one drag of 12.
    data_.delta = position_ - lastSent_;
    lastSent_ = position_;
    // Handlers may add or destroy components, or the object itself: hold them by Ref
    // and stop as soon as the object is gone or hidden.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(g->components().size());
    for (const auto& c : g->components()) receivers.emplace_back(c.get());
    // The copy gives the receivers identical values, even if a handler causes data_ to change.
    const PointerEventData event = data_;
    for (const Ref<Component>& r : receivers) {
        if (!LiveTarget()) return;
        Component* c = r.Get();
        // Checked just before the call, since an earlier handler may have destroyed or disabled
        // this component. Components added during the loop are not in the list and miss this
        // event.
        if (c && c->isActiveAndEnabled()) (c->*hook)(event);
    }
}

}  // namespace pf
