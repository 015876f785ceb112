/*
 * Turns its object by Speed times the frame time each frame, and hands a Rewindable found at the
 * start to the shot recorder.
 */
#include "levels/RotateMe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rewindable.h"
#include "match/Shoot3DManager.h"

namespace pf {

void RotateMe::Start() {
    if (Rewindable* r = gameObject().GetComponent<Rewindable>()) {
        rewind_ = r;
        if (Shoot3DManager* rec = Shoot3DManager::Instance) rec->AddItem(r);
    }
}

void RotateMe::Update() {
    if (const Rewindable* r = rewind_.Get(); r && r->isRewinding()) return;
    Transform& t = transform();
    // Normalizing each time keeps rounding errors from building up in the rotation.
    t.localRotation = glm::normalize(t.localRotation * EulerDegrees({0, Speed * Time::deltaTime, 0}));
}

}  // namespace pf
