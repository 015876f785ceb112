// The match's looks without a window: every level and side has its own model and
// colours that read apart, and the dressed match keeps its drawn parts in step with
// the game (labels, aim line, crown, flash, splash, effects).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ViewMatch.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/input/PointerInput.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "match/PowerShootBreak.h"
#include "pieces/NumberLabel.h"
#include "pieces/ObjectPool.h"
#include "pieces/PiecePrefabs.h"
#include "pieces/PlayerColorChanger.h"
#include "pieces/PlayerController.h"
#include "pieces/TimedDestroy.h"
#include "view/FragmentLook.h"
#include "view/MatchView.h"
#include "view/PieceModelBuilder.h"
#include "view/PieceSkin.h"
#include "view/PieceView.h"
#include "view/PowerLooks.h"
#include "view/SplashOnWater.h"
#include "view/TeamPalette.h"

namespace pf::viewtest {
namespace {

// Relative luminance with the Rec. 709 weights, which add up to 1, so channels from 0 to 1 give a
// result from 0 to 1. Pure green gives 0.7152 and pure blue 0.0722.
float Luminance(Vec3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

// What a model is made of: its parts' names, triangle counts and vertex places, so
// two models with the same outline and parts read as the same look.
std::string Signature(GameObject& model) {
    // One string per part, joined after sorting. Colours and materials are left out, so two models
    // that differ by hue alone get the same signature.
    std::vector<std::string> parts;
    for (MeshRenderer* r : model.GetComponentsInChildren<MeshRenderer>(true)) {
        std::string part =
            r->gameObject().name + "#" + std::to_string(r->mesh ? r->mesh->triangleCount() : 0);
        if (r->mesh) {
            // A sample of the vertices keeps the strings short: a mesh of 20 contributes numbers
            // 0, 7 and 14.
            for (size_t i = 0; i < r->mesh->positions.size(); i += 7) {
                // Rounding to hundredths absorbs tiny float differences: 0.1234 and 0.1229 both
                // become 12.
                const Vec3 v = r->mesh->positions[i];
                part += "," + std::to_string(int(std::lround(v.x * 100))) + ":" +
                        std::to_string(int(std::lround(v.y * 100))) + ":" +
                        std::to_string(int(std::lround(v.z * 100)));
            }
        }
        parts.push_back(part);
    }
    // Sorting makes the result independent of the order in which the renderers are found.
    std::sort(parts.begin(), parts.end());
    std::string s;
    for (auto& p : parts) s += p + ";";
    return s;
}

float Top(GameObject& model) {
    return model.GetComponent<PieceSkin>()->height;
}

// Side and skin stay fixed, so a difference in signature comes from the family or the level. Level
// 0 is the king; the levels from 1 up are the ones that must rise in height.
TEST(PieceArt, EveryModelFamilyHasItsOwnShapeAtEveryLevelAndRisesWithIt) {
    Scene scene;
    // One set of signatures per level, shared by the families: a failed insert means that two
    // families look alike at that level. The set inside the loop does the same for the levels of
    // one family.
    std::vector<std::set<std::string>> byLevel(PieceModelBuilder::kRichestLevel + 1);
    for (int family = 0; family < PieceModelBuilder::kFamilies; ++family) {
        SCOPED_TRACE("model " + std::to_string(family));
        std::set<std::string> levels;
        float previous = 0;
        for (int level = 0; level <= PieceModelBuilder::kRichestLevel; ++level) {
            GameObject* model = PieceModelBuilder::Build(scene, level, false, family, 0);
            // The fatal form ends the test here, since the lines below dereference the model.
            ASSERT_NE(model, nullptr);
            auto* skin = model->GetComponent<PieceSkin>();
            ASSERT_NE(skin, nullptr);
            // Ties the skin's own count to the renderers really present; the limit of three below
            // rests on that count.
            EXPECT_EQ(skin->partCount(), int(model->GetComponentsInChildren<MeshRenderer>(true).size()));
            // A piece draws in at most three calls, whatever its look.
            EXPECT_LE(skin->partCount(), 3) << "level " << level;
            const std::string shape = Signature(*model);
            EXPECT_TRUE(levels.insert(shape).second) << "level " << level << " repeats a level's look";
            EXPECT_TRUE(byLevel[size_t(level)].insert(shape).second)
                << "level " << level << " repeats a model";
            bool shadow = false;
            for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true))
                shadow |= r->shadowBlob;
            EXPECT_TRUE(shadow) << "level " << level;
            // Each level stands taller than the one below; the king above them all.
            if (level >= 2) {
                // Level 0 is the king and level 1 has no pawn below it, so the comparison starts
                // at 2, against the top kept from the pass before.
                EXPECT_GT(Top(*model), previous) << "level " << level;
            }
            if (level >= 1) previous = Top(*model);
        }
        // After the loop, previous holds the top of the richest level, so this one comparison puts
        // the king above the whole rising row.
        EXPECT_GT(Top(*PieceModelBuilder::Build(scene, 0, false, family, 0)), previous);
        // Levels past the richest wear the richest look rather than nothing.
        EXPECT_EQ(
            Signature(*PieceModelBuilder::Build(scene, 12, false, family, 0)),
            Signature(*PieceModelBuilder::Build(scene, PieceModelBuilder::kRichestLevel, false, family, 0)));
    }
}

TEST(PieceArt, SkinsDifferInPatternAndFinishAndTheComputerKeepsItsOwnLook) {
    Scene scene;
    // The pair must be unique for each skin. Two skins may share a pattern as long as their
    // finishes differ.
    std::set<std::pair<int, int>> kinds;
    std::set<std::string> shapes;
    for (int skin = 0; skin < TeamPalette::kPlayerSkins; ++skin) {
        const TeamPalette& p = TeamPalette::Player(skin);
        EXPECT_TRUE(kinds.insert({int(p.pattern), int(p.finish)}).second)
            << "skin " << skin << " differs by hue only";
        // Level, model and side stay fixed, so only the skin can change the signature.
        shapes.insert(Signature(*PieceModelBuilder::Build(scene, 1, false, 0, skin)));
    }
    // Fewer shapes than patterns means that two patterns build the same parts or that one is not
    // used; more means that skins of one pattern differ in shape.
    EXPECT_EQ(shapes.size(), size_t(SkinPattern::kCount)) << "a pattern does not change the model";
    // The computer's pieces ignore the player's model and skin.
    for (int model : {0, 5, 26})
        EXPECT_EQ(Signature(*PieceModelBuilder::Build(scene, 3, true, model, 2)),
                  Signature(*PieceModelBuilder::Build(scene, 3, TeamPalette::Computer(2))));
    // Saved indices out of range wrap onto real looks instead of failing.
    for (auto [model, skin] : {std::pair{-1, -1}, {27, 28}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}})
        EXPECT_NE(PieceModelBuilder::Build(scene, 4, false, model, skin), nullptr);
    // Names the look a wrapped pair must land on: model 27 and skin 28 have to match model 0 and
    // skin 0.
    EXPECT_EQ(Signature(*PieceModelBuilder::Build(scene, 4, false, 27, 28)),
              Signature(*PieceModelBuilder::Build(scene, 4, false, 0, 0)));
}

