#pragma once
// Camera shake on the object it is attached to (the rendering camera): each shake
// fades in, then out, and while it lasts offsets the local position and rotation
// with smooth noise. Offsets of all running shakes add up. Runs on unscaled time so
// a shake feels the same in slow motion.
//
// The offset is laid on in LateUpdate and taken off again before the next one, so
// whoever moves the camera in between (the rig settling into its pose) keeps owning
// its pose.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class CameraShake : public Component {
  public:
    static inline CameraShake* Instance = nullptr;

    // Influence of a shake's magnitude on position (world units) and rotation (degrees).
    Vec3 defaultPosInfluence{0.15f};
    Vec3 defaultRotInfluence{1.f};

    // magnitude: strength; roughness: noise frequency (higher is more jittery);
    // the fades in seconds (0 starts or ends at once).
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);

    size_t activeShakes() const { return shakes_.size(); }
    Vec3 positionOffset() const { return appliedPos_; }
    Vec3 rotationOffset() const { return appliedRot_; }  // Euler degrees

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Shake {
        float magnitude = 0;
        float roughness = 0;
        float fadeIn = 0;
        float fadeOut = 0;
        float fade = 0;
        bool fadingIn = true;
        float tick = 0;
        uint32_t seed = 0;
    };

    void TakeOff();

    std::vector<Shake> shakes_;
    Vec3 appliedPos_{0.f};
    Vec3 appliedRot_{0.f};
    uint32_t nextSeed_ = 1;
};

}  // namespace pf
