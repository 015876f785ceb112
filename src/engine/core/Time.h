#pragma once
// Game clock, advanced by Scene::Frame. Scaled values stretch with timeScale (slow
// motion; 0 freezes game time while an interstitial shows); unscaled ones do not.

#include <cstdint>

namespace pf {

struct Time {
    static inline float deltaTime = 0;          // scaled; the fixed step inside FixedUpdate
    static inline float unscaledDeltaTime = 0;
    static inline double time = 0;              // scaled seconds since start
    static inline double unscaledTime = 0;
    static inline double fixedTime = 0;         // scaled time of the last fixed step
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;  // of scaled time
    static inline float maximumDeltaTime = 0.1f;  // a longer frame is clamped to this
    static inline int maxFixedStepsPerFrame = 5;  // catch-up bound
    static inline int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;
    static inline float targetFrameRate = 60;

    // Back to the values of a fresh start (program start and tests).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        time = unscaledTime = fixedTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 0.1f;
        maxFixedStepsPerFrame = 5;
        frameCount = 0;
        inFixedTimeStep = false;
        targetFrameRate = 60;
    }
};

}  // namespace pf