TEST(TeamPalette, EverySkinOfTheTwoSidesDiffersInLightnessNotOnlyHue) {
    for (int player = 0; player < TeamPalette::kPlayerSkins; ++player)
        for (int computer = 1; computer <= 3; ++computer) {
            const TeamPalette& p = TeamPalette::Player(player);
            const TeamPalette& c = TeamPalette::Computer(computer);
            SCOPED_TRACE("player skin " + std::to_string(player) + ", computer skin " +
                         std::to_string(computer));
            // The difference is signed, so the player's piece must be the lighter one. With the
            // player's body at 0.80, the computer's must lie below 0.35.
            EXPECT_GT(Luminance(p.body) - Luminance(c.body), 0.45f);
            EXPECT_GT(Luminance(p.top) - Luminance(c.top), 0.45f);
        }
    // Out-of-range skins wrap to a real set instead of reading past the table.
    EXPECT_EQ(&TeamPalette::Computer(0), &TeamPalette::Computer(1));
    // Addresses are compared, so both calls must return the same table entry and not merely equal
    // colours. Wrapping runs both ways: -1 lands on the last skin, kPlayerSkins on the first.
    EXPECT_EQ(&TeamPalette::Player(-1), &TeamPalette::Player(TeamPalette::kPlayerSkins - 1));
    EXPECT_EQ(&TeamPalette::Player(TeamPalette::kPlayerSkins), &TeamPalette::Player(0));
}

