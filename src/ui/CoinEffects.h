#pragma once
// The two small coin components: the coin that flies to the coin counter on the
// reward screen, and the haptic tick of a coin landing in the world.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

// A coin image flying across the screen: out to a scatter point near its start, then
// into the coin counter, where it hides. Screen pixels, origin bottom-left.
class coinDoubleEffector : public Component {
  public:
    // The coin counter's screen position, as the points display lays it out; read each
    // time a coin is shown. Unset: DestinationPos as authored.
    static inline std::function<Vec2()> CoinFinalDest;

    Vec2 DestinationPos0{0, 120};  // scatter point, relative to the start
    Vec2 DestinationPos{0.f};      // the counter
    float Dest1 = 60;              // random spread around the scatter point, pixels
    float Des1TimeMin = 0.25f;     // first leg duration range, seconds
    float Des1TimeMax = 0.5f;
    float time2 = 0.6f;  // second leg duration

    Vec2 screenPosition{0.f};
    bool arrived = false;

    void OnEnable() override;
    // The flight's update callback: where the coin is now.
    void OnUpdate(Vec2 position) { screenPosition = position; }

  private:
    Sequence Fly();
    Sequence Leg(Vec2 from, Vec2 to, float seconds, bool easeIn);
    float Draw01();

    uint32_t draws_ = 0;
};

// On a coin object: a contact that begins plays the light haptic.
class CoinDestroyEffect : public Component {
  public:
    void OnCollisionEnter(const Collision&) override;
};

}  // namespace pf
