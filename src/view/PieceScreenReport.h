#pragma once
// Where the player's pieces are in the window when a turn of the player's begins,
// as one JSON line, so an outside driver (a real mouse in a test) can press on one.
//   {"pieces":[{"id":5,"level":1,"king":false,"x":270,"y":410},...]}
// x and y are window coordinates: origin top-left, in window units.

#include <string>

namespace pf {

class Window;

class PieceScreenReport {
  public:
    // After each frame; true with the line filled when a player turn has just begun.
    bool AfterFrame(const Window& window, std::string& line);

  private:
    bool wasReady_ = false;
};

}  // namespace pf
