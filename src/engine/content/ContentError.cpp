#include "engine/content/ContentError.h"

#include <utility>

namespace pf {

ContentError::ContentError(std::string file, std::string pointer, std::string problem)
    : std::runtime_error(file + ": " + pointer + ": " + problem),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      problem_(std::move(problem)) {}

}  // namespace pf
