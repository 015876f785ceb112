/*
 * Collects quads as runs of four vertices in a CPU vector and draws the whole vector with one
 * indexed call. Quad and Billboard only append; Draw makes the GL objects the first time there is
 * something to draw and leaves the vector filled, so Clear must come before the next frame's
 * quads. Draw and Release both need the GL context current.
 */
#include "engine/render/SpriteBatch.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include "engine/render/QuadIndices.h"

namespace pf {

void SpriteBatch::Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                       const SpriteVertex& d) {
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    vertices_.push_back(d);
}

void SpriteBatch::Billboard(Vec3 c, Vec3 r, Vec3 u, Vec4 color, SpriteKind kind) {
    const Vec2 p(1.f, 0.f);
    if (kind == SpriteKind::Solid) {
        const Vec2 m(0.5f);
        Quad({c - r - u, m, color, Vec4(0.f), p}, {c + r - u, m, color, Vec4(0.f), p},
             {c + r + u, m, color, Vec4(0.f), p}, {c - r + u, m, color, Vec4(0.f), p});
        return;
    }
    Quad({c - r - u, {0, 0}, color, Vec4(0.f), p}, {c + r - u, {1, 0}, color, Vec4(0.f), p},
         {c + r + u, {1, 1}, color, Vec4(0.f), p}, {c - r + u, {0, 1}, color, Vec4(0.f), p});
}

void SpriteBatch::Draw() {
    if (vertices_.empty()) return;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizei stride = sizeof(SpriteVertex);
        auto attr = [&](GLuint loc, GLint n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        // Offsets come from the struct, but the component counts are written by hand and must
        // follow its field types; locations 0 to 4 must match the bound program's vertex inputs.
        attr(0, 3, offsetof(SpriteVertex, position));
        attr(1, 2, offsetof(SpriteVertex, uv));
        attr(2, 4, offsetof(SpriteVertex, color));
        attr(3, 4, offsetof(SpriteVertex, outline));
        attr(4, 2, offsetof(SpriteVertex, params));
        // The vertex array remembers this binding but not the GL_ARRAY_BUFFER one, which is why
        // Draw binds vbo_ again before each upload.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    }
    glBindVertexArray(vao_);
    size_t quads = vertices_.size() / 4;
    EnsureQuadIndices(ibo_, indexQuads_, quads);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each frame lets the driver keep drawing from the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(SpriteVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Two triangles a quad: 12 vertices are 3 quads and 18 indices.
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// Zeroed names make a second call do nothing and let a later Draw build everything anew; the index
// count goes back to 0 with the buffer it described.
void SpriteBatch::Release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    indexQuads_ = 0;
}

}  // namespace pf
