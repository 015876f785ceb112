#pragma once
// Presses the screens' buttons as a player would, through the input layer: a tap at the
// centre of the button's rectangle once it is on screen, uncovered and live, after a
// moment's look. It answers every popup and level-end screen: next round, continue, ok
// or no thanks, collect, later, try again; and it presses play once allowed to. Offered
// a video it takes it as a player who likes rewards does (each offer once per scene):
// the double, the extra pawn, the extra fill and the collect, and the level skip on
// even levels; a video's panel it watches to the end and then closes; and now and then
// before play it visits the shop: opens a page when it can pay for it, selects an owned
// item, buys a power, closes.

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
    // Whether it visits the shop (on levels ShopVisitDue picks).
    bool visitShop = false;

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

    // Levels whose home screen sees a visit to the shop.
    static bool ShopVisitDue(int level);
    // A visit to the shop is due and not over: it comes before the board's bot spends the coins.
    bool WantsShop() const;

  private:
    ui::Button* Offer(const std::string& name) const;
    ui::Button* PanelClose() const;

    enum class ShopStep { Closed, Tab, Page, Select, Power, Close, Done };
    // The shop visit's next press, moving through its steps; null while it waits or is done.
    ui::Button* ShopChoice();
    bool Visiting() const { return shopStep_ != ShopStep::Closed && shopStep_ != ShopStep::Done; }

    HomeScene& h_;
    std::vector<Ref<ui::Button>> offersTaken_;
    double panelSince_ = -1;  // real time the panel's close button came
    ShopStep shopStep_ = ShopStep::Closed;
    bool pageTried_ = false, selectTried_ = false, powerTried_ = false;
    int shopWaited_ = 0;  // frames the visit has waited for the shop's button
    std::unordered_map<std::string, Ref<ui::Button>> buttons_;
    Ref<ui::Button> seen_;
    double lookSince_ = -1;  // game time the chosen button came on screen
    Ref<ui::Button> pressed_;
    int sincePress_ = 0;
    int presses_ = 0;
};

}  // namespace pf
