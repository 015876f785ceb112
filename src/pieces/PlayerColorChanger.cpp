/*
 * Drives a piece's tint: PlayerLightning sets a side-dependent flash colour, and Update blends it
 * back toward the colour saved in Start.
 */
#include "pieces/PlayerColorChanger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"

namespace pf {

void PlayerColorChanger::Start() {
    startColor = color;
    Invoke("HandLeRotation", 0.5f, [this] { HandLeRotation(); });
}

void PlayerColorChanger::HandLeRotation() {
    const std::string& tag = gameObject().tag;
    if (tag.rfind("Player1", 0) != 0 && tag.rfind("Player2", 0) != 0) return;
    if (auto* body = gameObject().GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::None;
}

void PlayerColorChanger::PlayerLightning() {
    GameManager* g = GameManager::instance;
    if (!g) return;
    color = gameObject().CompareTag("Player1") ? g->Ailightningcolor : g->Playerlightningcolor;
}

void PlayerColorChanger::Update() {
    GameManager* g = GameManager::instance;
    float rate = g ? g->lightningTime : 0.5f;
    // The cap keeps a long frame from overshooting startColor. At rate 0.5, a frame of 0.02 s
    // covers 1 percent of the remaining difference.
    color = glm::mix(color, startColor, std::min(1.f, Time::deltaTime * rate));
}

}  // namespace pf
