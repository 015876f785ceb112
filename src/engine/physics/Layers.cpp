/*
 * Keeps one compile-time table of layer names; a linear scan turns a name into an index, and a
 * bounds-checked read does the reverse.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace pf {
namespace {

constexpr std::array<std::string_view, kLayerCount> kLayerNames = [] {
    std::array<std::string_view, kLayerCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "stone";
    n[9] = "Layer9";
    n[15] = "Layer15";
    return n;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this, an empty name would match slot 3, the first unnamed one.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? kLayerNames[layer] : std::string_view{};
}

}  // namespace pf
