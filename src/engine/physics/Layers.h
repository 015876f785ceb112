#pragma once
// The 32 object layers and their names, in one table. A GameObject's `layer` picks
// one; layer masks (bit i = layer i) select layers for queries, and the collision
// matrix in Physics.h says which layers touch each other.

#include <cstdint>
#include <string_view>

namespace pf {

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;  // skipped by ray queries and picking
inline constexpr int kWaterLayer = 4;
inline constexpr int kUILayer = 5;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast": what a ray sees unless told otherwise.
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

class LayerMask {
  public:
    // Index of a named layer, -1 when no layer has that name. Unnamed layers have
    // the empty name, which is never found.
    static int NameToLayer(std::string_view name);
    // Name of a layer; empty for unnamed or out-of-range layers.
    static std::string_view LayerToName(int layer);

    // Mask with the bits of the named layers; unknown names add nothing.
    template <class... Names>
    static uint32_t GetMask(const Names&... names) {
        return (0u | ... | Bit(NameToLayer(std::string_view(names))));
    }

    // Bit of one layer; 0 for -1 or any out-of-range value.
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }
};

}  // namespace pf
