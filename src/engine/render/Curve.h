/*
 * Keys are sorted by time once, at construction, and Evaluate scans them in that order, so code
 * that edits keys afterwards must keep them ascending.
 */
#pragma once
// A number keyed over [0, 1], linear between keys (particle size over life). With no
// keys it is 1 everywhere.

#include <algorithm>
#include <vector>

namespace pf {

struct Curve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys;

    Curve() = default;
    Curve(std::initializer_list<Key> k) : keys(k) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    static Curve Linear(float from, float to) { return Curve{{0.f, from}, {1.f, to}}; }

    float Evaluate(float t) const {
        if (keys.empty()) return 1.f;
        if (t <= keys.front().time) return keys.front().value;
        // Two keys at the same time make a step: t at that time still takes the earlier key's
        // value, and anything later starts from the second.
        for (size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                float span = keys[i].time - keys[i - 1].time;
                // Linear(2, 4) at 0.25 gives f = 0.25 and so 2.5.
                float f = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
                return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
            }
        }
        return keys.back().value;
    }
};

}  // namespace pf
