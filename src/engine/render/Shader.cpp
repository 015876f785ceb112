/*
 * Turns GLSL text into a linked GPU program. The constructor compiles the vertex stage, then the
 * fragment stage, and links them into one program id; on failure it deletes what it made and
 * throws with the driver's log. Use and Location work on that id until Release.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderError.h"

namespace pf {
namespace {

GLuint Compile(const std::string& name, GLenum stage, const std::string& source) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte, so log.data() is still a valid empty string when the driver
        // reports no log.
        std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        glDeleteShader(s);
        throw RenderError(
            Str("shader ", name, " (", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", "): ", log.data()));
    }
    return s;
}

}  // namespace

std::string Shader::Prelude(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

Shader::Shader(std::string name, bool gles, std::string_view vertex, std::string_view fragment,
               std::string_view defines)
    : name_(std::move(name)) {
    std::string prelude = Prelude(gles) + std::string(defines);
    GLuint vs = Compile(name_, GL_VERTEX_SHADER, prelude + std::string(vertex));
    GLuint fs = 0;
    try {
        fs = Compile(name_, GL_FRAGMENT_SHADER, prelude + std::string(fragment));
    } catch (...) {
        // The constructor is about to throw, so nothing later would free the vertex shader.
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Both are still attached, so they are only marked here and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(program_, GLsizei(log.size()), nullptr, log.data());
        Release();
        throw RenderError(Str("shader ", name_, " (link): ", log.data()));
    }
}

Shader::~Shader() = default;  // see Release: the context may already be gone

// The source is left with id 0, so its Release does nothing and one object owns the program.
Shader::Shader(Shader&& o) noexcept : name_(std::move(o.name_)), program_(std::exchange(o.program_, 0)) {}

Shader& Shader::operator=(Shader&& o) noexcept {
    if (this != &o) {
        name_ = std::move(o.name_);
        program_ = std::exchange(o.program_, 0);
    }
    return *this;
}

void Shader::Use() const {
    glUseProgram(program_);
}

// Gives -1 for a uniform the linked program does not use, such as one a variant's defines leave
// out; glUniform calls ignore that location.
int Shader::Location(const char* uniform) const {
    return glGetUniformLocation(program_, uniform);
}

void Shader::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

}  // namespace pf
