#pragma once
// The island chain on its own: fresh saved settings in a scratch folder, the shipped
// tables, a scene with physics and the chain's manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameScene.h"
#include "engine/core/Scene.h"

namespace pf {
class ArmyLevelManager;
class PhysicsWorld;
}  // namespace pf

namespace pf::levelstest {

class LevelsFixture : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;
    // A new scene with the manager (the tables stay as loaded or edited).
    void Build();
    void Frames(int n);

    std::filesystem::path dir;
    GameContent content;
    std::unique_ptr<Scene> scene;
    PhysicsWorld* physics = nullptr;
    ArmyLevelManager* army = nullptr;
};

}  // namespace pf::levelstest
