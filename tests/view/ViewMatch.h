#pragma once
// The match as the program builds it, dressed by the view, for tests: scratch saved
// settings, a reset clock, globals and seed, the real tables and the runner.
// Boot() builds the scene; the caller installs the view (with or without a
// renderer), then Start() begins the round.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/MatchRunner.h"
#include "engine/core/Scene.h"

namespace pf {
class PlayerController;
}

namespace pf::viewtest {

class ViewMatch {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    ~ViewMatch() { Shutdown(); }
    // False with a message when the saved settings or the tables cannot be opened.
    bool Boot(uint64_t seed, std::string& error);
    void Start(int layout);
    void Shutdown();

    void Frames(int n);
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Until the player may flick: their turn, everything at rest, markers shown.
    bool RunUntilPlayerCanShoot(int maxFrames = 1500);

    std::vector<PlayerController*> PlayerPieces() const;
    std::vector<PlayerController*> ComputerPieces() const;

    GameContent content;
    std::unique_ptr<Scene> scene;
    MatchScene m;
    std::unique_ptr<MatchRunner> runner;

  private:
    std::filesystem::path root_;
};

}  // namespace pf::viewtest
