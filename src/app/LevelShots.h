#pragma once
// Pictures of a windowed level for the people checking it, and where a script clicks:
// each time the home shows its play button it prints {"home": {"level", "play": [x, y]}}
// (window pixels, for xdotool); it saves walk.png when the first walker is half way
// over the first bridge, island.png when a round on a later island has begun, and home-K.png at the
// K-th home visit from the second on (the home a level's end brings back).
// Through the tutorials and bonus courses: tutorial-N.png once step N of the first-run
// tutorial is set up, home-tutorial-N.png once phase N of the home-board tutorial shows its
// pointer, and bonus-L.png / bonus-L-result.png when the course before level L waits for
// its first flick and when its result shows.

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace pf {

class LevelRunner;
class Renderer;

class LevelShots {
  public:
    explicit LevelShots(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // After each presented frame; false if a picture could not be written.
    bool AfterFrame(LevelRunner& runner, Renderer& renderer);

  private:
    bool Save(Renderer& renderer, const char* name);
    // Once per name: the picture when `ready` has held for `seconds` of game time.
    bool Once(Renderer& renderer, const std::string& name, bool ready, double seconds = 0.5);
    bool Tutorials(LevelRunner& runner, Renderer& renderer);

    std::filesystem::path dir_;
    int homeSeen_ = -1;  // the load of the game scene whose home was reported
    int homeFrames_ = 0;
    int homes_ = 0;
    double islandSince_ = -1;
    bool walkTaken_ = false, islandTaken_ = false;
    std::set<std::string> taken_;
    std::map<std::string, double> readySince_;
};

}  // namespace pf
