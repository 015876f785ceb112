#pragma once
// Where a script clicks: with --report-buttons a windowed game prints one JSON line each
// time the set of buttons a player can press changes and has stood for a moment:
// {"buttons": {"PlayButton": [x, y], ...}, "level": L} in window pixels, and at home the
// board's pawns, {"pawns": [{"cell", "level", "at": [x, y]}]}, so a drag can merge two.

#include <string>

namespace pf {

class LevelRunner;
class Window;

class ButtonReport {
  public:
    // After each presented frame; a line to print, if any.
    bool AfterFrame(LevelRunner& runner, const Window& window, std::string& line);

  private:
    std::string last_, pending_;
    double since_ = 0;
};

}  // namespace pf
