// Screen <-> world mapping of the camera: the flick and the picking both lean on it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "support/ScreenSize.h"

namespace pf {
namespace {

// Used for pixels in x and y and for world units in the depth z alike.
constexpr float kTol = 1e-3f;

// Each axis is held to the tolerance separately, and the label tells which case failed, since the
// reported line is in this helper.
void ExpectNear(Vec3 actual, Vec3 expected, float tol, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Each test gets a fresh scene with one camera, owned by the scene and only pointed to here. The
// expected pixels count on a screen of 540 by 960, so its centre is (270, 480), with y growing
// upwards.
class CameraMapping : public ::testing::Test {
  protected:
    void SetUp() override { cam = scene.Create("camera")->AddComponent<Camera>(); }

    Scene scene;
    Camera* cam = nullptr;
    test::ScreenSize screen;
};

// Points whose screen position follows from the frustum by hand: centre, edges, corners.
TEST_F(CameraMapping, KnownPointsLandWhereTheFrustumSaysPerspective) {
    // The angle spans the full height of the view, so half of it, 30 degrees, gives the half
    // height below: about 5.77 at depth 10, and about 3.25 for the half width.
    cam->fieldOfView = 60;
    const float aspect = 540.f / 960.f;
    const float halfH = 10 * std::tan(glm::radians(30.f));  // at depth 10
    const float halfW = halfH * aspect;
    // At depth 20 the view is twice as wide and high, so the corner point of depth 10 lies only
    // halfway out: 270 + 135 = 405 and 480 + 240 = 720.
    struct Case {
        Vec3 world;
        Vec3 screen;
        const char* what;
    } cases[] = {
        {{0, 0, 10}, {270, 480, 10}, "centre"},
        {{halfW, 0, 10}, {540, 480, 10}, "right edge"},
        {{-halfW, 0, 10}, {0, 480, 10}, "left edge"},
        {{0, halfH, 10}, {270, 960, 10}, "top edge"},
        {{halfW / 2, -halfH / 2, 10}, {405, 240, 10}, "lower right quarter"},
        {{halfW, halfH, 20}, {405, 720, 20}, "twice as deep moves halfway in"},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, kTol, c.what);
}

TEST_F(CameraMapping, KnownPointsLandWhereTheFrustumSaysOrthographic) {
    cam->orthographic = true;
    // Half the height of the view in world units; the half width follows from the aspect, 5 * 540
    // / 960 = 2.8125. Depth has no part in x and y, but still comes back as z.
    cam->orthographicSize = 5;
    const float halfW = 5 * 540.f / 960.f;
    struct Case {
        Vec3 world;
        Vec3 screen;
        const char* what;
    } cases[] = {
        {{0, 0, 3}, {270, 480, 3}, "centre"},
        {{halfW, 5, 3}, {540, 960, 3}, "top right"},
        {{-halfW, -5, 50}, {0, 0, 50}, "bottom left, depth does not shrink"},
        {{halfW / 2, 2.5f, 7}, {405, 720, 7}, "quarter"},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, kTol, c.what);
}

TEST_F(CameraMapping, WorldRightAndUpAreScreenRightAndUpForACameraAtRest) {
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        // Taken anew for each projection, as the reference for the two comparisons. The extra
        // pixel there keeps rounding noise from passing as movement.
        Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
        EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, centre.x + 1) << "ortho " << ortho;
        EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, centre.y + 1) << "ortho " << ortho;
        // Ahead of the camera has a positive depth.
        EXPECT_NEAR(centre.z, 10, kTol);
    }
}

