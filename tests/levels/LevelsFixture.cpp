#include "LevelsFixture.h"

#include <stdlib.h>

#include "engine/content/ContentDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "levels/ArmyLevelManager.h"
#include "match/Globals.h"

namespace pf::levelstest {

void LevelsFixture::SetUp() {
    char tmpl[] = "/tmp/pawnfall-levels-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    Time::Reset();
    ResetGlobals();
    Random::InitState(11);
    ContentDir data(PAWNFALL_CONTENT_DIR);
    content = GameContent::Load(data);
    Build();
}

void LevelsFixture::TearDown() {
    scene.reset();
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

void LevelsFixture::Build() {
    scene.reset();
    scene = std::make_unique<Scene>();
    physics = &scene->AddSystem<PhysicsWorld>();
    army = scene->Create("ArmyLevelManager")->AddComponent<ArmyLevelManager>();
}

void LevelsFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kFrame);
}

}  // namespace pf::levelstest
