/*
 * Makes, reuses and copies an offscreen framebuffer. Ensure compares the request with what is held
 * and, on a difference, releases the old objects and calls Create; then Bind directs drawing into
 * it and BlitTo copies the colour out. All the GL calls need the context current.
 */
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace pf {

RenderTarget::~RenderTarget() {
    // GL objects must be freed by Release() with the context current; by now the
    // context may be gone, and freeing then would be a driver error.
}

// Zeroed ids make a second call harmless and make the next Ensure build anew.
void RenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
    requestedSamples_ = -1;
}

bool RenderTarget::Create(int width, int height, int samples, bool stencil) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Stencil only when asked: clearing it costs memory bandwidth on every frame.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                     stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth_);
    // A refused sample count can show as a GL error rather than an incomplete status, so both are
    // checked.
    bool ok =
        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    width_ = width;
    height_ = height;
    samples_ = samples;
    stencil_ = stencil;
    return ok;
}

bool RenderTarget::Ensure(int width, int height, int samples, bool stencil) {
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    // Compares the samples asked for, not those obtained: after 8 fell back to 0, asking for 8
    // again returns here instead of failing anew each frame.
    if (fbo_ && width == width_ && height == height_ && samples == requestedSamples_ && stencil == stencil_)
        return true;
    Release();
    // Create judges itself by glGetError, so an error left by earlier calls would look like its
    // own.
    while (glGetError() != GL_NO_ERROR) {
    }
    bool ok = Create(width, height, samples, stencil);
    if (!ok && samples > 0) {
        Log::Warning(Str("render: ", samples, "x multisampling unavailable; drawing without"));
        Release();
        ok = Create(width, height, 0, stencil);
    }
    requestedSamples_ = samples;
    if (!ok) {
        Log::Error(Str("render: cannot make a ", width, "x", height, " framebuffer"));
        Release();
    }
    return ok;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void RenderTarget::BlitTo(unsigned framebuffer, const PixelRect& dst) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // GL does not scale while resolving, so a multisampled source needs dst to have its own size.
    bool same = dst.width == width_ && dst.height == height_;
    glBlitFramebuffer(0, 0, width_, height_, dst.x, dst.y, dst.x + dst.width, dst.y + dst.height,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
}

}  // namespace pf
