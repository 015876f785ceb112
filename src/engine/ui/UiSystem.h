#pragma once
// The scene's UI: every active Canvas, the pointer's way into them and their drawing.
//
// Presses: installs PointerInput::uiHitTest, so a press on a widget that takes it
// (a raycast-target graphic or a button, under canvas groups that block raycasts) is
// the UI's and the world gets nothing. A press on an interactable button holds it;
// the release clicks it when the pointer is still over that button (nothing on top
// of it), otherwise nothing happens. Releases are handled in EarlyUpdate, so add the
// system after PointerInput to click in the release's own frame (UiSystem::Of does
// when the input is already there).
//
// Drawing: one renderer overlay draws every canvas in sortOrder, once a Renderer is
// in the scene. Without one (headless, tests) layout and hit tests work the same.
//
// The system holds no widget pointers across frames; it may be destroyed before or
// after the input and the renderer.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNode.h"

namespace pf {
class Font;
class Renderer;
class PointerInput;
}  // namespace pf

namespace pf::ui {

class Button;
class Canvas;

class UiSystem : public SceneSystem {
  public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The scene's UI system, added on first use. Add it while building the scene, not
    // from inside another system's EarlyUpdate.
    static UiSystem& Of(Scene& scene);

    // Where top-level widgets anchor, in play-area pixels; none: the whole play area
    // (a notch or a rounded corner would inset it).
    std::optional<UiRect> safeArea;
    UiRect SafeAreaPixels(Vec2 screenSize) const;
    // The play area as the UI sees it: pf::Screen's size.
    static Vec2 ScreenSize();

    void EarlyUpdate(Scene& scene) override;

    // [Hit tests] in play-area pixels, origin bottom-left.
    // True when a widget here takes a press from the world.
    bool TakesPressAt(Vec2 screen) const;
    // The button a press here would hold: the nearest button at or above the topmost
    // widget that takes the press, if it is interactable.
    Button* ButtonAt(Vec2 screen) const;
    // The button held by the current press, if any.
    Button* heldButton() const;
    // Where a widget is on the screen now (resting layout); none when it is not shown
    // under an active canvas.
    std::optional<UiRect> ScreenRectOf(const GameObject& widget) const;

    // [Drawing] Every canvas's geometry in draw order for a play area of this size.
    void BuildDrawList(UiDrawList& list, Vec2 screenSize) const;
    // Adds the overlay that draws the UI (once); EarlyUpdate does it by itself when a
    // Renderer appears in the scene.
    void AttachRenderer(Renderer& renderer);
    // The UI font: the renderer's, or loaded once on first need. Null (and logged
    // once) when it cannot be loaded.
    const Font* font() const;

    // Canvases register themselves while active.
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

  private:
    struct Link;
    struct OverlayHost;
    std::vector<Canvas*> SortedCanvases() const;
    void Nodes(const Canvas& canvas, Vec2 screen, bool visual, std::vector<UiNode>& out) const;
    // What a press here lands on: whether a widget takes it, and the button it holds.
    Button* Pick(Vec2 screen, bool* taken) const;
    bool OnPress(Vec2 screen);
    void ConnectInput(PointerInput& input);
    // True when the list covers the whole play area opaquely.
    bool BuildInto(OverlayHost& host, int width, int height);
    void Paint(OverlayHost& host, int width, int height);

    Scene& scene_;
    std::shared_ptr<Link> link_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<Button> held_;
    PointerInput* hookedInput_ = nullptr;  // compared only, never used after it is gone
    Renderer* renderer_ = nullptr;         // likewise
    mutable std::shared_ptr<const Font> font_;
    mutable bool fontFailed_ = false;
    mutable std::vector<UiNode> scratch_;
};

}  // namespace pf::ui
