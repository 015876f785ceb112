#pragma once
// The first problem found in an authored table. what() reads
//     data/forces.json: /rows/2/force: must be at least 0, got -3
// The program reports it and exits with status 2 before anything saved is touched. The line
// is valid UTF-8 without control characters whatever the file held (see ContentText.h).

#include <stdexcept>
#include <string>

namespace pf {

class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string pointer, std::string problem);

    // Content directory name and file, e.g. "data/forces.json".
    const std::string& file() const { return file_; }
    // JSON pointer of the faulty value ("/" for the whole file), or "line L, column C" when
    // the file is not valid JSON and there is no value to point at.
    const std::string& pointer() const { return pointer_; }
    const std::string& problem() const { return problem_; }

  private:
    struct Parts {
        std::string file, pointer, problem;
    };
    explicit ContentError(Parts parts);

    std::string file_;
    std::string pointer_;
    std::string problem_;
};

}  // namespace pf
