/*
 * Moves a coin across the screen in two eased legs, start to scatter point and scatter point to
 * counter, then hides it; a second component passes a contact on as a light haptic.
 */
#include "ui/CoinEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "ui/HapticManager.h"

namespace pf {

void coinDoubleEffector::OnEnable() {
    if (CoinFinalDest) DestinationPos = CoinFinalDest();
    arrived = false;
    StartSequence(Fly());
}

// The coins' scatter is decoration: it keeps out of the game's seeded draws.
float coinDoubleEffector::Draw01() {
    // Mixes the object's id with a running draw count, so coins started together scatter apart.
    // The low 16 bits divided by 65535 give 0 to 1, both ends included.
    uint32_t h = (uint32_t(gameObject().instanceId()) * 0x9E3779B1u) ^ (++draws_ * 0x85EBCA77u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return float(h & 0xFFFF) / float(0xFFFF);
}

Sequence coinDoubleEffector::Leg(Vec2 from, Vec2 to, float seconds, bool easeIn) {
    float elapsed = 0;
    while (elapsed < seconds) {
        co_await NextFrame();
        elapsed += Time::unscaledDeltaTime;
        const float k = Evaluate(easeIn ? Ease::InQuad : Ease::OutQuad, std::min(elapsed / seconds, 1.f));
        OnUpdate(glm::mix(from, to, k));
    }
    // With zero seconds the loop never runs, and this line alone puts the coin on its target.
    OnUpdate(to);
}

Sequence coinDoubleEffector::Fly() {
    const Vec2 start = screenPosition;
    const float angle = Draw01() * 2 * std::numbers::pi_v<float>;
    const Vec2 scatter = start + DestinationPos0 + Dest1 * Draw01() * Vec2(std::cos(angle), std::sin(angle));
    // A maximum below the minimum is raised to it, giving a fixed duration.
    const float first = Lerp(Des1TimeMin, std::max(Des1TimeMin, Des1TimeMax), Draw01());
    co_await Leg(start, scatter, first, false);
    co_await Leg(scatter, DestinationPos, time2, true);
    arrived = true;
    gameObject().SetActive(false);
}

void CoinDestroyEffect::OnCollisionEnter(const Collision&) {
    if (HapticManager* h = HapticManager::Instance) h->LightHapticCalled();
}

}  // namespace pf
