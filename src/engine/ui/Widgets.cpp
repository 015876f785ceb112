/*
 * Builds widgets by layering helpers: AddWidget makes a child object with a RectTransform,
 * AddImage and AddText put a graphic on it, and AddButton combines an image with a text child.
 * Layout is the one place that adds a RectTransform. A button is styled face first, then label,
 * and its Button component goes on the face's object last. No state is kept between calls.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pf::ui {

Canvas* Widgets::CreateCanvas(Scene& scene, const std::string& name, int sortOrder) {
    GameObject* g = scene.Create(name);
    auto* c = g->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
}

// Asks before adding, so a widget that already has a RectTransform keeps it with its settings.
RectTransform& Widgets::Layout(GameObject& widget) {
    if (auto* rt = widget.GetComponent<RectTransform>()) return *rt;
    return *widget.AddComponent<RectTransform>();
}

RectTransform* Widgets::AddWidget(GameObject& parent, const std::string& name) {
    GameObject* g = parent.scene().Create(name, &parent.transform());
    return &Layout(*g);
}

Image* Widgets::AddImage(GameObject& parent, const std::string& name, Vec4 color, float cornerRadius) {
    RectTransform* rt = AddWidget(parent, name);
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

Text* Widgets::AddText(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                       Vec4 color) {
    RectTransform* rt = AddWidget(parent, name);
    rt->Stretch();
    auto* t = rt->gameObject().AddComponent<Text>(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* Widgets::AddButton(GameObject& parent, const std::string& name, const std::string& label,
                           std::function<void()> onClick, Vec4 color) {
    Image* face = AddImage(parent, name, color, 40);
    face->gameObject().GetComponent<RectTransform>()->sizeDelta = {420, 140};
    // Lighter at the top, a thin pale rim and a soft shadow: a pressable, raised look.
    face->color = glm::mix(color, Vec4(1.f), 0.18f);
    // Mixing with opaque white also raises the alpha (0.5 would become 0.59), so the caller's
    // alpha is put back.
    face->color.w = color.w;
    face->gradientBottom = Vec4(Vec3(color) * 0.82f, color.w);
    face->borderWidth = 5;
    face->borderColor = Vec4(1.f, 1.f, 1.f, 0.55f);
    face->shadowColor = Vec4(0.f, 0.f, 0.08f, 0.35f);
    face->shadowOffset = {0.f, -10.f};
    face->shadowBlur = 16;
    Text* text = AddText(face->gameObject(), name + " label", label, 60);
    text->outlineWidth = 0.08f;
    text->outlineColor = Vec4(Vec3(color) * 0.45f, 1.f);
    text->bestFit = true;
    // Replaces the plain Stretch that AddText applied, so the label keeps a margin inside the
    // face.
    text->gameObject().GetComponent<RectTransform>()->Stretch(24, 12, 24, 12);
    auto* b = face->gameObject().AddComponent<Button>();
    b->onClick = std::move(onClick);
    return b;
}

}  // namespace pf::ui
