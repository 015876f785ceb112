#pragma once
// The screens' look in one place: the palette, labels with the game's outline, icon
// labels, raised buttons whose presses are reported on the trace (`press`, `button`),
// panels, and the two icons the icon font lacks (the coin and the sword), drawn from
// rounded shapes.

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace pf {

class GameObject;

namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui

namespace kit {

inline constexpr Vec4 kWhite{1, 1, 1, 1};
inline constexpr Vec4 kInk{0.05f, 0.08f, 0.2f, 1};
inline constexpr Vec4 kGold{1.f, 0.8f, 0.2f, 1};
inline constexpr Vec4 kGoldDeep{0.86f, 0.55f, 0.08f, 1};
inline constexpr Vec4 kPanel{0.1f, 0.16f, 0.32f, 0.82f};
inline constexpr Vec4 kCard{0.97f, 0.96f, 1.f, 1};
inline constexpr Vec4 kBlue{0.24f, 0.62f, 0.98f, 1};
inline constexpr Vec4 kGreen{0.24f, 0.78f, 0.42f, 1};
inline constexpr Vec4 kOrange{1.f, 0.58f, 0.16f, 1};
inline constexpr Vec4 kRed{0.93f, 0.3f, 0.3f, 1};
inline constexpr Vec4 kPurple{0.62f, 0.4f, 0.95f, 1};
inline constexpr Vec4 kGrey{0.5f, 0.55f, 0.64f, 1};
inline constexpr Vec4 kMarkerFrame{0.12f, 0.18f, 0.36f, 0.9f};
inline constexpr Vec4 kMarkerFill{1.f, 0.82f, 0.22f, 1};

// Wraps `onClick` so the press is reported as `press` with the button's name first.
std::function<void()> Reported(const std::string& button, std::function<void()> onClick);

ui::RectTransform& Place(GameObject& widget, Vec2 anchor, Vec2 position, Vec2 size);
ui::Text* Label(GameObject& parent, const std::string& name, const std::string& text, float size,
                Vec4 color = kWhite, Vec4 outline = kInk);
// A label of one icon glyph (icons.h).
ui::Text* Icon(GameObject& parent, const std::string& name, const char* glyph, float size,
               Vec4 color = kWhite);
// A raised button (Widgets::AddButton) whose clicks are reported; the label is child 0.
ui::Button* Button(GameObject& parent, const std::string& name, const std::string& label, Vec4 color,
                   std::function<void()> onClick);
// A button with an icon on the left of its label.
ui::Button* IconButton(GameObject& parent, const std::string& name, const char* glyph,
                       const std::string& label, Vec4 color, std::function<void()> onClick);
// A round button holding one icon.
ui::Button* RoundButton(GameObject& parent, const std::string& name, const char* glyph, Vec4 color,
                        std::function<void()> onClick);
// A shadowed rounded panel that takes no presses.
ui::Image* Panel(GameObject& parent, const std::string& name, Vec4 color, float radius);
// A popup's card: a light panel with a coloured title ribbon; content goes under `card`.
ui::Image* Card(GameObject& parent, const std::string& title, Vec2 size, Vec4 ribbon);

GameObject* Coin(GameObject& parent, float size);
GameObject* Sword(GameObject& parent, float size);
// A coin and an amount side by side in a row of the given size; returns the amount.
ui::Text* CoinAmount(GameObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize);

}  // namespace kit
}  // namespace pf
