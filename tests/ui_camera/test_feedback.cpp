// Haptics and shakes, the fade overlay, the crown's bounce, the pick-up mover and
// the coin effects.

#include <cmath>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "economy/SaveKeys.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "match/GameManager.h"
#include "ui/CameraShake.h"
#include "ui/CoinEffects.h"
#include "ui/CrownOnEnable.h"
#include "ui/Fade.h"
#include "ui/FlatMovementWithDelay.h"
#include "ui/HapticManager.h"
#include "ui/TinyHaptic.h"

namespace pf::cameratest {
namespace {

using Feedback = CameraFixture;
using Strings = std::vector<std::string>;

// The order of calls matters, because the test compares the played list entry by entry. The last
// two go through the relay and must land in the same list.
void PlayAll(HapticManager& h, TinyHaptic& relay) {
    h.LightHapticCalled();
    h.MediumHapticCalled();
    h.HeavyHapticCalled();
    h.NotificationSucessHaptic();
    relay.playMediumHaptic();
    relay.playHeavyHaptic();
}

TEST_F(Feedback, HapticsSilentOnAFreshInstallAndPlayOnceSwitchedOn) {
    ASSERT_NE(haptics, nullptr);
    auto* relay = scene->Create("Animation")->AddComponent<TinyHaptic>();
    // An unset value is a third state beside 0 for on and 1 for off, and it has to be silent like
    // off.
    ASSERT_FALSE(save::isHapticOn.Has());
    PlayAll(*haptics, *relay);
    EXPECT_TRUE(haptics->played.empty());

    save::isHapticOn.Set(0);  // the HUD toggle's "on"
    PlayAll(*haptics, *relay);
    EXPECT_EQ(haptics->played, (Strings{"light", "medium", "heavy", "success", "medium", "heavy"}));

    haptics->played.clear();
    save::isHapticOn.Set(1);
    PlayAll(*haptics, *relay);
    EXPECT_TRUE(haptics->played.empty());
}

TEST_F(Feedback, ShakeMovesTheCameraThenGivesItsPoseBack) {
    // Runs a frame before the pose is recorded, so the comparison starts from a scene that has
    // already updated once.
    Frames(1);
    Transform& t = camera->transform();
    const Vec3 pos = t.localPosition;
    const Quat rot = t.localRotation;
    auto* shake = camera->gameObject().GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);

    haptics->HardShack();
    haptics->LightShack();
    // The second shake adds to the first and does not replace it.
    EXPECT_EQ(shake->activeShakes(), 2u);
    float moved = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        moved = std::max(moved, glm::length(t.localPosition - pos));
    }
    EXPECT_GT(moved, 0.01f);
    // A hard shake is at most its magnitude times the position influence per axis.
    EXPECT_LT(moved, 2 * (haptics->HardShakeMagnitude + haptics->LightShakeMagnitude) * 0.15f);
    Seconds(2);
    EXPECT_EQ(shake->activeShakes(), 0u);
    EXPECT_NEAR(glm::length(t.localPosition - pos), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation, rot)), 1, 1e-6f);
}

// The haptics setting is unset here and so silent, yet the shake starts, and it adds no entry to
// the played list.
TEST_F(Feedback, ShakesPlayRegardlessOfTheHapticsSetting) {
    auto* shake = camera->gameObject().GetComponent<CameraShake>();
    haptics->HardShack();
    EXPECT_EQ(shake->activeShakes(), 1u);
    EXPECT_TRUE(haptics->played.empty());
}

struct FadeStep {
    float at;  // seconds after the call
    float alpha;
};

// Step times count from the fade call, so each wait is the difference from the previous step and
// the steps must be in ascending order. A step at 0 runs no frame and checks the value the call
// itself set. The tolerance of 0.04 is a little over two frames of a one-second fade.
void ExpectTimeline(CameraFixture& f, Fade& fade, const std::vector<FadeStep>& steps) {
    float now = 0;
    for (const FadeStep& s : steps) {
        f.Seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(fade.alpha, s.alpha, 0.04f);
    }
}

TEST_F(Feedback, FadeOverlayTimelines) {
    auto* fade = scene->Create("FadeOverlay")->AddComponent<Fade>();
    fade->Color1 = {0, 0, 0, 1};
    fade->Color2 = {1, 1, 1, 1};

    // Its own start fades the scene in from Color1.
    Frames(1);
    EXPECT_EQ(fade->color, fade->Color1);
    ExpectTimeline(*this, *fade, {{0.5f, 0.5f}, {1.1f, 0}});
    EXPECT_FALSE(fade->fading());

    // Rises to opaque in about a second, holds until about two, and is clear again by 3.1.
    fade->StartFadeWhite();
    EXPECT_EQ(fade->color, fade->Color2);
    ExpectTimeline(*this, *fade, {{0, 0}, {0.5f, 0.5f}, {1.05f, 1}, {1.9f, 1}, {2.5f, 0.5f}, {3.1f, 0}});

    // Starts opaque and stays so for a moment before it clears, which is why alpha is still 1 at
    // 0.25 and only half gone at 0.8.
    fade->StartFade2();
    EXPECT_EQ(fade->color, fade->Color1);
    ExpectTimeline(*this, *fade, {{0, 1}, {0.25f, 1}, {0.8f, 0.5f}, {1.4f, 0}});

    // Ends opaque and stays there; the step at 3 seconds checks that it does not clear again.
    fade->EndingFade();
    ExpectTimeline(*this, *fade, {{0, 0}, {0.5f, 0.5f}, {1.1f, 1}, {3, 1}});

    // A new fade replaces the running one at once.
    fade->Startingfade();
    // Leaves the opening fade part way, so an alpha of 0 straight after the next call shows a
    // restart and not a blend from the old value.
    Seconds(0.3f);
    fade->EndingFade();
    EXPECT_FLOAT_EQ(fade->alpha, 0);
    EXPECT_FLOAT_EQ(fade->drawColor().w, 0);
}

