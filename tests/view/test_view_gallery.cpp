// Every skin and every model of the shop drawn on an island under the match's light,
// a page of nine to a picture, so they can be told apart by eye, and the powers'
// moments in a real match: the sword armed, a cut in slow motion with its fragments,
// the shield on during a computer shot. With PAWNFALL_SHOT_DIR set the pictures are
// written there (tools/gallery.sh). A look that builds but draws nothing fails here.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewMatch.h"
#include "app/Bot.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "levels/IslandLook.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/PowerShootBreak.h"
#include "pieces/OpponentAI.h"
#include "pieces/PlayerController.h"
#include "support/ViewFixture.h"
#include "view/ArenaView.h"
#include "view/MatchView.h"
#include "view/PieceModelBuilder.h"
#include "view/TeamPalette.h"

// (The leak check is off for this binary: see support/NoLeakCheck.cpp.)

namespace pf::viewtest {
namespace {

using test::At;
using test::SavePicture;

// One shop item: the skin and model it is drawn in.
struct Item {
    int skin, model;
};

class Gallery : public test::ViewFixture {
  protected:
    // A page of nine items in three rows; each item shows levels 1, 4 and 7 in front
    // and its king behind; every piece must change the picture where it stands.
    void DrawPage(const std::vector<Item>& items, const std::string& name) {
        scene = std::make_unique<Scene>();
        Renderer& renderer = scene->AddSystem<Renderer>(*scene, *window);
        MatchView::StyleRenderer(renderer);
        GameObject* cam = scene->Create("Camera");
        cam->transform().localPosition = {0, 10.5f, -6.8f};
        cam->transform().LookAt({0, 0, 0.35f});
        cam->AddComponent<Camera>()->fieldOfView = 50;
        GameObject* root = scene->Create("Arena");
        GameObject* island = scene->Create("Island", &root->transform());
        auto* look = island->AddComponent<IslandLook>();
        look->radius = 5.2f;
        ArenaView::Dress(*root, *island, *look, -0.6f);

        struct Placed {
            GameObject* model;
            Vec3 top;
        };
        std::vector<Placed> placed;
        for (size_t i = 0; i < items.size(); ++i) {
            const Vec3 centre{(float(i % 3) - 1.f) * 1.95f, 0.15f, (1.f - float(i / 3)) * 1.9f};
            const int levels[] = {1, 4, 7, 0};
            for (int k = 0; k < 4; ++k) {
                GameObject* m =
                    PieceModelBuilder::Build(*scene, levels[k], false, items[i].model, items[i].skin);
                const Vec3 at =
                    k < 3 ? centre + Vec3((float(k) - 1.f) * 0.62f, 0, -0.3f) : centre + Vec3(0, 0, 0.45f);
                m->transform().localPosition = at;
                placed.push_back({m, at + Vec3(0, 0.1f, 0)});
            }
        }
        for (const Placed& p : placed) p.model->SetActive(false);
        scene->Frame(1.f / 60);
        renderer.Render();
        const Image without = renderer.ReadFrame();
        for (const Placed& p : placed) p.model->SetActive(true);
        scene->Frame(1.f / 60);
        renderer.Render();
        EXPECT_EQ(renderer.stats().glErrors, 0);
        const Image with = renderer.ReadFrame();
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_GT(glm::length(At(with, placed[i].top) - At(without, placed[i].top)), 0.05f)
                << name << ": item " << i / 4 << ", piece " << i % 4 << " is not drawn";
        SavePicture(with, name);
    }
};

TEST_F(Gallery, EverySkinPage) {
    // Skins 1..27 on the first model, page by page (skin 0 wears every model below).
    for (int page = 0; page < 3; ++page) {
        std::vector<Item> items;
        for (int i = 0; i < 9; ++i) items.push_back({1 + page * 9 + i, 0});
        DrawPage(items, "gallery-skins-page-" + std::to_string(page + 1));
    }
}

TEST_F(Gallery, EveryModelPage) {
    // Models 0..26 in the first skin of a fresh install, page by page.
    for (int page = 0; page < 3; ++page) {
        std::vector<Item> items;
        for (int i = 0; i < 9; ++i) items.push_back({0, page * 9 + i});
        DrawPage(items, "gallery-models-page-" + std::to_string(page + 1));
    }
}

using PowerMoments = test::ViewFixture;

TEST_F(PowerMoments, SwordArmedACutInSlowMotionAndTheShieldDuringAComputerShot) {
    ViewMatch match;
    std::string error;
    ASSERT_TRUE(match.Boot(2, error)) << error;
    Renderer& renderer = match.scene->AddSystem<Renderer>(*match.scene, *window);
    MatchView::Install(*match.scene, renderer);
    save::SelectedBoosterIndex.Set(1);
    save::totalSwordAmount.Set(1);
    save::totalShielAmount.Set(1);
    match.Start(0);
    ASSERT_TRUE(match.RunUntilPlayerCanShoot());
    Globals.isSwordPowerAvailable = Globals.isShieldPowerAvailable = true;
    GameManager& gm = *match.m.gm;
    // The closest pair of a player's pawn and a computer pawn: the sword's shot.
    PlayerController *shooter = nullptr, *target = nullptr;
    float best = 1e9f;
    for (PlayerController* p : match.PlayerPieces())
        for (PlayerController* c : match.ComputerPieces())
            if (!p->IsKing() && !c->IsKing()) {
                const float d = glm::distance(p->transform().position(), c->transform().position());
                if (d < best) best = d, shooter = p, target = c;
            }
    ASSERT_TRUE(shooter && target);
    ASSERT_TRUE(gm.StartSwordPower(1));
    PointerInput& input = *match.m.input;
    const Vec3 at = shooter->transform().position();
    const Vec3 s = Camera::main()->WorldToScreenPoint(at);
    const Vec3 pull = glm::normalize(Flat(target->transform().position() - at)) * 6.f;
    const Vec2 end = SolveDragEnd(*shooter, {s.x, s.y}, pull);
    input.Press({s.x, s.y});
    match.Frames(1);
    for (int i = 1; i <= 10; ++i) {
        input.MoveTo(glm::mix(Vec2(s.x, s.y), end, float(i) / 10.f));
        match.Frames(1);
    }
    match.Frames(20);
    ASSERT_TRUE(shooter->isSwordPowerdhot);
    SavePicture(Draw(renderer), "powers-1-sword-armed");

    input.MoveTo(end);
    input.Release();
    const size_t computers = match.ComputerPieces().size();
    ASSERT_TRUE(match.RunUntil([&] { return PowerShootBreak::Instance->liveParts() > 0; }, 600))
        << "the armed piece cut nothing";
    match.Frames(30);  // the burst gone, the fragments falling
    EXPECT_FLOAT_EQ(Time::timeScale, gm.SlowMotion);
    EXPECT_LT(match.ComputerPieces().size(), computers);
    SavePicture(Draw(renderer), "powers-2-sword-cut-slow-motion");

    // The computer's turn: the shield goes on while it aims, and holds through its shot.
    const OpponentAI* ai = OpponentAI::Instance;
    ASSERT_TRUE(
        match.RunUntil([&] { return gm.isAITurn && !ai->shotLaunched && gm.CanStartShield(); }, 6000));
    ASSERT_TRUE(gm.StartShieldPower(0));
    ASSERT_TRUE(match.RunUntil([&] { return ai->shotLaunched; }, 3000));
    match.Frames(24);
    EXPECT_TRUE(Globals.isShieldPower);
    SavePicture(Draw(renderer), "powers-3-shield-computer-shot");
}

}  // namespace
}  // namespace pf::viewtest
