#include "ui/CrownOnEnable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "match/GameManager.h"

namespace pf {

void CrownOnEnable::OnEnable() {
    TweenRunner& tweens = scene().tweens();
    // A punch still running from the last showing would start from a shifted place.
    tweens.Kill(gameObject());
    const GameManager* gm = GameManager::instance;
    transform().localPosition = gm && gm->StoneModelIndex != 0 ? startposChess : startpos;
    tweens.PunchPosition(gameObject(), {0, punchPower, 0}, time, 10, 1);
}

}  // namespace pf
