#pragma once
// A float kept in [0, 1]: assigning outside the range (or NaN) stores the nearest end,
// so a fill amount or an opacity can never draw past its limits.

#include <cmath>

namespace pf::ui {

class UnitFloat {
  public:
    UnitFloat(float v = 0) { *this = v; }
    UnitFloat& operator=(float v) {
        value_ = std::isnan(v) ? 0.f : (v < 0 ? 0.f : (v > 1 ? 1.f : v));
        return *this;
    }
    operator float() const { return value_; }

  private:
    float value_ = 0;
};

}  // namespace pf::ui
