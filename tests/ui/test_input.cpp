// UiPresses reach the UI before the world: a widget that takes a press keeps it from the
// pieces, a button clicks on a release over it, and groups that let presses through
// leave them to the world.

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "UiFixture.h"
#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace pf::ui::test {
namespace {

// Counts the presses the world object receives.
class WorldTarget : public Component {
  public:
    int downs = 0, ups = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
};

// A button at the screen's centre over a board piece that fills the view.
class UiPresses : public UiFixture {
  public:
    // The base set-up comes first because it fixes the screen at 540 x 960, which the pixel
    // positions in these tests rely on.
    void SetUp() override {
        UiFixture::SetUp();
        scene.AddSystem<PhysicsWorld>();
        GameObject* cam = scene.Create("camera");
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<Camera>();
        GameObject* piece = scene.Create("piece");
        // Kinematic, so the piece stays in view however many frames a test runs.
        piece->AddComponent<Rigidbody>()->isKinematic = true;
        piece->AddComponent<BoxCollider>()->size = {20, 20, 1};  // fills the view
        world = piece->AddComponent<WorldTarget>();

        canvas = NewCanvas();
        panel = Widgets::AddWidget(canvas->gameObject(), "panel");
        panel->Stretch();
        button = Widgets::AddButton(panel->gameObject(), "ok", "OK", [this] { ++clicks; });
        // One reference unit is half a pixel on this screen: 400 x 200 units make 200 x 100 pixels
        // around the centre (270, 480).
        Place(button, kMiddleCenter, {0, 0}, {400, 200});  // pixels (170, 430)-(370, 530)
        Step();
    }

    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    Button* button = nullptr;
    WorldTarget* world = nullptr;
    int clicks = 0;
};

// The first point is the button's centre. The second is 170 pixels past its edge at y = 530, yet
// still over the piece, so a press there can reach the world.
const Vec2 kOnButton{270, 480};
const Vec2 kOffButton{270, 700};

// One row of the table: what to change in the scene, where to press and release, and how many
// clicks and world presses must come of it.
struct PressCase {
    const char* name;
    // Runs after SetUp and before the tap; null leaves the scene as it is. It is called from
    // outside the class, which is why the fixture's members are public.
    std::function<void(UiPresses&)> setup;
    Vec2 down, up;
    int clicks;
    int worldPresses;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class UiPressCases : public UiPresses, public ::testing::WithParamInterface<PressCase> {};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "release
// outside" becomes "release_outside". Two names that differ only in punctuation would collide. The
// cast is needed because isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<PressCase>& info) {
    std::string s = info.param.name;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

TEST_P(UiPressCases, TakesThePressAndClicksOnlyAsItShould) {
    const PressCase& c = GetParam();
    if (c.setup) c.setup(*this);
    // Presses, releases two frames later and runs five frames in all, so the release has been
    // handled before the counts are read.
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks);
    // The button's own count must agree with the callback's, so a click that is counted but not
    // reported, or the reverse, fails.
    EXPECT_EQ(button->clickCount(), c.clicks);
    EXPECT_EQ(world->downs, c.worldPresses);
    EXPECT_EQ(ui.heldButton(), nullptr);  // nothing stays held after the release
}

// The last two numbers of a row are clicks and world presses. A disabled button or group gives 0,
// 0: it swallows the press without clicking. A hidden button, or a group that does not block,
// gives 0, 1: the piece behind gets the press. No row has both, since a press has one owner.
INSTANTIATE_TEST_SUITE_P(
    UiButton, UiPressCases,
    ::testing::Values(
        PressCase{"press and release inside", nullptr, kOnButton, kOnButton + Vec2(40, 20), 1, 0},
        PressCase{"release outside", nullptr, kOnButton, kOffButton, 0, 0},
        PressCase{"press outside, release inside", nullptr, kOffButton, kOnButton, 0, 1},
        PressCase{"disabled", [](UiPresses& t) { t.button->interactable = false; }, kOnButton, kOnButton, 0,
                  0},
        PressCase{
            "group not interactable",
            [](UiPresses& t) { t.panel->gameObject().AddComponent<CanvasGroup>()->interactable = false; },
            kOnButton, kOnButton, 0, 0},
        PressCase{
            "group lets presses through",
            [](UiPresses& t) { t.panel->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
            kOnButton, kOnButton, 0, 1},
        PressCase{"hidden", [](UiPresses& t) { t.button->gameObject().SetActive(false); }, kOnButton,
                  kOnButton, 0, 1},
        PressCase{"covered by a later panel",
                  [](UiPresses& t) {
                      // Added after the panel under the same canvas, so it lies on top. It has no
                      // button, but an image alone is enough to stop the press.
                      Widgets::AddImage(t.canvas->gameObject(), "popup", Vec4(1.f))
                          ->gameObject()
                          .GetComponent<RectTransform>()
                          ->Stretch();
                  },
                  kOnButton, kOnButton, 0, 0},
        PressCase{"covered by a higher canvas",
                  [](UiPresses& t) {
                      // Sort order 5 puts this canvas above the fixture's, which uses the default
                      // 0.
                      Canvas* top = t.NewCanvas(5);
                      Widgets::AddImage(top->gameObject(), "veil", Vec4(0.f, 0.f, 0.f, 0.5f))
                          ->gameObject()
                          .GetComponent<RectTransform>()
                          ->Stretch();
                  },
                  kOnButton, kOnButton, 0, 0},
        PressCase{"under a faint overlay that lets presses through while faint",
                  [](UiPresses& t) {
                      Canvas* top = t.NewCanvas(5);
                      Image* veil = Widgets::AddImage(top->gameObject(), "veil", Vec4(0.f, 0.f, 0.f, 0.2f));
                      // The veil's alpha of 0.2 is below this limit, so the press passes through
                      // to the button. Without a limit of its own, the half-transparent veil of
                      // the case before stops it.
                      veil->minHitAlpha = 0.5f;
                      veil->gameObject().GetComponent<RectTransform>()->Stretch();
                  },
                  kOnButton, kOnButton, 1, 0},
        PressCase{"on a label that takes presses",
                  [](UiPresses& t) {
                      // Child 0 is the button's label. The label now takes the hit itself, and the
                      // click must still go to the button that holds it.
                      t.button->transform().GetChild(0)->gameObject().GetComponent<Text>()->raycastTarget =
                          true;
                  },
                  kOnButton, kOnButton, 1, 0}),
    CaseName);

TEST_F(UiPresses, AHeldButtonLooksPressedOnlyWhileThePointerIsOverIt) {
    // Press, MoveTo and Release are each followed by a frame, so that the UI has handled one
    // before the next is sent.
    input.Press(kOnButton);
    Step();
    EXPECT_EQ(input.pressTarget(), PressTarget::Ui);
    EXPECT_EQ(ui.heldButton(), button);
    EXPECT_TRUE(button->showsPressed());
    EXPECT_EQ(button->Tint(true), button->pressedTint);

    input.MoveTo(kOffButton);
    Step();
    // Being held and looking pressed are separate: leaving the button ends the look but keeps the
    // hold, which is what lets a return click.
    EXPECT_TRUE(button->isHeld());
    EXPECT_FALSE(button->showsPressed());
    EXPECT_EQ(world->downs, 0);  // the press stays the UI's wherever the pointer goes

    // Back over it: the release there still clicks.
    input.MoveTo(kOnButton);
    Step();
    EXPECT_TRUE(button->showsPressed());
    input.Release();
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isHeld());
}

TEST_F(UiPresses, AButtonHiddenWhileHeldDoesNotClick) {
    input.Press(kOnButton);
    Step();
    button->gameObject().SetActive(false);
    // This frame lets the UI see the held button hidden and drop the hold. The button is shown
    // again before the release, so the release lands on a visible button and only the lost hold
    // can prevent the click.
    Step();
    button->gameObject().SetActive(true);
    input.Release();
    Step(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.heldButton(), nullptr);
}

TEST_F(UiPresses, AClickMayTearDownItsOwnScreen) {
    // The handler destroys the canvas that holds the very button being clicked, so the UI must get
    // through the rest of the click without it. After this tap the fixture's canvas, panel and
    // button pointers must not be used.
    button->onClick = [this] {
        ++clicks;
        scene.Destroy(&canvas->gameObject());
    };
    Tap(kOnButton);
    EXPECT_EQ(clicks, 1);
    // The canvas is gone: the next press belongs to the world.
    Tap(kOnButton);
    // Exactly one: the first tap went to the button and only the second reached the piece.
    EXPECT_EQ(world->downs, 1);
}

}  // namespace
}  // namespace pf::ui::test
