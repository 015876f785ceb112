/*
 * Expires trail points at the front of a deque and adds new ones at the back, with the moving head
 * held apart from them.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/render/RenderList.h"

namespace pf {

void TrailRenderer::Advance(Vec3 head, double now) {
    while (!points_.empty() && now - points_.front().time > double(time)) points_.pop_front();
    hasHead_ = emitting;
    if (!emitting) return;
    head_ = {head, now};
    if (points_.empty() || glm::distance(points_.back().position, head) >= minVertexDistance)
        points_.push_back(head_);
}

std::vector<TrailRenderer::Point> TrailRenderer::Points() const {
    std::vector<Point> out(points_.begin(), points_.end());
    // When the head has just been stored it equals the last point, and adding it again would make
    // a zero-length segment.
    if (hasHead_ && (out.empty() || out.back().position != head_.position)) out.push_back(head_);
    return out;
}

void TrailRenderer::OnEnable() {
    Clear();
    RenderList<TrailRenderer>::Add(this);
}

void TrailRenderer::OnDisable() {
    RenderList<TrailRenderer>::Remove(this);
    Clear();
}

}  // namespace pf
