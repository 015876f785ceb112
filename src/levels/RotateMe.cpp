#include "levels/RotateMe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace pf {

void RotateMe::Update() {
    Transform& t = transform();
    t.localRotation = glm::normalize(t.localRotation * EulerDegrees({0, Speed * Time::deltaTime, 0}));
}

}  // namespace pf
