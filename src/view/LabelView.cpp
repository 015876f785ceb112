#include "view/LabelView.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "pieces/NumberLabel.h"

namespace pf {

void LabelView::Sync() {
    auto* text = gameObject().GetComponent<TextMesh>();
    // A second line of a floating text reads the label of its parent.
    auto* label = gameObject().GetComponentInParent<NumberLabel>();
    if (!text || !label) return;
    text->text = this->text.empty() ? label->text : this->text;
    text->fontSize = label->size * sizeScale;
    text->color = label->color * tint;
    text->outlineColor.w = label->color.w * tint.w;
}

}  // namespace pf
