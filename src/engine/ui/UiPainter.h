#pragma once
// Draws a UiDrawList with its own program in one call, into whatever framebuffer and
// viewport are bound (the renderer's overlay pass). Needs the window's GL context;
// GPU objects are freed only while that context lives.

#include <cstddef>
#include <memory>

#include "engine/render/Shader.h"

namespace pf::ui {

class UiDrawList;

class UiPainter {
  public:
    // Compiles the program; throws RenderError.
    UiPainter(bool gles, std::weak_ptr<void> context);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // `atlas`: the font's single-channel distance-field texture.
    void Draw(const UiDrawList& list, int width, int height, unsigned atlas);

  private:
    std::weak_ptr<void> context_;
    Shader shader_;
    int viewport_ = -1, atlas_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
};

}  // namespace pf::ui
