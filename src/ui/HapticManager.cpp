/*
 * Feedback requests take two separate paths: the four pattern calls go through Play, which records
 * a pattern only while HapticsOn() holds, and the two shake calls go straight to a camera shake,
 * whatever that setting says.
 */
#include "ui/HapticManager.h"

#include "economy/SaveKeys.h"
#include "ui/CameraShake.h"

namespace pf {

void HapticManager::Awake() {
    // The first manager to wake keeps the slot; a second one leaves it alone, and OnDestroy clears
    // it only for its holder.
    if (!Instance) Instance = this;
}

void HapticManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool HapticManager::HapticsOn() {
    return save::isHapticOn.Get() == 0;
}

void HapticManager::Play(const char* pattern) {
    if (HapticsOn()) played.emplace_back(pattern);
}

void HapticManager::LightHapticCalled() {
    Play("light");
}
void HapticManager::MediumHapticCalled() {
    Play("medium");
}
void HapticManager::HeavyHapticCalled() {
    Play("heavy");
}
void HapticManager::NotificationSucessHaptic() {
    Play("success");
}

// The assigned shake wins over the shared instance. Both may be missing, so the callers test for
// null and then skip the shake.
CameraShake* HapticManager::Shaker() const {
    if (CameraShake* s = cameraShake.Get()) return s;
    return CameraShake::Instance;
}

void HapticManager::LightShack() {
    if (CameraShake* s = Shaker())
        s->ShakeOnce(LightShakeMagnitude, LightShakeRoughness, LightShakeFadeIn, LightShakeFadeOut);
}

void HapticManager::HardShack() {
    if (CameraShake* s = Shaker())
        s->ShakeOnce(HardShakeMagnitude, HardShakeRoughness, HardShakeFadeIn, HardShakeFadeOut);
}

}  // namespace pf
