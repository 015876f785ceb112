/*
 * Moves a part along its local axes by setting the sign of speed at the two ends, and offers that
 * signed speed to its Rewindable as the phase to restore after a rewind.
 */
#include "levels/FlatBoxAnim.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "match/Shoot3DManager.h"

namespace pf {

void FlatBoxAnim::Start() {
    startspeed_ = speed;
    if (Rewindable* r = gameObject().GetComponent<Rewindable>()) {
        rewind_ = r;
        r->SetPhaseSource(this, this);
        if (Shoot3DManager* rec = Shoot3DManager::Instance) rec->AddItem(r);
    }
}

void FlatBoxAnim::Update() {
    if (const Rewindable* r = rewind_.Get(); r && r->isRewinding()) return;
    Transform& t = transform();
    Vec3 p = t.localPosition;
    for (int axis : {0, 2}) {
        if ((axis == 0 && !isx) || (axis == 2 && !isz)) continue;
        // Setting the direction before the step turns a part that overshot an end back inside.
        if (p[axis] <= minpos)
            speed = std::abs(startspeed_);
        else if (p[axis] >= maxpos)
            speed = -std::abs(startspeed_);
        p[axis] += speed * Time::deltaTime;
    }
    t.localPosition = p;
}

}  // namespace pf
