/*
 * Watches the match status late in each frame and reacts when it turns to Over. The first such
 * frame of a won round throws the confetti, and over_ remembers the state so that it is thrown
 * once per round. The result text is a hidden child built in Start; while the round stays over it
 * is refreshed and placed ahead of the camera every frame.
 */
#include "view/RoundCelebration.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "match/GameManager.h"
#include "view/EffectPrefabs.h"

namespace pf {

void RoundCelebration::Start() {
    GameObject* g = scene().Create("RoundResultText", &transform());
    auto* text = g->AddComponent<TextMesh>();
    text->alwaysOnTop = true;
    text->fontSize = 0.34f;
    text->outlineWidth = 0.15f;
    g->SetActive(false);
    banner_ = g;
}

void RoundCelebration::LateUpdate() {
    const GameManager* g = GameManager::instance;
    Camera* cam = Camera::main();
    const bool over = g && g->CurrentGamestatus == GameStatus::Over;
    if (over && !over_ && cam && g->isWin) {
        const Transform& ct = cam->transform();
        // Thrown up along the top of the view, then drifting down through it.
        EffectPrefabs::Confetti(scene(), ct.position() + ct.forward() * 6.f + ct.up() * 1.6f,
                                LookRotation(ct.forward(), ct.up()));
    }
    // Both edges reset the clock, so the next round's text springs in from the start.
    if (over != over_) shownFor_ = 0;
    over_ = over;

    GameObject* banner = banner_.Get();
    if (!banner) return;
    const bool show = showResultText && over && cam && !g->WinnerText.empty();
    if (banner->activeSelf() != show) banner->SetActive(show);
    if (!show) return;
    // Unscaled time keeps the text springing in under slow motion.
    shownFor_ += Time::unscaledDeltaTime;
    auto* text = banner->GetComponent<TextMesh>();
    text->text = g->WinnerText;
    const bool won = g->isWin;
    text->color = won ? Vec4(1.f, 0.86f, 0.3f, 1.f) : Vec4(0.92f, 0.95f, 1.f, 1.f);
    text->outlineColor = won ? Vec4(0.5f, 0.24f, 0.02f, 1.f) : Vec4(0.2f, 0.22f, 0.4f, 1.f);
    const Transform& ct = cam->transform();
    banner->transform().SetPosition(ct.position() + ct.forward() * 5.f + ct.up() * 1.15f);
    // Springs in, then rests.
    const float t = std::min(shownFor_ / 0.35f, 1.f);
    // At t = 0.5 this gives 0.5 * 1.35 = 0.675, ahead of a straight ramp.
    const float s = t < 1.f ? t * (1.f + 0.35f * std::sin(t * 3.14159f)) : 1.f;
    banner->transform().localScale = Vec3(std::max(s, 0.01f));
}

}  // namespace pf
