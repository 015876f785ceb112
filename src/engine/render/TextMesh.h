#pragma once
// Text placed in the world: the number label on a piece, floating "+N" texts. It is
// drawn centred on its object, facing the camera (or lying in the object's own x/y
// plane), with an optional outline, in the renderer's font. fontSize is in world
// units and grows with the object's scale.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace pf {

class TextMesh : public Component {
  public:
    TextMesh() = default;
    explicit TextMesh(std::string t) : text(std::move(t)) {}

    std::string text;
    Vec4 color{1.f};
    float fontSize = 0.5f;
    Vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 0;  // fraction of the font size; up to about 0.16
    TextAlign alignment = TextAlign::Center;
    bool faceCamera = true;
    bool alwaysOnTop = false;  // drawn over the scene, not hidden behind things

    // Layout at size 1, redone only when the text or the alignment changes.
    const TextLayout& LayoutFor(const Font& font);

    void OnEnable() override;
    void OnDisable() override;

  private:
    TextLayout layout_;
    std::string laidText_;
    TextAlign laidAlign_ = TextAlign::Center;
    const Font* laidFont_ = nullptr;
};

}  // namespace pf
