/*
 * Gives each test a scratch game and a scene holding just the physics world and the island chain's
 * manager, stepped at a fixed frame time.
 */
#include "LevelsFixture.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "levels/ArmyLevelManager.h"
#include "support/ScratchGame.h"

namespace pf::levelstest {

void LevelsFixture::SetUp() {
    ASSERT_EQ(test::OpenScratchGame(11, dir, content), "");
    Build();
}

void LevelsFixture::TearDown() {
    scene.reset();
    test::CloseScratchPrefs(dir);
}

void LevelsFixture::Build() {
    // Dropped first, so the old scene is gone before the new one is constructed.
    scene.reset();
    scene = std::make_unique<Scene>();
    physics = &scene->AddSystem<PhysicsWorld>();
    army = scene->Create("ArmyLevelManager")->AddComponent<ArmyLevelManager>();
}

void LevelsFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kFrame);
}

}  // namespace pf::levelstest
