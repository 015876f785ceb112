#pragma once
// Builds the game scene's screens and popups on one stack, with their widgets linked to
// ScreenManager, UIManager and the economy's counters, and the matchmaking screen. The
// screens lay out and take presses without a window as well.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/ScreensContent.h"

namespace pf {

class GameObject;
class GridManager;
class MatchHud;
class MatchMakingManager;
class MatchingScreenManager;
class Scene;
class ScoreManager;
class ScreenManager;
class ScreenStack;
class UIManager;
class pointsManager;

struct Screens {
    ScreenStack* stack = nullptr;
    ScreenManager* screens = nullptr;
    UIManager* ui = nullptr;
    MatchHud* hud = nullptr;
    MatchMakingManager* matchmaking = nullptr;
    MatchingScreenManager* matching = nullptr;
};

// The three round-marker strips hold this many markers: the most rounds any level needs.
int MarkerCount();

Screens BuildScreens(Scene& scene, const ScreensContent& content, GridManager* grid, ScoreManager* score,
                     pointsManager* points);

// Parts, one file each; `Screens` holds what is already built.
namespace build {
void Home(Screens& s, const ScreensContent& c);
void Gameplay(Screens& s, const ScreensContent& c);
void LevelEnd(Screens& s, const ScreensContent& c);
void Popups(Screens& s, const ScreensContent& c);
void Rewards(Screens& s, const ScreensContent& c);
void MatchMaking(Screens& s, const ScreensContent& c);
// Also puts the shop's button and the home's extra-coin offer on the home screen.
void Shop(Screens& s, const ScreensContent& c);
// A strip of `count` markers (frames with their fills) centred at `at` in `parent`.
void MarkerStrip(GameObject& parent, Vec2 at, float width, std::vector<Ref<GameObject>>& frames,
                 std::vector<Ref<GameObject>>& fills);
// A portrait drawn from shapes, with a "Name" label under it.
GameObject& Portrait(GameObject& parent, const std::string& name, const PortraitLook& look, Vec2 size);
}  // namespace build

}  // namespace pf
