#include "engine/content/ContentError.h"

#include <utility>

#include "engine/content/ContentText.h"

namespace pf {

// Every part goes through PrintableText, so no file can put a newline or a broken byte into
// the one line the player reads.
ContentError::ContentError(std::string file, std::string pointer, std::string problem)
    : ContentError(Parts{content::PrintableText(file), content::PrintableText(pointer),
                         content::PrintableText(problem)}) {}

ContentError::ContentError(Parts parts)
    : std::runtime_error(parts.file + ": " + parts.pointer + ": " + parts.problem),
      file_(std::move(parts.file)),
      pointer_(std::move(parts.pointer)),
      problem_(std::move(parts.problem)) {}

}  // namespace pf
