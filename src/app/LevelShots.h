#pragma once
// Pictures of a windowed level for the people checking it, and where a script clicks:
// each time the home shows its play button it prints {"home": {"level", "play": [x, y]}}
// (window pixels, for xdotool); it saves walk.png when the first walker is half way
// over the first bridge, island.png when a round on a later island has begun, and home-K.png at the
// K-th home visit from the second on (the home a level's end brings back).

#include <filesystem>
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

    std::filesystem::path dir_;
    int homeSeen_ = -1;  // the load of the game scene whose home was reported
    int homeFrames_ = 0;
    int homes_ = 0;
    double islandSince_ = -1;
    bool walkTaken_ = false, islandTaken_ = false;
};

}  // namespace pf
