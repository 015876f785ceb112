#pragma once
// A filled rounded rectangle: flat or with a vertical gradient, an optional border
// and a soft drop shadow. A corner radius of half the short side or more makes a
// pill or a circle. The fill shows part of it: a bar growing from one side
// (horizontal, vertical) or a pie sweeping round the centre (radial), for
// countdowns and progress.

#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UnitFloat.h"

namespace pf::ui {

class Image : public Graphic {
  public:
    // Colour at the bottom edge; none: `color` all over.
    std::optional<Vec4> gradientBottom;
    float cornerRadius = 0;  // reference units
    float borderWidth = 0;   // reference units, inside the edge
    Vec4 borderColor{1.f};
    Vec4 shadowColor{0.f};  // no shadow while transparent
    Vec2 shadowOffset{0.f, -10.f};
    float shadowBlur = 18;  // reference units

    FillMethod fillMethod = FillMethod::None;
    UnitFloat fillAmount{1.f};
    int fillOrigin = 0;  // see UiShape
    bool fillClockwise = true;

    void Build(UiDrawList& list, const UiNode& node) const override;
};

}  // namespace pf::ui
