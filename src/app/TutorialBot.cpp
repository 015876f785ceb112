/*
 * Plays the tutorial by turning each step into one drag. BeforeFrame waits for free input and the
 * pause between shots, presses OK if it is offered, and otherwise asks Target for a piece and
 * solves for the pointer path that would hit it. A null target means try again next frame.
 */
#include "app/TutorialBot.h"

#include <algorithm>

#include "app/TutorialScene.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Rigidbody.h"
#include "pieces/PieceQueries.h"
#include "tutorial/TutorialManager.h"

namespace pf {

namespace {
constexpr int kDragFrames = 8;
constexpr double kSettle = 1.2;  // game seconds between shots: the pieces come to rest
constexpr float kStill = 0.2f;
}  // namespace

// Gives null while the player's piece is missing or fallen, or while any active piece moves faster
// than kStill.
GameObject* TutorialBot::Target(const TutorialManager& m) {
    TutorialPC* me = m.PlayerObj.Get();
    if (!me || m.Fallen(me->gameObject())) return nullptr;
    auto moving = [](GameObject* g) {
        auto* b = g && g->activeInHierarchy() ? g->GetComponent<Rigidbody>() : nullptr;
        return b && glm::length(b->velocity()) > kStill;
    };
    std::vector<GameObject*> all{&me->gameObject(), m.EnemyObj1.Get(), m.EnemyObj2.Get()};
    for (auto& g : m.EnemyObj3) all.push_back(g.Get());
    for (GameObject* g : all)
        if (moving(g)) return nullptr;
    // Step 1 aims at the first enemy, steps 2 and 3 at the second, step 4 at the first of the last
    // group; later steps have no target.
    GameObject* target = nullptr;
    if (m.TutorialIndex == 1)
        target = m.EnemyObj1.Get();
    else if (m.TutorialIndex <= 3)
        target = m.EnemyObj2.Get();
    else if (m.TutorialIndex == 4 && !m.EnemyObj3.empty())
        target = m.EnemyObj3.front().Get();
    if (!target || !target->activeInHierarchy() || m.Fallen(*target)) return nullptr;
    return target;
}

void TutorialBot::BeforeFrame() {
    TutorialManager* m = t_.tutorial;
    PointerInput* input = t_.input;
    if (!m || m->finished() || input->isPressed() || input->hasPendingEvents() || Time::time < nextShot_)
        return;
    // Handled before aiming, so no shot is spent on a finished step.
    if (m->Okbtn) {
        m->LoadGameLevel();
        return;
    }
    GameObject* target = Target(*m);
    if (!target) return;
    TutorialPC* me = m->PlayerObj.Get();
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 at = me->transform().position();
    const Vec3 drag = ModelDrag(model_, target->transform().position() - at, me->tuning.MaxForceMagnitude);
    const Vec3 s = cam->WorldToScreenPoint(at);
    const Vec2 from(s.x, s.y);
    // Searches for the screen point that the piece's own pointer mapping turns into the wanted
    // drag, so the shot goes through the same conversion as a player's.
    Vec2 to = SolveDragEnd([me](Vec2 p) { return me->MapPointer(p); }, from, drag);
    // Keeps the release inside the window: x from 1 to 539 at a width of 540.
    to = glm::clamp(to, Vec2(1.f), Vec2(float(Screen::width - 1), float(Screen::height - 1)));
    input->Drag(from, to, kDragFrames);
    ++shots_;
    nextShot_ = Time::time + kSettle;
}

}  // namespace pf
