/*
 * Edits the line's points and keeps the component listed for drawing while enabled.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/RenderList.h"

namespace pf {

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0) return;
    // Index 4 on two points sets 2, 3 and 4 to p.
    if (size_t(index) >= points.size()) points.resize(size_t(index) + 1, p);
    points[size_t(index)] = p;
}

void LineRenderer::OnEnable() {
    RenderList<LineRenderer>::Add(this);
}
void LineRenderer::OnDisable() {
    RenderList<LineRenderer>::Remove(this);
}

}  // namespace pf
