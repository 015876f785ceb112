#pragma once
// Shorthands for building widget trees in code. Each returns the new widget's main
// component; its object is `->gameObject()`, its layout `RectTransform`. New widgets
// sit at the parent's centre, 100 units square, except labels, which fill their
// parent.

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace pf {
class GameObject;
class Scene;
}  // namespace pf

namespace pf::ui {

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;

class Widgets {
  public:
    static Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortOrder = 0);
    static RectTransform* AddWidget(GameObject& parent, const std::string& name);
    static Image* AddImage(GameObject& parent, const std::string& name, Vec4 color, float cornerRadius = 0);
    static Text* AddText(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                         Vec4 color = Vec4(1.f));
    // A rounded, shadowed button with a bold centred label (child 0, a Text).
    static Button* AddButton(GameObject& parent, const std::string& name, const std::string& label,
                             std::function<void()> onClick, Vec4 color = Vec4(0.27f, 0.68f, 0.98f, 1.f));
    static RectTransform& Layout(GameObject& widget);  // its RectTransform, added if missing
};

}  // namespace pf::ui
