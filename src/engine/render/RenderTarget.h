#pragma once
// An offscreen framebuffer: colour plus depth (and stencil when asked), multisampled or
// not. The scene draws into one before it is resolved into the window.

namespace pf {

struct PixelRect;

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or the sample count changed. With samples
    // the driver refuses, falls back to none. False when no framebuffer can be made.
    bool Ensure(int width, int height, int samples, bool stencil = false);
    void Bind() const;
    // Copies the colour into another framebuffer (0 = the window) at the given rect;
    // resolves samples, scales with linear filtering when the sizes differ.
    void BlitTo(unsigned framebuffer, const PixelRect& dst) const;
    // Frees the GL objects; the owner calls it while the context is alive.
    void Release();

    unsigned framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

  private:
    bool Create(int width, int height, int samples, bool stencil);
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0, requestedSamples_ = -1;
    bool stencil_ = false;
};

}  // namespace pf
