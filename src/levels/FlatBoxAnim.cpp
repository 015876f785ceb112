#include "levels/FlatBoxAnim.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace pf {

void FlatBoxAnim::Start() {
    startspeed_ = speed;
}

void FlatBoxAnim::Update() {
    Transform& t = transform();
    Vec3 p = t.localPosition;
    for (int axis : {0, 2}) {
        if ((axis == 0 && !isx) || (axis == 2 && !isz)) continue;
        if (p[axis] <= minpos)
            speed = std::abs(startspeed_);
        else if (p[axis] >= maxpos)
            speed = -std::abs(startspeed_);
        p[axis] += speed * Time::deltaTime;
    }
    t.localPosition = p;
}

}  // namespace pf
