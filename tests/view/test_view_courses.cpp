// The bonus coin course and the first-run tutorial arena drawn as the game shows them
// (the loader, the scene's build and its looks), under a private X server: the frame
// must show the island, the pieces, the water, the coins and the pads where the camera
// puts them, not the bare sky.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/GameLooks.h"
#include "app/LevelRunner.h"
#include "bonus/BonusCourse.h"
#include "bonus/BonusMapManager.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/render/Renderer.h"
#include "levels/ArenaTables.h"
#include "pieces/PiecePrefabs.h"
#include "support/ViewFixture.h"
#include "tutorial/TutorialManager.h"

namespace pf::viewtest {
namespace {

using test::At;
using test::Pixel;
using test::Show;
using test::ToPixel;

// Spread of the brightness over the middle of the frame: a bare sky is nearly flat.
float Spread(const Image& img) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = img.height / 4; y < img.height * 3 / 4; y += 2)
        for (int x = img.width / 8; x < img.width * 7 / 8; x += 2) {
            const Vec4 c = img.At(x, y);
            const double l = 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z;
            sum += l;
            sq += l * l;
            ++n;
        }
    const double mean = sum / n;
    return float(std::sqrt(std::max(0.0, sq / n - mean * mean)));
}

class ViewCourses : public test::ViewFixture {
  protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (IsSkipped()) return;
        UseScratchGame(5);
    }
    void TearDown() override {
        runner.reset();
        ViewFixture::TearDown();
    }
    // The game as the window runs it, nobody playing: the loader, then the scene it opens.
    void Start() {
        scene = std::make_unique<Scene>();
        renderer = &scene->AddSystem<Renderer>(*scene, *window);
        LevelRunnerOptions o;
        o.bot = BotKind::None;
        o.homeBot = false;
        o.screenBot = false;
        o.onSceneBuilt = [this](LevelScene& l, Scene& s) { DressGameScene(l, s, *renderer); };
        o.onTutorialBuilt = [this](TutorialScene& t, Scene& s) { DressTutorialScene(t, s, *renderer); };
        runner = std::make_unique<LevelRunner>(*scene, content, o);
        runner->Begin();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runner->BeforeFrame();
            scene->Frame(1.f / 60.f);
            runner->AfterFrame();
        }
    }
    Image Draw() {
        Image img = ViewFixture::Draw(*renderer);
        test::SavePicture(img, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return img;
    }

    Renderer* renderer = nullptr;
    std::unique_ptr<LevelRunner> runner;
};

TEST_F(ViewCourses, TheFirstRunTutorialShowsItsIslandPiecesAndWater) {
    Start();  // a fresh install: the tutorial comes first
    ASSERT_TRUE(RunUntil([&] { return runner->tutorial() != nullptr; }));
    Frames(60);
    TutorialManager* m = TutorialManager::Instance;
    ASSERT_TRUE(m && m->PlayerObj && m->EnemyObj1);
    const Image img = Draw();
    EXPECT_GT(Spread(img), 0.06f) << "the arena is drawn";

    const float r = m->islandRadius;
    const Vec3 sand = At(img, {r * 0.6f, 0, r * 0.25f});
    EXPECT_GT(sand.x, 0.6f) << Show(sand);
    EXPECT_GT(sand.x, sand.z + 0.15f) << "the island top, not the sky: " << Show(sand);
    const Vec3 sea = At(img, {0, ArenaTables::Get().waterLevel, -(r + 2.5f)});
    EXPECT_GT(sea.z, sea.x + 0.25f) << Show(sea);
    // The computer's pawn in its red, the player's in its light skin.
    const Vec3 enemy = At(img, m->EnemyObj1->transform().TransformPoint({0, 0.15f, 0}));
    EXPECT_GT(enemy.x, enemy.z + 0.1f) << Show(enemy);
    EXPECT_LT(enemy.y, 0.35f) << Show(enemy);
    const Vec3 player = At(img, m->PlayerObj->transform().TransformPoint({0, 0.15f, 0}));
    EXPECT_GT(player.z, 0.7f) << Show(player);
    EXPECT_GT(player.z, sand.z + 0.15f) << "a piece on the sand: " << Show(player);
}

TEST_F(ViewCourses, ABonusCourseShowsItsFloorCoinsPadsAndPiece) {
    save::TComplete.Set(1);
    save::isHomeTuteOne.Set(2);
    save::isHomeTuteOnemerge.Set(4);
    const int level = content.bonus.BonusLevelList.front();
    save::CurrentLevel.Set(level);
    Start();
    ASSERT_TRUE(RunUntil([&] {
        BonusMapManager* b = BonusMapManager::Instance;
        return b && b->levelparent && !b->playerObject.empty();
    }));
    Frames(150);  // past the fade in
    BonusMapManager& b = *BonusMapManager::Instance;
    const Image img = Draw();
    EXPECT_GT(Spread(img), 0.06f) << "the course is drawn";

    GameObject *coin = nullptr, *pad = nullptr;
    for (Transform* t : b.levelparent->transform().children()) {
        if (!coin && t->gameObject().name == "BonusCoin") coin = &t->gameObject();
        if (!pad && t->gameObject().name == "BonusPad") pad = &t->gameObject();
    }
    ASSERT_TRUE(coin && pad);
    // The floor beside the course's middle line, clear of its coins and pads.
    const float half = b.CurrentBonusLevelData.BonusMapPrefab.width * 0.5f;
    const Vec3 floor = At(img, b.levelparent->transform().position() + Vec3(half * 0.75f, 0, 0));
    EXPECT_GT(floor.x, 0.6f) << Show(floor);
    EXPECT_GT(floor.x, floor.z + 0.15f) << "the floor, not the sky: " << Show(floor);
    // Gold somewhere on the spinning coin, whichever way it faces now: deeper than the sand.
    const Pixel c = ToPixel(img, coin->transform().position());
    bool gold = false;
    for (int dy = -8; dy <= 8 && !gold; ++dy)
        for (int dx = -8; dx <= 8 && !gold; ++dx) {
            const Vec4 p = img.At(c.x + dx, c.y + dy);
            gold = p.x > 0.7f && p.y > 0.45f && p.z < 0.4f;
        }
    EXPECT_TRUE(gold) << "no gold near the coin";
    // The pad's ring in its colour, beside its centre.
    const float ring = pad->GetComponent<CylinderCollider>()->radius + kPuckRadius * 0.5f;
    const Vec3 padColor = At(img, pad->transform().TransformPoint({ring, -0.2f, 0}));
    EXPECT_GT(padColor.y, padColor.z + 0.1f) << Show(padColor);
    EXPECT_GT(padColor.y, padColor.x + 0.1f) << "the x2 pad's green: " << Show(padColor);
    // The player's piece, light on the sand.
    const Vec3 piece = At(img, b.playerObject.front()->transform().TransformPoint({0, 0.15f, 0}));
    EXPECT_GT(piece.z, floor.z + 0.15f) << Show(piece);
}

}  // namespace
}  // namespace pf::viewtest
