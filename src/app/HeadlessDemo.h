#pragma once
// A small scene that exercises the frame loop without the game: spinning and
// bobbing objects driven by tweens, sequences and named invokes.

namespace pf {

class Scene;

void BuildDemoScene(Scene& scene);

}  // namespace pf
