#pragma once
// The screens and popups on one canvas, as a stack: screens (home, gameplay, level end,
// matchmaking) lie side by side in the canvas's order, and popups above them. One popup
// shows at a time: a popup asked for while another shows waits for it to close. A popup
// covers the screen with a dim that takes every press, so nothing beneath it can be
// pressed while it shows.
//
// Opening a screen shows its object, lets its canvas group take presses and plays its
// animator's "ON"; closing stops it taking presses at once, plays "OFF" and hides the
// object `closeDelay` seconds later (the hide animation's time). Each change is reported
// on the trace as `screen` (`name`, `shown`).

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Scene;

namespace ui {
class Animator;
class Canvas;
class CanvasGroup;
}  // namespace ui

class ScreenStack : public Component {
  public:
    static constexpr int kSortOrder = 20;

    struct Entry {
        std::string name;
        Ref<GameObject> root;
        Ref<ui::Animator> animator;
        bool modal = false;
        bool shown = false;
    };

    float closeDelay = 0;  // screenOfTime

    // The stack on a new canvas.
    static ScreenStack* Create(Scene& scene, int sortOrder = kSortOrder);

    // A full-screen root under the canvas, hidden, with a canvas group and a fading
    // animator ("ON", "OFF"); a popup's root holds its dim first. Later screens draw above
    // earlier ones; popups draw above every screen.
    GameObject& AddScreen(const std::string& name, bool modal);

    void Open(const std::string& name);
    void Close(const std::string& name);
    bool IsShown(const std::string& name) const;
    // The popup showing now, or empty.
    std::string TopModal() const;
    bool HasScreen(const std::string& name) const { return Find(name) != nullptr; }
    GameObject* Root(const std::string& name) const;
    const std::vector<Entry>& entries() const { return entries_; }
    // Popups waiting for the one that shows.
    const std::deque<std::string>& waiting() const { return waiting_; }

    Ref<ui::Canvas> canvas;

  private:
    Entry* Find(const std::string& name);
    const Entry* Find(const std::string& name) const;
    void Show(Entry& e);
    void Hide(Entry& e);
    void ShowNextWaiting();

    std::vector<Entry> entries_;
    std::deque<std::string> waiting_;
    int screens_ = 0;  // screens before the first popup in the canvas's order
};

}  // namespace pf