// Fixture holding a match with its looks installed, run up to the moment the player may shoot. The
// tests change the game or the input, let frames pass, and compare the drawn parts with the game's
// state.
class DressedMatch : public ::testing::Test {
  protected:
    // The order matters: InstallLooks takes the scene of the booted match, and it comes before
    // Start so that the round begins with the looks in place. A failed ASSERT here makes gtest
    // skip the test body.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(match.Boot(1, error)) << error;
        MatchView::InstallLooks(*match.scene);
        match.Start(0);
        ASSERT_TRUE(match.RunUntilPlayerCanShoot());
    }

    static GameObject* Slot(PlayerController& p, int i) { return p.Slot(i); }
    // Picks the first of the player's pawns whose turn marker is shown. The result is null when
    // there is none, so the tests assert on it before use.
    PlayerController* Pawn() {
        for (PlayerController* p : match.PlayerPieces())
            if (!p->IsKing() && p->turnMarkerShown()) return p;
        return nullptr;
    }
    PlayerController* King(bool ai) {
        for (PlayerController* p : match.m.gm->AllPieces())
            if (p->IsKing() && p->isAI == ai) return p;
        return nullptr;
    }
    // Projects with the main camera and drops the depth, which leaves the pointer position that
    // Press and MoveTo take. The result fits the camera's place at the time of the call.
    Vec2 ScreenOf(Vec3 world) const {
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // gtest builds the fixture anew for each test, so no test inherits another's match.
    ViewMatch match;
};

TEST_F(DressedMatch, LabelsShowTheLevelNumberTheGameWrites) {
    // Counts the labels really compared; with all of them inactive the loop would skip everything
    // and the test would pass on nothing.
    int checked = 0;
    for (PlayerController* p : match.PlayerPieces()) {
        GameObject* label = Slot(*p, PlayerController::kNumberLabelSlot);
        ASSERT_NE(label, nullptr);
        if (!label->activeInHierarchy()) continue;
        auto* number = label->GetComponentInChildren<NumberLabel>();
        auto* text = label->GetComponentInChildren<TextMesh>();
        ASSERT_NE(number, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, number->text);
        // The label reads one higher than the stored count: a count of 2 must show "3".
        EXPECT_EQ(text->text, std::to_string(p->CurrentLeveltextCount + 1));
        EXPECT_TRUE(text->faceCamera);
        // Above the model, whatever its height.
        EXPECT_GT(label->transform().position().y, p->transform().position().y + 0.3f);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(DressedMatch, AimLineAndPulledSkinFollowTheDragAndGoAtTheRelease) {
    PlayerController* pawn = Pawn();
    ASSERT_NE(pawn, nullptr);
    auto* line = pawn->gameObject().GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->enabled());

    // A copy, so the whole drag is measured from the place where it began.
    const Vec3 at = pawn->transform().position();
    PointerInput& input = *match.m.input;
    input.Press(ScreenOf(at));
    // A frame between the press and the first move lets the game take up the press on the pawn
    // before the drag begins.
    match.Frames(1);
    // Eight steps, a frame each, take the pointer from 0.2 to 1.6 units behind the starting point.
    for (int i = 1; i <= 8; ++i) {
        input.MoveTo(ScreenOf(at + Vec3(0, 0, -0.2f * float(i))));  // pulled back toward the camera
        match.Frames(1);
    }
    ASSERT_TRUE(pawn->aimVisible);
    EXPECT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), 2);
    // Both directions are normalised, so their dot product is the cosine of the angle between
    // them; above 0.999 allows about 2.5 degrees.
    const Vec3 aimed = glm::normalize(Flat(pawn->aimEnd - pawn->aimStart));
    const Vec3 drawn = glm::normalize(Flat(line->points[1] - line->points[0]));
    EXPECT_GT(glm::dot(aimed, drawn), 0.999f);
    // The pointer went toward negative z, so the shot must go toward positive z. Above 0.5 keeps
    // it within 60 degrees of straight ahead.
    EXPECT_GT(aimed.z, 0.5f) << "a pull back aims forward";
    EXPECT_GT(line->startWidth, 0.f);
    EXPECT_TRUE(pawn->transform().GetChild(PieceView::kAimHeadSlot)->gameObject().activeSelf());
    // The skin, with its model, is pulled back while the body stays.
    GameObject* holder = Slot(*pawn, PlayerController::kSkinHolderSlot);
    // Measured against the body's present place, so the holder must have moved relative to the
    // pawn and not along with it.
    EXPECT_LT(holder->transform().position().z, pawn->transform().position().z - 0.1f);

    input.Release();
    match.Frames(2);
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(pawn->transform().GetChild(PieceView::kAimHeadSlot)->gameObject().activeSelf());
}

