#pragma once
// Presses the screens' buttons as a player would, through the input layer: a tap at the
// centre of the button's rectangle once it is on screen, uncovered and live, after a
// moment's look. It answers every popup and level-end screen: next round, continue, ok
// or no thanks, collect, later, try again; and it presses play once allowed to. Offered
// a video it takes it as a player who likes rewards does (each offer once per scene):
// the double, the extra pawn, the extra fill and the collect, and the level skip on
// even levels; a video's panel it watches to the end and then closes.

#include <string>
#include <unordered_map>
#include <vector>

#include "app/HomeScene.h"
#include "engine/core/Ref.h"

namespace pf {

namespace ui {
class Button;
}

class ScreenBot {
  public:
    explicit ScreenBot(HomeScene& scene);

    // How long it looks at a button before it presses it (game seconds).
    double lookSeconds = 0.2;
    // Takes the video offers (the run chose an ad network); otherwise it answers them no.
    bool takeOffers = false;

    // Before each frame. `mayPlay`: the home's own bot is done with the board.
    void BeforeFrame(bool mayPlay);
    int presses() const { return presses_; }
    // The button it would press now, if any (for tests and tools).
    ui::Button* Choice(bool mayPlay) const;

    // A live, uncovered button by name, or null.
    ui::Button* Pressable(const std::string& name) const;
    ui::Button* Find(const std::string& name) const;
    // Every button's name, in a fixed order.
    std::vector<std::string> Names() const;

  private:
    ui::Button* Offer(const std::string& name) const;
    ui::Button* PanelClose() const;

    HomeScene& h_;
    std::vector<Ref<ui::Button>> offersTaken_;
    double panelSince_ = -1;  // real time the panel's close button came
    std::unordered_map<std::string, Ref<ui::Button>> buttons_;
    Ref<ui::Button> seen_;
    double lookSince_ = -1;  // game time the chosen button came on screen
    Ref<ui::Button> pressed_;
    int sincePress_ = 0;
    int presses_ = 0;
};

}  // namespace pf
