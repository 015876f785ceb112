#pragma once
// Haptic feedback and the two camera shakes. The four patterns play only while the
// saved "isHapticOn" reads 0 (0 = on; a fresh install reads 1, muted). There is no
// vibration motor on the desktop: the patterns played are recorded in `played`.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/CameraTuning.h"

namespace pf {

class CameraShake;

// The two shakes' settings are HapticTuning's.
class HapticManager : public Component, public HapticTuning {
  public:
    static inline HapticManager* Instance = nullptr;

    // Kept for the authored scene; the shakes use the camera shake's own influences.
    Vec3 posInf{0.25f};
    Vec3 rotInf{1.f};

    Ref<CameraShake> cameraShake;  // empty: CameraShake::Instance

    // The desktop backend: "light", "medium", "heavy", "success" in the order played.
    std::vector<std::string> played;

    void LightHapticCalled();
    void MediumHapticCalled();
    void HeavyHapticCalled();
    void NotificationSucessHaptic();
    void LightShack();
    void HardShack();

    static bool HapticsOn();

    void Awake() override;
    void OnDestroy() override;

  private:
    void Play(const char* pattern);
    CameraShake* Shaker() const;
};

}  // namespace pf
