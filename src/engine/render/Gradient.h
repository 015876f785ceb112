#pragma once
// Colour keyed over [0, 1] (particle colour over life, trails). Keys are kept sorted by
// their time; with none, the gradient is opaque white.

#include <algorithm>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

struct Gradient {
    struct Key {
        float time;
        Vec4 color;
    };
    std::vector<Key> keys;

    Gradient() = default;
    Gradient(std::initializer_list<Key> k) : keys(k) { Sort(); }
    static Gradient TwoColor(Vec4 a, Vec4 b) { return Gradient{{0.f, a}, {1.f, b}}; }

    void Sort() {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    Vec4 Evaluate(float t) const {
        if (keys.empty()) return Vec4(1.f);
        if (t <= keys.front().time) return keys.front().color;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                float span = keys[i].time - keys[i - 1].time;
                float f = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
                return glm::mix(keys[i - 1].color, keys[i].color, f);
            }
        }
        return keys.back().color;
    }
};

}  // namespace pf
