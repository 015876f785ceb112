#pragma once
// The icons the screens show, as characters of the icon font: a label holding one of
// these strings draws the icon in the label's colour, outline and size. Register()
// adds them to every font opened after it (the program calls it before the window's
// font starts baking). The coin and the sword have no glyph in the icon font and are
// drawn from shapes (UiKit).

#include <cstdint>
#include <string>
#include <vector>

namespace pf::icons {

inline constexpr const char* kLock = "\uf023";
inline constexpr const char* kGear = "\uf013";
inline constexpr const char* kHand = "\uf25a";
inline constexpr const char* kVideo = "\uf03d";
inline constexpr const char* kStar = "\uf005";
inline constexpr const char* kStarEmpty = "\uf006";
inline constexpr const char* kShield = "\uf132";
inline constexpr const char* kPlay = "\uf04b";
inline constexpr const char* kClose = "\uf00d";
inline constexpr const char* kCheck = "\uf00c";
inline constexpr const char* kRetry = "\uf01e";
inline constexpr const char* kForward = "\uf04e";
inline constexpr const char* kHeart = "\uf004";
inline constexpr const char* kTrophy = "\uf091";
inline constexpr const char* kGift = "\uf06b";
inline constexpr const char* kSound = "\uf028";
inline constexpr const char* kMute = "\uf026";
inline constexpr const char* kMusic = "\uf001";
inline constexpr const char* kPhone = "\uf10b";
inline constexpr const char* kCamera = "\uf030";
inline constexpr const char* kUser = "\uf007";
inline constexpr const char* kSearch = "\uf002";
inline constexpr const char* kBolt = "\uf0e7";
inline constexpr const char* kArrowUp = "\uf062";
inline constexpr const char* kFlag = "\uf024";
inline constexpr const char* kCart = "\uf07a";
inline constexpr const char* kChevronLeft = "\uf053";
inline constexpr const char* kChevronRight = "\uf054";
inline constexpr const char* kBrush = "\uf1fc";
inline constexpr const char* kCube = "\uf1b2";
inline constexpr const char* kCircle = "\uf111";
inline constexpr const char* kDiamond = "\uf219";
inline constexpr const char* kTint = "\uf043";

// The code points above, for the font's atlas.
std::vector<uint32_t> Codepoints();
// Tells the font loader to bake them from the icon font; idempotent.
void Register();

}  // namespace pf::icons
