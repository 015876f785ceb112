#pragma once
// A scene of primitives shaped like a round of the game: two islands joined by a
// bridge over swelling water, two teams of numbered pucks, crowns, an aim line, a
// trail, a hit burst, confetti and a floating "+N". Used to measure the renderer and
// to look at it.

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace pf {

struct DemoScene {
    // Places everything; `pucks` are split between the two islands.
    static void Build(Scene& scene, Renderer& renderer, int pucks = 60);
};

}  // namespace pf
