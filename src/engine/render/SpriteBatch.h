#pragma once
// World-space quads gathered on the CPU each frame and drawn in one call: ribbons,
// particles, text and blob shadows share one vertex format.

#include <vector>

#include "engine/core/Math.h"

namespace pf {

// How Billboard maps its uv: a soft dot and a shadow fade with the distance from the
// centre; solid quads keep the centre everywhere.
enum class SpriteKind { Solid, SoftDot };

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    Vec4 outline{0.f};
    Vec2 params{1.f, 0.f};  // x: text outline threshold (>= 0.5: none)
};

class SpriteBatch {
  public:
    ~SpriteBatch() = default;  // GL objects go in Release

    void Clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    size_t quadCount() const { return vertices_.size() / 4; }
    // Corners in order around the quad.
    void Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d);
    // A quad centred on `center` spanning center +- right +- up, uv 0..1.
    void Billboard(Vec3 center, Vec3 right, Vec3 up, Vec4 color, SpriteKind kind);
    // Uploads and draws with whatever program and state are bound.
    void Draw();
    void Release();

  private:
    std::vector<SpriteVertex> vertices_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
};

}  // namespace pf