// A camera moved and turned: its own axes carry the screen axes with it.
TEST_F(CameraMapping, TurnedCameraKeepsItsRightOnTheRightOfTheScreen) {
    Transform& t = cam->transform();
    t.localPosition = {3, 8, -4};
    t.localRotation = EulerDegrees({35, 90, 0});  // pitched down, looking toward +x
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        // Built from the camera's own axis, so the expected centre and depth 12 hold for whatever
        // position and rotation are set above.
        Vec3 ahead = t.position() + t.forward() * 12.f;
        ExpectNear(cam->WorldToScreenPoint(ahead), {270, 480, 12}, kTol, "straight ahead is the centre");
        EXPECT_GT(cam->WorldToScreenPoint(ahead + t.right()).x, 271) << "ortho " << ortho;
        EXPECT_GT(cam->WorldToScreenPoint(ahead + t.up()).y, 481) << "ortho " << ortho;
    }
}

TEST_F(CameraMapping, ScreenToWorldAtADepthRoundTrips) {
    Transform& t = cam->transform();
    t.localPosition = {-2, 5, 1};
    t.localRotation = EulerDegrees({20, -30, 5});
    // The last point lies outside the screen on purpose: the mapping must carry on past the edges
    // rather than clamp.
    const Vec3 screens[] = {{270, 480, 4}, {0, 0, 0.5f}, {540, 960, 30}, {100, 800, 12}, {-50, 1200, 7}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vec3 s : screens) {
            Vec3 world = cam->ScreenToWorldPoint(s);
            // Looser than kTol because two mappings run one after the other and their rounding
            // adds up.
            ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f, ortho ? "ortho" : "perspective");
            // The depth is measured along the view axis, not along the ray.
            EXPECT_NEAR(glm::dot(world - t.position(), t.forward()), s.z, 1e-3f);
        }
    }
}

// The press ray must pass through what the player sees under the finger, at any depth.
TEST_F(CameraMapping, ViewRayPassesThroughThePointUnderThePointer) {
    Transform& t = cam->transform();
    t.localPosition = {0, 10, -10};
    t.localRotation = EulerDegrees({45, 10, 0});
    // Set explicitly because the ray's origin is expected at exactly this depth.
    cam->nearClipPlane = 0.3f;
    const Vec2 screens[] = {{270, 480}, {10, 20}, {530, 950}, {400, 100}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vec2 s : screens) {
            Ray ray = cam->ScreenPointToRay(s);
            // The projection onto the ray further down is only right for a direction of length
            // one.
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
            EXPECT_GT(glm::dot(ray.direction, t.forward()), 0) << "the ray looks ahead";
            ExpectNear(cam->WorldToScreenPoint(ray.origin), {s.x, s.y, cam->nearClipPlane}, 2e-2f,
                       "starts on the near plane under the pointer");
            for (float depth : {1.f, 9.f, 80.f}) {
                Vec3 p = cam->ScreenToWorldPoint({s.x, s.y, depth});
                // The point on the ray's line nearest to p; its distance from p is zero when the
                // ray runs through p.
                Vec3 along = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
                // The allowed error grows with depth, from 0.001 at depth 1 to 0.08 at depth 80,
                // as a tiny error in direction spreads with distance.
                EXPECT_LT(glm::length(p - along), 1e-3f * depth) << "depth " << depth << " ortho " << ortho;
            }
        }
    }
}

// The main camera changes only when the current one is disabled or destroyed, not when another is
// created or enabled again.
TEST(CameraMain, FallsBackToAnotherEnabledCameraWhenTheMainOneGoes) {
    Scene scene;
    // main() is static and not tied to this scene, so a camera left behind by another test would
    // show up here first.
    ASSERT_EQ(Camera::main(), nullptr);
    Camera* first = scene.Create("first")->AddComponent<Camera>();
    Camera* second = scene.Create("second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    first->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), second) << "coming back does not steal the view";
    scene.Destroy(&second->gameObject());
    // The result is checked only after a frame has run, so the test makes no promise about main()
    // between Destroy and that frame.
    scene.Frame(1 / 60.f);
    EXPECT_EQ(Camera::main(), first);
    scene.Destroy(&first->gameObject());
    scene.Frame(1 / 60.f);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace pf