TEST_F(DressedMatch, CrownGoesOnTheWinningSidesKingOnly) {
    PlayerController* mine = King(false);
    PlayerController* theirs = King(true);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(Slot(*mine, PieceView::kCrownSlot)->activeSelf());
    // One row per result. Both rows run on the same match, so the second also checks that the
    // first king loses the crown when the result changes.
    struct Case {
        bool playerWon;
        bool mineCrowned, theirsCrowned;
    };
    for (Case c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.playerWon ? "player won" : "computer won");
        // The result is written straight into the game manager instead of playing to the end.
        // Winner and status are both set before the frame in which the view follows them.
        match.m.gm->isWin = c.playerWon;
        match.m.gm->CurrentGamestatus = GameStatus::Over;
        match.Frames(1);
        EXPECT_EQ(Slot(*mine, PieceView::kCrownSlot)->activeSelf(), c.mineCrowned);
        EXPECT_EQ(Slot(*theirs, PieceView::kCrownSlot)->activeSelf(), c.theirsCrowned);
        for (PlayerController* p : match.m.gm->AllPieces())
            if (!p->IsKing()) {
                EXPECT_FALSE(Slot(*p, PieceView::kCrownSlot)->activeSelf());
            }
    }
    match.m.gm->CurrentGamestatus = GameStatus::Playing;
    match.Frames(1);
    EXPECT_FALSE(Slot(*mine, PieceView::kCrownSlot)->activeSelf());
}

TEST_F(DressedMatch, HitFlashMultipliesTheModelsOwnColours) {
    PlayerController* piece = match.ComputerPieces().front();
    auto* changer = piece->gameObject().GetComponent<PlayerColorChanger>();
    ASSERT_NE(changer, nullptr);
    GameObject* model =
        &Slot(*piece, PlayerController::kSkinHolderSlot)->transform().GetChild(0)->gameObject();
    auto* body = model->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    // A copy from before the flash, since the material itself is about to change.
    const Vec4 base = body->materials[0].baseColor;

    // Red stays full while green falls to 0.4, so the checks cover a channel left alone and one
    // darkened.
    changer->color = {1.f, 0.4f, 0.4f, 1.f};
    match.Frames(1);
    // Read after the frame, because the material has to match the faded value and not the 0.4 set
    // above. With a base green of 0.8 and a tint of 0.42 it must be 0.336.
    const Vec4 tint = changer->color;  // already fading back
    // Guards the checks below: with a tint near 1 the product could not be told from the plain
    // base colour.
    ASSERT_LT(tint.y, 0.5f);
    EXPECT_NEAR(body->materials[0].baseColor.x, base.x * tint.x, 1e-4f);
    EXPECT_NEAR(body->materials[0].baseColor.y, base.y * tint.y, 1e-4f);
    // It fades back to the authored colour (within a percent: the base may be white, the
    // colours painted per vertex).
    match.Frames(600);
    // The ratio makes the tolerance relative to the base, whose green must not be zero.
    EXPECT_NEAR(body->materials[0].baseColor.y / base.y, 1.f, 0.01f);
}

TEST_F(DressedMatch, OneSplashEachTimeSomethingDropsThroughTheSurface) {
    int splashes = 0;
    // The factory runs when the effect is made, so counting its calls counts the splashes.
    match.scene->prefabs().Register("CountedSplash", [&splashes](Scene& s) {
        ++splashes;
        return s.Create("CountedSplash");
    });
    float water = 0;
    ASSERT_TRUE(SplashOnWater::WaterHeight(water));
    GameObject* probe = match.scene->Create("Probe");
    probe->AddComponent<SplashOnWater>()->effect = "CountedSplash";
    // Sets a height relative to the water surface and runs one frame, so the component sees one
    // new position per call.
    auto place = [&](float dy) {
        probe->transform().SetPosition({20, water + dy, 0});
        match.Frames(1);
    };
    place(0.5f);
    place(0.2f);
    EXPECT_EQ(splashes, 0);
    // Going from 0.2 above to 0.1 below is the first crossing.
    place(-0.1f);
    EXPECT_EQ(splashes, 1);
    place(-2.f);
    place(-5.f);
    EXPECT_EQ(splashes, 1) << "sinking further is the same fall";
    // The way up adds no splash but makes the next drop a new fall, so up and down together bring
    // the total to 2 and not 3.
    place(0.3f);
    place(-0.3f);
    EXPECT_EQ(splashes, 2);
}

