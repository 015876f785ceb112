#pragma once
// Harness of the content fuzz targets. Each input becomes one table of a private copy of the
// shipped data/, which the table's loader then reads as the game does at start. A loader may
// refuse the input with a ContentError (whose line must stay one short line of valid text); any
// other exception, crash, hang or sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pf {

class ContentDir;

class ContentFuzzer {
  public:
    // table: "match.json"; load: the loader run for it; reset: puts back, before each input,
    // the global tables the loader reads or fills.
    ContentFuzzer(std::string table, std::function<void(ContentDir&)> load, std::function<void()> reset = {});
    ~ContentFuzzer();

    int Run(const uint8_t* data, std::size_t size);

  private:
    std::string table_;
    std::function<void(ContentDir&)> load_;
    std::function<void()> reset_;
    std::string root_;  // private folder holding data/
};

}  // namespace pf
