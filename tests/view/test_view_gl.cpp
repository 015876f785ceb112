// The match drawn under a private X server (software GL): pixels where the camera
// maps the island, the water and a piece of each side must have those colours, so a
// broken shader, camera or look fails here. Also draws the props scene (and saves it
// as a picture when PAWNFALL_SHOT_DIR is set).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewMatch.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "levels/ArenaTables.h"
#include "levels/IslandLook.h"
#include "match/GameManager.h"
#include "pieces/PlayerController.h"
#include "support/ViewFixture.h"
#include "view/ArenaView.h"
#include "view/MatchView.h"
#include "view/PieceModelBuilder.h"
#include "view/PropLooks.h"

namespace pf::viewtest {
namespace {

using test::At;
using test::Show;

float Luminance(Vec3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

class ViewGl : public test::ViewFixture {
  protected:
    void TearDown() override {
        match.Shutdown();  // its scene too goes before the window
        ViewFixture::TearDown();
    }

    ViewMatch match;
};

TEST_F(ViewGl, IslandWaterAndBothSidesShowWhereTheCameraPutsThem) {
    std::string error;
    ASSERT_TRUE(match.Boot(1, error)) << error;
    Renderer& renderer = match.scene->AddSystem<Renderer>(*match.scene, *window);
    MatchView::Install(*match.scene, renderer);
    match.Start(0);
    ASSERT_TRUE(match.RunUntilPlayerCanShoot());
    match.Frames(10);  // past the spawn growth
    const Image img = Draw(renderer);
    ASSERT_EQ(img.width, Screen::width);

    const GameObject* water = match.m.gm->WaterObject.Get();
    ASSERT_NE(water, nullptr);
    const Vec3 center = water->transform().parent()->position();
    const IslandLook* look = match.scene->FindObjectOfType<IslandLook>();
    ASSERT_NE(look, nullptr);
    const float r = look->radius;

    // A bare spot of the island top: off the markings and clear of every piece.
    const Vec3 ground = center + Vec3(r * 0.62f, 0, r * 0.22f);
    for (PlayerController* p : match.m.gm->AllPieces())
        ASSERT_GT(glm::distance(Flat(p->transform().position()), Flat(ground)), 0.8f) << "the layout moved";
    const Vec3 top = At(img, ground);
    EXPECT_GT(top.x, 0.6f) << Show(top);
    EXPECT_GT(top.x, top.z + 0.15f) << "sand, not sky: " << Show(top);

    const Vec3 sea = At(img, center + Vec3(0, ArenaTables::Get().waterLevel, -(r + 2.5f)));
    EXPECT_GT(sea.z, sea.x + 0.25f) << Show(sea);

    // The player's king (its head) and a computer pawn (its top face; its label is hidden).
    PlayerController* king = nullptr;
    PlayerController* pawn = nullptr;
    for (PlayerController* p : match.m.gm->AllPieces()) {
        if (!p->isAI && p->IsKing()) king = p;
        if (p->isAI && !p->IsKing() && !pawn) pawn = p;
    }
    ASSERT_TRUE(king && pawn);
    const Vec3 light = At(img, king->transform().TransformPoint({0, 0.62f, 0}));
    const Vec3 dark = At(img, pawn->transform().TransformPoint({0, 0.15f, 0}));
    EXPECT_GT(Luminance(light), 0.7f) << Show(light);
    EXPECT_LT(Luminance(dark), 0.35f) << Show(dark);
    EXPECT_GT(dark.x, dark.z + 0.1f) << "the computer's red: " << Show(dark);
}

TEST_F(ViewGl, PropsScene) {
    scene = std::make_unique<Scene>();
    Renderer& renderer = scene->AddSystem<Renderer>(*scene, *window);
    MatchView::StyleRenderer(renderer);
    GameObject* cam = scene->Create("Camera");
    cam->transform().localPosition = {0, 12.5f, -10.5f};
    cam->transform().LookAt({0, 0, 0.8f});
    cam->AddComponent<Camera>()->fieldOfView = 50;

    GameObject* root = scene->Create("Arena");
    GameObject* island = scene->Create("Island", &root->transform());
    auto* look = island->AddComponent<IslandLook>();
    look->radius = 3.4f;
    ArenaView::Dress(*root, *island, *look, -0.6f);

    struct Placed {
        GameObject* (*build)(Scene&);
        Vec3 at;
        float yaw;
    };
    const Placed props[] = {
        {[](Scene& s) { return PropLooks::Bridge(s, 3.f); }, {0, 0.02f, -4.9f}, 0},
        {PropLooks::BoxBarrier, {-2.2f, 0, 1.5f}, 20},
        {PropLooks::StaticBarrier, {0, 0, 2.5f}, 0},
        {PropLooks::MovingDestroyer, {2.1f, 0, 1.6f}, 60},
        {PropLooks::MovingBarrier, {1.4f, 0, 0.6f}, 0},
        {PropLooks::Bomb, {-1.6f, 0, 0.4f}, 0},
        {PropLooks::BreakableObstacle, {-0.2f, 0, 1.1f}, 0},
        {PropLooks::Shark, {-3.6f, -0.55f, 4.4f}, 150},
    };
    std::vector<GameObject*> built;
    std::vector<Vec3> spots;
    for (const Placed& p : props) {
        GameObject* g = p.build(*scene);
        ASSERT_NE(g, nullptr);
        g->transform().localPosition = p.at;
        g->transform().localRotation = EulerDegrees({0, p.yaw, 0});
        built.push_back(g);
        spots.push_back(p.at + Vec3(0, 0.25f, 0));
    }
    // Every level of both sides in two rows, for comparison.
    for (int level = 0; level <= PieceModelBuilder::kRichestLevel; ++level)
        for (bool ai : {false, true}) {
            GameObject* m = PieceModelBuilder::Build(*scene, level, ai, 0, ai ? 1 : 0);
            m->transform().localPosition = {-2.73f + 0.78f * float(level), 0.15f, ai ? -0.35f : -1.45f};
        }

    // Each prop changes what is drawn at its place.
    for (GameObject* g : built) g->SetActive(false);
    scene->Frame(1.f / 60);
    const Image without = Draw(renderer);
    for (GameObject* g : built) g->SetActive(true);
    scene->Frame(1.f / 60);
    const Image with = Draw(renderer);
    for (size_t i = 0; i < spots.size(); ++i)
        EXPECT_GT(glm::length(At(with, spots[i]) - At(without, spots[i])), 0.1f)
            << built[i]->name << " is not drawn";

    test::SavePicture(with, "7-props");
}

}  // namespace
}  // namespace pf::viewtest