TEST_F(DressedMatch, EffectsAreDrawnAndOneShotsRemoveThemselves) {
    Scene& s = *match.scene;
    const char* oneShots[] = {
        "AIDestroyEffect",        "PuckBreakBurst",      "PlayerDestroyEffect",
        "PlayerDestroyParticles", "AIDestroyParticles",  "PreviousLeveledStoneExtraEffect",
        "WallHitEffect",          "WaterParticle",       "ExplosionEffect",
        "DestroyedEffect",        "PowerShieldParticle", "PowerSwordParticle"};
    for (const char* name : oneShots) {
        SCOPED_TRACE(name);
        GameObject* fx = s.Instantiate(name, {0, 1, 0}, QuatIdentity());
        ASSERT_NE(fx, nullptr);
        EXPECT_FALSE(fx->GetComponentsInChildren<ParticleSystem>().empty());
        EXPECT_NE(fx->GetComponent<TimedDestroy>(), nullptr);
    }
    // These show text in place of particles, so the TextMesh is the part to look for.
    for (const char* name : {"SizeUpText", "PointsUpText"}) {
        GameObject* fx = s.Instantiate(name, {0, 1, 0}, QuatIdentity());
        ASSERT_NE(fx, nullptr);
        EXPECT_NE(fx->GetComponentInChildren<TextMesh>(), nullptr) << name;
    }
    // The pools' first effects were made before the looks were installed.
    for (ObjectPool* pool : {match.m.gm->HitParticlePool.get(), match.m.gm->SizeUpParticlePool.get()}) {
        // Looks must also reach objects that existed when they were installed, not only those made
        // later from the prefabs.
        GameObject* fx = pool->GetObject();
        ASSERT_NE(fx, nullptr);
        EXPECT_FALSE(fx->GetComponentsInChildren<ParticleSystem>().empty()) << fx->name;
        pool->ReturnObject(fx);
    }
}

}  // namespace
}  // namespace pf::viewtest

