/*
 * Caches a text's layout against the font address, string and alignment it was made from, and
 * keeps the component in the render list only while enabled.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/RenderList.h"

namespace pf {

const TextLayout& TextMesh::LayoutFor(const Font& font) {
    if (laidFont_ != &font || laidText_ != text || laidAlign_ != alignment) {
        layout_ = font.Layout(text, 1.f, alignment);
        laidFont_ = &font;
        laidText_ = text;
        laidAlign_ = alignment;
    }
    return layout_;
}

void TextMesh::OnEnable() {
    RenderList<TextMesh>::Add(this);
}
void TextMesh::OnDisable() {
    RenderList<TextMesh>::Remove(this);
}

}  // namespace pf
