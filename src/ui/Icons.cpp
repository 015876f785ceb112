/*
 * Collects the code points of the icon strings and hands them to the font loader as one list to
 * bake from the icon font.
 */
#include "ui/Icons.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace pf::icons {

std::vector<uint32_t> Codepoints() {
    std::vector<uint32_t> out;
    // A new icon must be listed here as well as declared, or Register() will not pass it on. The
    // search below keeps a repeated code point from entering twice.
    for (const char* s :
         {kLock,         kGear,   kHand,    kVideo,  kStar,    kStarEmpty, kShield, kPlay, kClose,
          kCheck,        kRetry,  kForward, kHeart,  kTrophy,  kGift,      kSound,  kMute, kMusic,
          kPhone,        kCamera, kUser,    kSearch, kBolt,    kArrowUp,   kFlag,   kCart, kChevronLeft,
          kChevronRight, kBrush,  kCube,    kCircle, kDiamond, kTint})
        for (uint32_t cp : Font::DecodeUtf8(s))
            if (std::find(out.begin(), out.end(), cp) == out.end()) out.push_back(cp);
    return out;
}

void Register() {
    Font::SetIconFace(Font::kIconPath, Codepoints());
}

}  // namespace pf::icons