namespace pf::viewtest {
namespace {

// The child's index is the power's number: the tests below use 0 for the shield and 1 for the
// sword.
GameObject* PowerLook(PlayerController& p, int index) {
    return &p.Slot(PlayerController::kPowerHolderSlot)->transform().GetChild(index)->gameObject();
}

// The length of the emissive colour, so 0 is dark. A missing part gives -1, which fails both the
// near-zero and the above-0.2 checks, so a lost blade cannot pass for an unlit one.
float BladeGlow(PlayerController& p) {
    Transform* sword = PowerLook(p, 1)->transform().Find("Sword");
    Transform* blade = sword ? sword->Find("Blade") : nullptr;
    auto* r = blade ? blade->gameObject().GetComponent<MeshRenderer>() : nullptr;
    return r ? glm::length(r->materials[0].emissive) : -1.f;
}

TEST_F(DressedMatch, TheSwordsBladeShowsOnEveryPlayerPieceAndLightsOnTheArmedOneOnly) {
    // The choice, a stock of one and the availability flag are set before the power is started;
    // the rest of the test depends on that start being accepted.
    save::SelectedBoosterIndex.Set(1);
    save::totalSwordAmount.Set(1);
    Globals.isSwordPowerAvailable = true;
    ASSERT_TRUE(match.m.gm->StartSwordPower(1));
    match.Frames(2);
    for (PlayerController* p : match.PlayerPieces()) {
        EXPECT_TRUE(PowerLook(*p, 1)->activeInHierarchy());
        EXPECT_NEAR(BladeGlow(*p), 0.f, 1e-4f) << "not armed yet";
    }
    for (PlayerController* p : match.ComputerPieces()) EXPECT_FALSE(PowerLook(*p, 1)->activeInHierarchy());

    PlayerController* armed = Pawn();
    ASSERT_NE(armed, nullptr);
    // The pointer is pressed on the pawn and not released, so the pawn is armed for the shot
    // without taking it.
    match.m.input->Press(ScreenOf(armed->transform().position()));
    match.Frames(20);
    ASSERT_TRUE(armed->isSwordPowerdhot);
    for (PlayerController* p : match.PlayerPieces()) {
        auto* looks = p->gameObject().GetComponent<PowerLooks>();
        ASSERT_NE(looks, nullptr);
        // Comparing with p == armed checks both directions at once. The glow below then holds the
        // flag against the material that is drawn.
        EXPECT_EQ(looks->bladeLit(), p == armed);
        if (p == armed)
            EXPECT_GT(BladeGlow(*p), 0.2f);
        else
            EXPECT_NEAR(BladeGlow(*p), 0.f, 1e-4f);
    }
    // The turn passing puts the blades away.
    match.m.gm->TurnOffPowers();
    match.Frames(1);
    for (PlayerController* p : match.PlayerPieces()) EXPECT_FALSE(PowerLook(*p, 1)->activeInHierarchy());
}

TEST_F(DressedMatch, TheShieldsDomeCoversEachPieceUpToItsTop) {
    // Turned on piece by piece, without going through a chosen booster or the game manager.
    for (PlayerController* p : match.PlayerPieces()) p->TurnonPower(0);
    match.Frames(2);
    for (PlayerController* p : match.PlayerPieces()) {
        GameObject* shield = PowerLook(*p, 0);
        ASSERT_TRUE(shield->activeInHierarchy());
        Transform* dome = shield->transform().Find("Dome");
        ASSERT_NE(dome, nullptr);
        const auto* skin = p->Slot(PlayerController::kSkinHolderSlot)
                               ->transform()
                               .GetChild(0)
                               ->gameObject()
                               .GetComponent<PieceSkin>();
        ASSERT_NE(skin, nullptr);
        // The dome rises from the foot above the model's top, a king's included.
        const float domeTop = -kPuckHeight * 0.5f + 0.56f * dome->localScale.y;
        // Both heights count from the piece's origin, half a puck height above the foot. A dome
        // scaled by 2 reaches 1.12 above the foot.
        EXPECT_GT(domeTop, skin->height) << (p->IsKing() ? "king" : "pawn");
        // An opaque dome would hide the piece inside it.
        EXPECT_TRUE(dome->gameObject().GetComponent<MeshRenderer>()->materials[0].transparent());
    }
}

TEST_F(DressedMatch, ThePowerShotDressesThePiecesInItsMaterialsAndGivesTheirOwnBack) {
    save::SelectedBoosterIndex.Set(1);
    // A piece with its materials as they were: the outer vector runs over the renderers, the inner
    // one over each renderer's materials.
    struct Saved {
        PlayerController* piece;
        std::vector<std::vector<Material>> mats;
    };
    // Returns copies, so an earlier snapshot stays as it was when the renderers are given other
    // materials.
    auto materialsOf = [](PlayerController& p) {
        std::vector<std::vector<Material>> out;
        for (MeshRenderer* r :
             p.Slot(PlayerController::kSkinHolderSlot)->GetComponentsInChildren<MeshRenderer>(true))
            out.push_back(r->materials);
        return out;
    };
    std::vector<Saved> before;
    for (PlayerController* p : match.PlayerPieces()) before.push_back({p, materialsOf(*p)});
    match.m.gm->PowerShootActivated();
    match.Frames(2);
    const auto& authored = PowerShootBreak::Instance->playerPowerShotMat.playerMaterial;
    for (const Saved& s : before) {
        // The level is clamped to the last authored set: with five sets, a piece at level 7 takes
        // index 4. The list must not be empty.
        const auto& set =
            authored[size_t(std::min<int>(s.piece->CurrentLevel, int(authored.size()) - 1))].mats;
        const auto now = materialsOf(*s.piece);
        ASSERT_FALSE(now.empty());
        EXPECT_FALSE(now[0][0].vertexColors) << "the model's own colours are covered";
        EXPECT_NEAR(glm::distance(Vec3(now[0][0].baseColor), set[0].color), 0.f, 0.02f);
    }
    match.m.gm->PowerShootDeActivated();
    match.Frames(2);
    for (const Saved& s : before) {
        const auto now = materialsOf(*s.piece);
        // Fatal, because the loops below use the indices of one list on the other.
        ASSERT_EQ(now.size(), s.mats.size());
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i].size(), s.mats[i].size());
            for (size_t k = 0; k < now[i].size(); ++k) {
                EXPECT_EQ(now[i][k].vertexColors, s.mats[i][k].vertexColors);
                // Exact equality, since the pieces must get back the very colours they had. Alpha
                // is not compared.
                EXPECT_EQ(Vec3(now[i][k].baseColor), Vec3(s.mats[i][k].baseColor));
                EXPECT_FLOAT_EQ(now[i][k].specular, s.mats[i][k].specular);
            }
        }
    }
}

