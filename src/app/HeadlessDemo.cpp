/*
 * Fills a scene with sixteen objects in a square, the even ones hopping by a looping coroutine and
 * the odd ones turning on an endless tween.
 */
#include "app/HeadlessDemo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace pf {

namespace {
// Hops up and down forever and changes pace now and then.
class Hopper : public Component {
public:
    void Start() override { StartSequence(Hop()); }

private:
    Sequence Hop() {
        while (true) {
            // Two yoyo loops of 0.4 s take 0.8 s, the shortest wait below, so hops do not overlap.
            scene().tweens().MoveAxis(gameObject(), Axis::Y, 1.f, 0.4f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
            co_await Wait(0.8f + Random::Range(0.f, 0.4f));
        }
    }
};
}  // namespace

void BuildDemoScene(Scene& scene) {
    for (int i = 0; i < 16; ++i) {
        GameObject* g = scene.Create("DemoPiece" + std::to_string(i));
        // Object 6 is in column 2, row 1: x 0.5, z -0.5.
        g->transform().localPosition = {float(i % 4) - 1.5f, 0, float(i / 4) - 1.5f};
        if (i % 2 == 0) {
            g->AddComponent<Hopper>();
        } else {
            scene.tweens().RotateBy(*g, {0, 360, 0}, 2.f).SetEase(Ease::Linear).SetLoops(-1);
        }
    }
}

}  // namespace pf
