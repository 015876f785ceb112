#pragma once
// The layer collision matrix, shared by every physics world of the process. By default
// every layer collides with every layer; trigger overlaps follow the same matrix.
// A change takes effect at the next physics step (existing contacts between layers
// that now ignore each other end there, raising their exits).

#include <cstdint>

namespace pf {

class Physics {
  public:
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Back to "everything collides" (program start and tests).
    static void ResetCollisionMatrix();

    // Layers outside 0..31 count as layer 0 here.
    static bool LayersCollide(int layerA, int layerB) { return (rows_[Clamp(layerA)] >> Clamp(layerB)) & 1u; }
    // Bumped on every change, so worlds know when to re-filter their pairs.
    static uint64_t matrixVersion() { return version_; }

  private:
    static int Clamp(int layer) { return unsigned(layer) < 32u ? layer : 0; }
    static inline uint32_t rows_[32] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    static inline uint64_t version_ = 1;
};

}  // namespace pf