TEST_F(DressedMatch, FragmentsWearTheBrokenPiecesColoursNotWhiteAndDrawTogether) {
    PowerShootBreak& b = *PowerShootBreak::Instance;
    FragmentBatch* batch = match.scene->FindObjectOfType<FragmentBatch>();
    ASSERT_NE(batch, nullptr);
    for (PlayerController* piece : {match.ComputerPieces().front(), match.PlayerPieces().front()}) {
        SCOPED_TRACE(piece->isAI ? "computer piece" : "player piece");
        // The side number also picks the batch's renderer: 1 for the computer, 0 for the player.
        const int side = piece->isAI ? 1 : 0;
        const std::vector<Vec4> colors = PowerShootBreak::ColorsOf(*piece);
        const TeamPalette& own = piece->isAI ? TeamPalette::Computer(piece->AiSkinIndex)
                                             : TeamPalette::Player(save::PlayerSkinColorIndex.Get());
        EXPECT_EQ(Vec3(colors.front()), own.body);
        // Counted before and after, because the first piece's fragments may still be in the batch
        // when the second piece breaks.
        const int before = batch->fragmentCount();
        b.InstantiateParts({0, 1, 0}, piece->CurrentLevel, side, colors);
        match.Frames(2);
        const int added = batch->fragmentCount() - before;
        ASSERT_GT(added, 0);
        // One draw for all of the side's fragments, every vertex in one of the piece's colours.
        MeshRenderer* r = batch->renderer(side);
        ASSERT_TRUE(r && r->enabled() && r->mesh);
        ASSERT_FALSE(r->mesh->colors.empty());
        // Walks the indices, so the vertices tested are those that triangles use. The match is
        // exact: a blend of two of the piece's colours would fail.
        for (uint32_t i : r->mesh->indices) {
            const Vec4 c = r->mesh->colors[i];
            EXPECT_TRUE(std::find(colors.begin(), colors.end(), c) != colors.end())
                << "(" << c.x << ", " << c.y << ", " << c.z << ")";
        }
        // Each fragment where its body is: the batch's bounds take in every one.
        for (const BreakFragment& f : b.fragments()) {
            // The list can hold fragments of both sides, while this mesh belongs to one.
            if (f.side != side) continue;
            const Vec3 at = f.position;
            // The box is compared with the positions directly, so the batch must write its
            // vertices in the same space as they use. The 0.01 margin takes up rounding.
            const Bounds& box = r->mesh->bounds();
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(at, box.min - 0.01f)) &&
                        glm::all(glm::lessThanEqual(at, box.max + 0.01f)));
        }
    }
}

// A match started with a model and a skin chosen in the shop.
TEST(ChosenLook, ThePlayersPiecesWearTheChosenModelAndSkinAndTheComputersKeepTheirs) {
    ViewMatch match;
    std::string error;
    ASSERT_TRUE(match.Boot(3, error)) << error;
    // Saved before the looks are installed and the match starts, so that the pieces are dressed
    // from these choices.
    save::selectedModelIndex.Set(22);
    save::PlayerSkinColorIndex.Set(17);
    MatchView::InstallLooks(*match.scene);
    match.Start(0);
    ASSERT_TRUE(match.RunUntilPlayerCanShoot());
    // The models to compare with are built in a scene of their own, so they do not join the match.
    Scene reference;
    auto model = [](PlayerController& p) {
        return &p.Slot(PlayerController::kSkinHolderSlot)->transform().GetChild(0)->gameObject();
    };
    for (PlayerController* p : match.PlayerPieces())
        EXPECT_EQ(Signature(*model(*p)),
                  Signature(*PieceModelBuilder::Build(reference, p->CurrentLevel, false, 22, 17)))
            << "level " << p->CurrentLevel;
    for (PlayerController* p : match.ComputerPieces())
        EXPECT_EQ(Signature(*model(*p)),
                  Signature(*PieceModelBuilder::Build(reference, p->CurrentLevel,
                                                      TeamPalette::Computer(p->AiSkinIndex))));
}

}  // namespace
}  // namespace pf::viewtest
