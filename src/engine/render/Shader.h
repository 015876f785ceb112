#pragma once
// A linked GLSL program. Sources are written without a #version line: the prelude for
// the context (desktop core 3.3 or ES 3.0 with precision) is put in front, so one
// source serves both.

#include <string>
#include <string_view>

namespace pf {

class Shader {
  public:
    static std::string Prelude(bool gles);

    Shader() = default;
    // Compiles and links; throws RenderError naming the program and quoting the log.
    // `defines` (lines of #define) go right after the prelude, for variants.
    Shader(std::string name, bool gles, std::string_view vertex, std::string_view fragment,
           std::string_view defines = {});
    ~Shader();
    Shader(Shader&& o) noexcept;
    Shader& operator=(Shader&& o) noexcept;

    void Use() const;
    int Location(const char* uniform) const;
    unsigned id() const { return program_; }
    // Frees the program; the owner calls it while the context is alive.
    void Release();

  private:
    std::string name_;
    unsigned program_ = 0;
};

}  // namespace pf
