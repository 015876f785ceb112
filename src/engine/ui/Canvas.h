#pragma once
// The root of a tree of widgets. Children of the canvas's object (with a
// RectTransform each) are laid out in reference units, by default 1080x1920, scaled
// uniformly to the play area: the scale matches the width, the height, or a blend
// of the two (matchWidthOrHeight 0 = width, 1 = height; the blend is logarithmic, so
// 0.5 favours neither). Top-level widgets anchor to the safe area unless they ask
// for the whole play area.
//
// Canvases are drawn in sortOrder (ties in creation order); higher ones draw on top
// and are hit-tested first. Everything here works without a GL context.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiNode.h"

namespace pf::ui {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Pixels per reference unit on a play area of this size.
    float ScaleFactor(Vec2 screenSize) const;
    // The play area in reference units.
    Vec2 ReferenceSize(Vec2 screenSize) const { return screenSize / ScaleFactor(screenSize); }

    // Appends the active widgets in draw order (parents before children, later
    // siblings after earlier ones). Parent indices refer to positions in `out`.
    void BuildNodes(const UiFrame& frame, std::vector<UiNode>& out) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Walk(GameObject& object, const UiRect& parentRect, const UiNode& parent, int parentIndex,
              const UiFrame& frame, std::vector<UiNode>& out) const;
};

}  // namespace pf::ui
