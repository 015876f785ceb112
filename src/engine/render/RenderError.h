#pragma once
// Raised when the window, the GL context or a GPU resource cannot be made.

#include <stdexcept>

namespace pf {

class RenderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace pf
