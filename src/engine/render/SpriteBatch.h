#pragma once
// World-space quads gathered on the CPU each frame and drawn in one call: ribbons,
// particles, text and blob shadows share one vertex format and one program.

#include <vector>

#include "engine/core/Math.h"

namespace pf {

enum class SpriteKind { Solid = 0, SoftDot = 1, Text = 2, Shadow = 3 };

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
    Vec4 outline{0.f};
    Vec2 params{0.f};  // kind, text outline threshold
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
