// The matchmaking screen: the player at the bottom with a rank badge, the portrait column
// in the middle window, the opponent's name and badge above it, and the versus sign.
// Portraits are drawn from shapes in the authored skin, hair and shirt colours.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "ui/Icons.h"
#include "ui/MatchMakingManager.h"
#include "ui/MatchingScreenManager.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/ScreensBuilder.h"
#include "ui/UiKit.h"

namespace pf::build {

using ui::Widgets;

// Builds one portrait as a root widget with a framed picture and an empty name label under it.
// Only the root's size is set here, so a portrait that needs a spot of its own is placed by the
// caller, as the player's is. The pieces are sized from the size argument when they are built and
// do not follow a later resize, while the frame is stretched to the root and does.
GameObject& Portrait(GameObject& parent, const std::string& name, const PortraitLook& look, Vec2 size) {
    ui::RectTransform* root = Widgets::AddWidget(parent, name);
    root->sizeDelta = size;
    GameObject& g = root->gameObject();
    ui::Image* frame = kit::Panel(g, "Frame", {0.96f, 0.97f, 1, 1}, 40);
    // The inset of 70 at the bottom keeps a strip free for the name label, which is 64 high. The
    // height h below leaves out the same 70, so the two numbers must change together.
    frame->gameObject().GetComponent<ui::RectTransform>()->Stretch(0, 70, 0, 0);
    frame->gradientBottom = Vec4(0.78f, 0.84f, 0.95f, 1);
    frame->borderWidth = 8;
    frame->borderColor = {1, 1, 1, 1};
    GameObject& f = frame->gameObject();
    const float w = size.x, h = size.y - 70;
    // Adds one piece to the frame, measured from the frame's bottom centre. The lower end of its
    // gradient is the same colour at 85 percent. Pieces take no raycasts, so they do not catch
    // presses.
    auto shape = [&](const char* n, Vec4 color, Vec2 at, Vec2 sz, float radius) {
        ui::Image* i = Widgets::AddImage(f, n, color, radius);
        kit::Place(i->gameObject(), ui::kBottomCenter, at, sz);
        i->gradientBottom = Vec4(Vec3(color) * 0.85f, 1);
        i->raycastTarget = false;
        return i;
    };
    // Positions and sizes are fractions of w and h, so the figure keeps its layout at other sizes.
    // For a 320 by 420 portrait h is 350: the shirt reaches up to 115, the neck runs from 91 to
    // 133 and the face starts at 119, so the overlaps leave no gap.
    shape("Shirt", look.shirt, {0, 10}, {w * 0.74f, h * 0.3f}, w * 0.16f);
    shape("Neck", look.skin, {0, h * 0.26f}, {w * 0.16f, h * 0.12f}, w * 0.04f);
    // The order decides what covers what: the hair goes in before the face, which leaves a rim of
    // it showing, and the fringe goes in after the face to lie over the forehead. The corner
    // radius is half the width, which rounds the ends fully.
    shape("Hair", look.hair, {0, h * 0.36f}, {w * 0.5f, h * 0.5f}, w * 0.25f);
    shape("Face", look.skin, {0, h * 0.34f}, {w * 0.42f, h * 0.44f}, w * 0.21f);
    shape("Fringe", look.hair, {0, h * 0.66f}, {w * 0.44f, h * 0.14f}, w * 0.07f);
    shape("EyeL", kit::kInk, {-w * 0.08f, h * 0.52f}, {w * 0.05f, w * 0.05f}, w * 0.025f);
    shape("EyeR", kit::kInk, {w * 0.08f, h * 0.52f}, {w * 0.05f, w * 0.05f}, w * 0.025f);
    // MatchMaking finds this label by its object name "Name", so the two must stay the same. The
    // box is 80 wider than the portrait to leave room for longer names.
    ui::Text* label = kit::Label(g, "Name", "", 52);
    kit::Place(label->gameObject(), ui::kBottomCenter, {0, 0}, {w + 80, 64});
    return g;
}

// Builds the screen and hands its parts to the two managers through their fields. The stack in s
// must already exist. The content needs at least one portrait, because the number of portraits is
// used as a divisor and the first one is the player's.
void MatchMaking(Screens& s, const ScreensContent& content) {
    GameObject& screen = s.stack->AddScreen(ScreenManager::kMatchMaking, false);
    ui::Image* bg = Widgets::AddImage(screen, "Background", {0.16f, 0.2f, 0.45f, 1});
    // Negative insets push the background 600 units past each edge of the screen's root, so it
    // still covers a view that is larger than the root.
    bg->gameObject().GetComponent<ui::RectTransform>()->Stretch(-600, -600, -600, -600);
    bg->gradientBottom = Vec4(0.06f, 0.08f, 0.22f, 1);

    // The managers live on the stack, which is always active: the screen itself is hidden until used.
    auto* mm = s.stack->gameObject().AddComponent<MatchMakingManager>();
    auto* matching = s.stack->gameObject().AddComponent<MatchingScreenManager>();
    s.matchmaking = mm;
    s.matching = matching;
    const MatchmakingTimings& t = content.matchmaking;
    // The authored timings are split here: four go to the matchmaking manager, five and the dummy
    // name go to the matching manager.
    mm->ScaleSpeed = t.ScaleSpeed;
    mm->mintime = t.mintime;
    mm->maxtime = t.maxtime;
    mm->AIToGamePlayTime = t.AIToGamePlayTime;
    matching->matchingSpeedlerp = t.matchingSpeedlerp;
    matching->StartMatchDelay = t.StartMatchDelay;
    matching->FirstRoundSpeed = t.FirstRoundSpeed;
    matching->OtherRoundSpeed = t.OtherRoundSpeed;
    matching->matchingDelay = t.matchingDelay;
    matching->dummyNameString = content.dummyNameString;

    ui::Text* title = kit::Label(screen, "Title", "FINDING OPPONENT", 76, kit::kGold);
    kit::Place(title->gameObject(), ui::kTopCenter, {0, -70}, {900, 110});

    // The opponent: the search line, then the name; the badge beside the window.
    ui::Text* searching = kit::Label(screen, "Player2TextNew", "Searching...", 60);
    kit::Place(searching->gameObject(), ui::kTopCenter, {0, -190}, {800, 90});
    mm->Player2TextNew = searching;
    // Shares its place and size with the search line, so it starts inactive to keep the two from
    // being drawn over each other. The manager gets both the text and its object, one to write the
    // name and the other to switch it on.
    ui::Text* found = kit::Label(screen, "Player2TextOld", "", 70);
    kit::Place(found->gameObject(), ui::kTopCenter, {0, -190}, {800, 90});
    found->gameObject().SetActive(false);
    mm->Player2TextOld = found;
    mm->player2nameobj = &found->gameObject();
    // Just a placed holder with nothing drawn in it here; the manager receives the object.
    ui::RectTransform* aiBadge = Widgets::AddWidget(screen, "AIRankImage");
    kit::Place(aiBadge->gameObject(), ui::kTopRight, {-40, -280}, {170, 200});
    mm->AIRankImage = &aiBadge->gameObject();
    ui::Text* aiFlag = kit::Icon(screen, "Player2Flag", icons::kFlag, 80, kit::kRed);
    kit::Place(aiFlag->gameObject(), ui::kTopLeft, {60, -300}, {110, 110});
    mm->player2Flagobj = &aiFlag->gameObject();

    // The window the column scrolls through.
    ui::Image* window = kit::Panel(screen, "Window", {0.05f, 0.07f, 0.18f, 0.8f}, 60);
    kit::Place(window->gameObject(), ui::kMiddleCenter, {0, 160}, {520, 720});
    window->borderWidth = 8;
    window->borderColor = kit::kGold;
    ui::RectTransform* column = Widgets::AddWidget(window->gameObject(), "Column");
    kit::Place(column->gameObject(), ui::kMiddleCenter, {0, 0}, {360, 440});
    const size_t looks = content.portraits.size();
    for (int i = 0; i < 3; ++i) {
        // The looks repeat when fewer than three are authored: with two, the portraits show looks
        // 0, 1 and 0. The list keeps the order in which they are built.
        GameObject& p = Portrait(column->gameObject(), "Portrait" + std::to_string(i),
                                 content.portraits[size_t(i) % looks], {320, 420});
        matching->imagesforMatching.push_back(p.GetComponent<ui::RectTransform>());
    }
    // The upper bound passed is the number of looks, so this relies on Range leaving that value
    // out: five looks must give 0 to 4. The pick may repeat a look already in the column.
    GameObject& chosen = Portrait(column->gameObject(), "Chosen",
                                  content.portraits[size_t(Random::Range(0, int(looks)))], {320, 420});
    matching->mainOpponentImage = chosen.GetComponent<ui::RectTransform>();
    matching->OtherGroupOpponentImage = nullptr;

    ui::Text* vs = kit::Label(screen, "VS", "VS", 150, kit::kGold, {0.5f, 0.2f, 0.02f, 1});
    // The window's lower edge is at 160 - 360 = -200 from the middle and this sign's upper edge at
    // -300 + 90 = -210, so they stay 10 apart.
    kit::Place(vs->gameObject(), ui::kMiddleCenter, {0, -300}, {300, 180});
    mm->VSImage = &vs->gameObject();

    // The player.
    GameObject& me = Portrait(screen, "Player", content.portraits[0], {260, 340});
    // Repeats the size given to Portrait, since the pieces inside were already computed from it.
    kit::Place(me, ui::kBottomCenter, {-150, 150}, {260, 340});
    mm->player1obj = &me;
    ui::Text* myName = nullptr;
    // The true argument takes in inactive objects, which matters because the screen is hidden
    // while it is built. The name test picks the label should the portrait ever hold more than one
    // text.
    for (ui::Text* txt : me.GetComponentsInChildren<ui::Text>(true))
        if (txt->gameObject().name == "Name") myName = txt;
    if (myName) {
        myName->text = "You";
        mm->Player1Text = myName;
        mm->player1nameobj = &myName->gameObject();
    }
    ui::RectTransform* myBadge = Widgets::AddWidget(screen, "PlayerRankImage");
    kit::Place(myBadge->gameObject(), ui::kBottomCenter, {150, 200}, {200, 240});
    mm->PlayerRankImage = &myBadge->gameObject();
    ui::Text* myFlag = kit::Icon(screen, "Player1Flag", icons::kFlag, 80, kit::kGreen);
    kit::Place(myFlag->gameObject(), ui::kBottomCenter, {-330, 380}, {110, 110});
    mm->player1FlagObj = &myFlag->gameObject();
    // This label is neither placed nor visible. It gives the manager's Player2Text a target, while
    // the name on the screen is the Player2TextOld label above.
    ui::Text* opponentName = kit::Label(screen, "Player2Text", "", 10);
    opponentName->gameObject().SetActive(false);
    mm->Player2Text = opponentName;
}

}  // namespace pf::build
