// Index: [SECTION] Pointer (hit tests, holding and clicking), [SECTION] Drawing.

#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPainter.h"

namespace pf::ui {

// Lets callbacks held by the input and the renderer outlive the system safely.
struct UiSystem::Link {
    // Set to null by the system's destructor. Callbacks hold the link weakly and test both the
    // link and this pointer before they call in.
    UiSystem* owner = nullptr;
};

// Drawing state for one renderer, owned jointly by the two overlay callbacks, so it lives as long
// as either of them is kept.
struct UiSystem::OverlayHost {
    Renderer* renderer = nullptr;
    std::unique_ptr<UiPainter> painter;
    bool failed = false;
    UiDrawList list;
    bool listBuilt = false;  // by the cover test, earlier in the same frame
};

UiSystem::UiSystem(Scene& scene) : scene_(scene), link_(std::make_shared<Link>()) {
    link_->owner = this;
    // If the scene has no input yet, EarlyUpdate connects it once it appears.
    if (PointerInput* input = scene.GetSystem<PointerInput>()) ConnectInput(*input);
}

UiSystem::~UiSystem() {
    link_->owner = nullptr;
}

UiSystem& UiSystem::Of(Scene& scene) {
    if (UiSystem* ui = scene.GetSystem<UiSystem>()) return *ui;
    return scene.AddSystem<UiSystem>(scene);
}

Vec2 UiSystem::ScreenSize() {
    return {float(Screen::width), float(Screen::height)};
}

UiRect UiSystem::SafeAreaPixels(Vec2 screen) const {
    UiRect whole{Vec2(0.f), screen};
    if (!safeArea) return whole;
    // On a 1000 by 2000 screen an area from y 100 to 2100 is cut to 100..2000. One left without
    // width or height falls back to the whole screen, so layouts never get an empty area.
    UiRect r{glm::clamp(safeArea->min, whole.min, whole.max),
             glm::clamp(safeArea->max, whole.min, whole.max)};
    return r.width() > 0 && r.height() > 0 ? r : whole;
}

void UiSystem::Register(Canvas* canvas) {
    for (const Ref<Canvas>& c : canvases_)
        if (c == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    // Also clears out references whose canvas is already gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == canvas; });
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled() && !c->gameObject().destroyQueued())
            out.push_back(c);
    // Stable, so canvases of equal sortOrder keep the order they were registered in. Drawing walks
    // the result forwards and Pick walks it backwards, which puts the topmost canvas first for
    // presses.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::Nodes(const Canvas& canvas, Vec2 screen, bool visual, std::vector<UiNode>& out) const {
    out.clear();
    canvas.BuildNodes({screen, SafeAreaPixels(screen), visual}, out);
}

// [SECTION] Pointer -------------------------------------------------------------------

void UiSystem::ConnectInput(PointerInput& input) {
    hookedInput_ = &input;
    // The callback holds no strong reference, so input that outlives the system just reports the
    // press as not taken.
    std::weak_ptr<Link> weak = link_;
    input.uiHitTest = [weak](Vec2 screen) {
        std::shared_ptr<Link> link = weak.lock();
        return link && link->owner && link->owner->OnPress(screen);
    };
}

// Finds the topmost widget that takes a press at this point, then the button responsible for it.
// The two answers are separate: `taken` can be true with a null result, as for a panel with no
// button above it, and the press is then swallowed without holding anything.
Button* UiSystem::Pick(Vec2 screen, bool* taken) const {
    *taken = false;
    std::vector<Canvas*> canvases = SortedCanvases();
    // The buffer is shared with ScreenRectOf and BuildDrawList, and Nodes clears it, so nodes must
    // not be kept past the next such call.
    std::vector<UiNode>& nodes = scratch_;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Nodes(**it, ScreenSize(), false, nodes);
        // Nodes are in draw order, so going backwards meets the one drawn last, on top, first.
        for (int i = int(nodes.size()) - 1; i >= 0; --i) {
            const UiNode& n = nodes[size_t(i)];
            if (!n.blocksRaycasts || !n.screen.Contains(screen)) continue;
            bool takes = false;
            for (const auto& c : n.object->components()) {
                if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->TakesPress(n))
                    takes = true;
                if (const auto* b = dynamic_cast<const Button*>(c.get()); b && b->enabled()) takes = true;
                if (takes) break;
            }
            if (!takes) continue;
            *taken = true;
            // The nearest button decides; a disabled one does not hand the press on.
            for (int k = i; k >= 0; k = nodes[size_t(k)].parent) {
                const UiNode& owner = nodes[size_t(k)];
                Button* b = owner.object->GetComponent<Button>();
                // A button component that is not enabled is passed over and the walk goes on to
                // its parents. One that is enabled but not interactable ends the walk with null.
                if (!b || !b->enabled()) continue;
                return b->interactable && owner.interactable ? b : nullptr;
            }
            return nullptr;
        }
    }
    return nullptr;
}

Button* UiSystem::heldButton() const {
    return held_.Get();
}

bool UiSystem::TakesPressAt(Vec2 screen) const {
    bool taken = false;
    Pick(screen, &taken);
    return taken;
}

Button* UiSystem::ButtonAt(Vec2 screen) const {
    bool taken = false;
    return Pick(screen, &taken);
}

bool UiSystem::OnPress(Vec2 screen) {
    // A button still held from an earlier press is let go without a click.
    if (Button* old = held_.Get()) old->held_ = old->pointerOver_ = false;
    held_.Reset();
    bool taken = false;
    Button* b = Pick(screen, &taken);
    if (b) {
        b->held_ = b->pointerOver_ = true;
        held_ = b;
    }
    return taken;
}

