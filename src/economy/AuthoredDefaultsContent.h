#pragma once
// Reads the authored values that saved-setting defaults come from (data/board.json,
// data/hud.json, data/shop.json) into Authored().

namespace pf {

class ContentDir;

void LoadAuthoredDefaults(ContentDir& dir);

}  // namespace pf
