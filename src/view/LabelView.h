#pragma once
// Draws a NumberLabel (the piece's level number, a floating "+N") with the TextMesh
// on the same object: text, size and fade follow the label every frame.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pf {

class LabelView : public Component {
  public:
    Vec4 tint{1.f};       // multiplies the label's colour (its alpha carries the fade)
    std::string text;     // shown instead of the label's own text when set
    float sizeScale = 1;  // TextMesh size = label size x sizeScale

    void OnEnable() override { Sync(); }
    void LateUpdate() override { Sync(); }

  private:
    void Sync();
};

}  // namespace pf
