#pragma once
// Where a script clicks: with --report-buttons a windowed game prints one JSON line each
// time the set of buttons a player can press changes and has stood for a moment:
// {"buttons": {"PlayButton": [x, y], ...}, "level": L} in window pixels, and at home the
// board's pawns, {"pawns": [{"cell", "level", "at": [x, y]}]}, so a drag can merge two.
// In the first-run tutorial: its buttons and {"tutorial": {"step", "piece", "pull"}}, the
// press on the player's piece and the point to pull it to once the step's target waits.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace pf {

class LevelRunner;
class Window;

class ButtonReport {
  public:
    // After each presented frame; a line to print, if any.
    bool AfterFrame(LevelRunner& runner, const Window& window, std::string& line);

  private:
    // True (and the line) once the report has stood for a moment and differs from the last.
    bool Stood(const nlohmann::json& report, std::string& line);

    std::string last_, pending_;
    double since_ = 0;
};

}  // namespace pf