// Connects input and renderer when they appear or change, then follows the held button until
// release. A click needs the press to end with the pointer over the same button; sliding off
// merely clears pointerOver_, and sliding back sets it again.
void UiSystem::EarlyUpdate(Scene& scene) {
    PointerInput* input = scene.GetSystem<PointerInput>();
    if (input && input != hookedInput_) ConnectInput(*input);
    if (Renderer* r = scene.GetSystem<Renderer>(); r && r != renderer_) AttachRenderer(*r);

    Button* b = held_.Get();
    if (!b || !b->held_) {  // gone, or hidden meanwhile (which lets go of it)
        held_.Reset();
        return;
    }
    const bool stillHeld = input && input->isPressed() && input->pressTarget() == PressTarget::Ui;
    // Goes through the full hit test, so a button now covered by another widget, or no longer
    // interactable, does not count as under the pointer. Without input this is false and the
    // button is released unclicked.
    const bool over = input && ButtonAt(input->pointerPosition()) == b;
    if (stillHeld) {
        b->pointerOver_ = over;
        return;
    }
    // All held state is cleared before Click, because nothing here may be touched after it.
    b->held_ = b->pointerOver_ = false;
    held_.Reset();
    if (over) b->Click();  // last: the click may tear the scene down
}

std::optional<UiRect> UiSystem::ScreenRectOf(const GameObject& widget) const {
    if (!widget.activeInHierarchy()) return std::nullopt;
    for (Canvas* c : SortedCanvases()) {
        // Skips the layout of canvases that cannot contain the widget.
        if (&c->gameObject() != &widget && !widget.transform().IsChildOf(c->transform())) continue;
        std::vector<UiNode>& nodes = scratch_;
        Nodes(*c, ScreenSize(), false, nodes);
        for (const UiNode& n : nodes)
            if (n.object == &widget) return n.screen;
        // A canvas has no node of its own in this case, so its object stands for the whole screen.
        if (&c->gameObject() == &widget) return UiRect{Vec2(0.f), ScreenSize()};
    }
    return std::nullopt;
}

// [SECTION] Drawing -------------------------------------------------------------------

void UiSystem::BuildDrawList(UiDrawList& list, Vec2 screen) const {
    std::vector<UiNode>& nodes = scratch_;
    // Lowest sortOrder first, so later canvases are painted over earlier ones.
    for (Canvas* c : SortedCanvases()) {
        Nodes(*c, screen, true, nodes);
        for (const UiNode& n : nodes) {
            if (n.alpha <= 0) continue;
            for (const auto& comp : n.object->components())
                if (const auto* g = dynamic_cast<const Graphic*>(comp.get()); g && g->enabled())
                    g->Build(list, n);
        }
    }
}

const Font* UiSystem::font() const {
    // The renderer's font comes first, so measuring uses the font that is drawn. Without a
    // renderer the default one is loaded on first use; a failure is remembered, and callers then
    // get null.
    if (Renderer* r = scene_.GetSystem<Renderer>()) return &r->font();
    if (!font_ && !fontFailed_) {
        try {
            font_ = Font::Load(Font::kDefaultPath);
        } catch (const std::exception& e) {
            fontFailed_ = true;
            Log::Error(Str("ui: ", e.what()));
        }
    }
    return font_.get();
}

void UiSystem::AttachRenderer(Renderer& renderer) {
    if (renderer_ == &renderer) return;
    // Remembered so that EarlyUpdate does not add the overlay again on each frame.
    renderer_ = &renderer;
    auto host = std::make_shared<OverlayHost>();
    host->renderer = &renderer;
    std::weak_ptr<Link> weak = link_;
    renderer.AddOverlay(
        [weak, host](int width, int height) {
            std::shared_ptr<Link> link = weak.lock();
            if (link && link->owner) link->owner->Paint(*host, width, height);
        },
        [weak, host](int width, int height) {
            std::shared_ptr<Link> link = weak.lock();
            if (!link || !link->owner) return false;
            // Tells Paint that the list is ready, so the widgets are built once per frame even
            // though both callbacks need them.
            host->listBuilt = true;
            return link->owner->BuildInto(*host, width, height);
        });
}

bool UiSystem::BuildInto(OverlayHost& host, int width, int height) {
    // The list is kept in the host and just emptied, so its vertex storage can be reused from
    // frame to frame.
    host.list.Clear();
    host.list.font = &host.renderer->font();
    BuildDrawList(host.list, {float(width), float(height)});
    // What an opaque full-screen shape hides is not painted either.
    return host.list.DropHidden({Vec2(0.f), Vec2(float(width), float(height))});
}

void UiSystem::Paint(OverlayHost& host, int width, int height) {
    Renderer& r = *host.renderer;
    // The painter is created on the first paint and tried just once; after a failure the interface
    // stays undrawn without logging every frame.
    if (!host.painter && !host.failed) {
        try {
            host.painter = std::make_unique<UiPainter>(r.window().gles(), r.window().contextToken());
        } catch (const std::exception& e) {
            host.failed = true;
            Log::Error(Str("ui: cannot draw the interface: ", e.what()));
        }
    }
    // The renderer asks whether the UI covers the scene just before drawing it; nothing
    // the list depends on changes in between.
    if (!host.listBuilt) BuildInto(host, width, height);
    // Reset before the painter check, so a list from this frame is not taken for the next one's
    // even when nothing can be drawn.
    host.listBuilt = false;
    if (!host.painter) return;
    host.painter->Draw(host.list, width, height, r.fontTexture());
}

}  // namespace pf::ui