TEST_F(Feedback, CrownDropsIntoPlaceAndBouncesBackEachTimeItShows) {
    GameObject* king = scene->Create("King");
    GameObject* crownObject = scene->Create("Crown", &king->transform());
    // Inactive before the component is added, so its enable step waits until the model index has
    // been set.
    crownObject->SetActive(false);
    auto* crown = crownObject->AddComponent<CrownOnEnable>();
    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        gm->StoneModelIndex = model;
        const Vec3 place = model == 0 ? crown->startpos : crown->startposChess;
        crownObject->SetActive(true);
        // No frame has run yet, so the crown must be placed during activation itself.
        EXPECT_EQ(crownObject->transform().localPosition, place);
        float highest = place.y;
        // Covers the whole bounce plus five frames of slack, so the check after the loop sees the
        // crown at rest.
        for (int i = 0; i < int(crown->time * 60) + 5; ++i) {
            Frames(1);
            highest = std::max(highest, crownObject->transform().localPosition.y);
        }
        EXPECT_GT(highest, place.y + 0.5f * crown->punchPower);
        EXPECT_NEAR(glm::length(crownObject->transform().localPosition - place), 0, 1e-4f);
        // Hidden again so that the next model gets a fresh enable.
        crownObject->SetActive(false);
    }
}

TEST_F(Feedback, MoverWithBothAxesSetMovesOnlyOnX) {
    GameObject* pickup = scene->Create("Pickup");
    pickup->transform().localPosition = {0, 0.5f, 2};
    auto* mover = pickup->AddComponent<FlatMovementWithDelay>();
    mover->isx = true;
    mover->isz = true;
    mover->speed = 1;
    mover->minpos = -2;
    mover->maxpos = 2;
    mover->hold1time = 0.5f;
    mover->hold2time = 0.5f;

    float lowest = 0, highest = 0;
    // Six seconds are long enough to reach both ends, which the lowest and highest values confirm.
    for (int i = 0; i < 60 * 6; ++i) {
        Frames(1);
        const Vec3 p = pickup->transform().localPosition;
        EXPECT_FLOAT_EQ(p.y, 0.5f);
        EXPECT_FLOAT_EQ(p.z, 2);
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
        // At the end of the first leg and through its hold it rests at minpos.
        if (i == 65 || i == 85) {
            EXPECT_NEAR(p.x, -2, 1e-3f);
        }
    }
    EXPECT_NEAR(lowest, -2, 1e-3f);
    EXPECT_NEAR(highest, 2, 1e-3f);
}

TEST_F(Feedback, MoverWithNoAxisStaysPut) {
    GameObject* pickup = scene->Create("Pickup");
    pickup->transform().localPosition = {1, 0, 1};
    auto* mover = pickup->AddComponent<FlatMovementWithDelay>();
    // A range is set but neither axis flag is, so any movement would show up as a changed
    // position.
    mover->minpos = -2;
    mover->maxpos = 2;
    Seconds(3);
    EXPECT_EQ(pickup->transform().localPosition, Vec3(1, 0, 1));
}

TEST_F(Feedback, FlyingCoinEndsAtTheCoinCounterAndHides) {
    // Has to be set before the coin is activated, because the destination is already checked right
    // after activation, with no frame in between.
    coinDoubleEffector::CoinFinalDest = [] { return Vec2(480, 900); };
    GameObject* coinObject = scene->Create("Coin");
    coinObject->SetActive(false);
    auto* coin = coinObject->AddComponent<coinDoubleEffector>();
    coin->screenPosition = {270, 300};
    coinObject->SetActive(true);
    EXPECT_EQ(coin->DestinationPos, Vec2(480, 900));
    Seconds(0.1f);
    EXPECT_NE(coin->screenPosition, Vec2(270, 300));
    // Allows for both legs of the flight plus 0.2 seconds of slack.
    Seconds(coin->Des1TimeMax + coin->time2 + 0.2f);
    EXPECT_TRUE(coin->arrived);
    EXPECT_EQ(coin->screenPosition, Vec2(480, 900));
    EXPECT_FALSE(coinObject->activeSelf());
    // The hook is static and would otherwise carry over into later tests.
    coinDoubleEffector::CoinFinalDest = nullptr;
}

TEST_F(Feedback, CoinLandingPlaysTheLightHaptic) {
    // Switched on first, since an unset value is silent and the landing would leave nothing to
    // check.
    save::isHapticOn.Set(0);
    GameObject* ground = scene->Create("Ground");
    ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
    GameObject* coin = scene->Create("Coin");
    // The box is 1 high and centred on the origin, so its top is at 0.5. The coin's underside
    // starts at 1.3 and has 0.8 to fall.
    coin->transform().SetPosition({0, 1.5f, 0});
    coin->AddComponent<SphereCollider>()->radius = 0.2f;
    coin->AddComponent<Rigidbody>();
    coin->AddComponent<CoinDestroyEffect>();
    Seconds(1.5f);
    ASSERT_FALSE(haptics->played.empty());
    // Looks at the first entry alone, so further contacts after the landing do not affect the
    // result.
    EXPECT_EQ(haptics->played.front(), "light");
}

}  // namespace
}  // namespace pf::cameratest
