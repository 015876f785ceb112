#pragma once
// Whole levels through the real scenes, for tests: fresh saved settings at a chosen
// level, the start-up loader and the game scene as the program runs them, the trace,
// and a hand that decides rounds by shoving a side's king off its island.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "engine/core/Scene.h"

namespace pf::levelstest {

using Json = nlohmann::json;

class LevelRun : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;
    // Saved progress at `level` (past the first-run tutorial, the first level's introduction
    // and, unless a phase is saved, the home-board tutorial), then the loader.
    void Start(int level, int levels = 1, const std::function<void(LevelRunnerOptions&)>& tweak = {});
    void Frames(int n);
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Frames until a round is in play and everything is at rest.
    bool RunUntilPlaying(int maxFrames = 6000);
    // Shoves every computer king (or the player's) off the island.
    void PushComputerKings();
    void PushPlayerKing();
    // Plays rounds by the script ('w' win, 'l' loss) until the level ends.
    void Play(const std::string& script);

    std::vector<Json> Events(const std::string& ev) const;
    GameManager& gm();

    std::filesystem::path dir;
    GameContent content;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<LevelRunner> runner;
    std::vector<Json> events;
};

}  // namespace pf::levelstest
