#pragma once
// The key stream the crash writer produces and the crash test checks: key i and its value,
// cycling through the three value types so each kind of row is written under fire.

#include <string>

namespace prefs_crash {

// Built by appending: "k" + std::to_string(i) trips a false -Wrestrict in g++ 12 at -O3.
inline std::string Key(long i) {
    std::string key(1, 'k');
    key += std::to_string(i);
    return key;
}
inline int IntValue(long i) {
    return int(i * 7 - 3);
}
inline float FloatValue(long i) {
    return float(i) * 0.5f + 0.25f;
}
inline std::string StringValue(long i) {
    std::string value = "value-";
    value += std::to_string(i);
    return value;
}

// Overwritten on every step, so replacing an existing row is also exercised.
inline const char* kLastKey = "last";

}  // namespace prefs_crash
