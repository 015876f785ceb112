#pragma once
// A label in the UI font (bold, distance-field atlas), sized in reference units and
// placed in its widget's rectangle by the alignments. For reading over the 3D scene
// it can carry an outline and a soft drop shadow. Wrapping breaks lines between
// words to the rectangle's width; best fit shrinks the size (down to minFontSize)
// until the text fits the rectangle.
//
// Labels do not take presses by default, so a caption over the board never steals a
// flick.

#include <string>
#include <string_view>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace pf::ui {

enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    explicit Text(std::string s) : Text() { text = std::move(s); }

    std::string text;
    float fontSize = 48;  // reference units per em
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool wrap = false;
    bool bestFit = false;
    float minFontSize = 16;
    float outlineWidth = 0;  // em; the atlas holds up to about 0.16
    Vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    Vec4 shadowColor{0.f};         // no shadow while transparent
    Vec2 shadowOffset{0.f, -5.f};  // reference units
    float shadowSoftness = 0.06f;  // em of blur

    // The text as it will be drawn in a box of this size (reference units): the
    // size chosen and its layout (wrapped lines included), in reference units.
    struct Fitted {
        float size = 0;
        TextLayout layout;
    };
    const Fitted& Fit(const Font& font, Vec2 box) const;
    // Size of the text at fontSize, wrapped to maxWidth when wrapping and maxWidth > 0.
    Vec2 PreferredSize(const Font& font, float maxWidth = 0) const;
    // Breaks between words so each line is at most `width` wide; a word longer than
    // the width keeps a line of its own. Existing line breaks stay.
    static std::string Wrap(const Font& font, std::string_view text, float size, float width);

    void Build(UiDrawList& list, const UiNode& node) const override;

  private:
    struct Key {
        const Font* font = nullptr;
        std::string text;
        float fontSize = 0, minFontSize = 0;
        Vec2 box{0.f};
        TextAlign align = TextAlign::Center;
        bool wrap = false, bestFit = false;
        bool operator==(const Key&) const = default;
    };
    TextLayout LayoutAt(const Font& font, float size, float width) const;
    mutable Key key_;
    mutable Fitted fitted_;
    mutable bool cached_ = false;
};

}  // namespace pf::ui
