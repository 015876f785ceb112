/*
 * Registers the recipes from which pieces and effects are later created by name. Registration
 * builds nothing: each entry stores a function that assembles a fresh object in the scene it is
 * given. The four piece entries share BuildPiece and differ in name, tag and side, while timed
 * effects share RegisterEffect. Pooled particles are bare objects without a lifetime, and the
 * floating texts carry a label that has its own.
 */
#include "pieces/PiecePrefabs.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rewindable.h"
#include "engine/physics/Rigidbody.h"
#include "pieces/NumberLabel.h"
#include "pieces/PieceLayers.h"
#include "pieces/PlayerColorChanger.h"
#include "pieces/PlayerController.h"
#include "pieces/TimedDestroy.h"

namespace pf {

namespace {

// The piece template: a puck body with the child slots the controller addresses by
// position (0 label, 1 turn marker, 2 skin holder, 3 crown, 4 shooter highlight,
// 8 power holder with the shield and sword looks).
GameObject* BuildPiece(Scene& scene, const char* name, const char* tag, bool computer) {
    // Child slots are numbered by creation order, so a new child must go after PowerHolder, or the
    // controller would address the wrong ones.
    GameObject* g = scene.Create(name);
    g->tag = tag;
    g->layer = computer ? kDefaultLayer : StoneLayer();

    auto child = [&](const char* childName, Vec3 at, bool active) {
        GameObject* c = scene.Create(childName, &g->transform());
        c->transform().localPosition = at;
        c->SetActive(active);
        return c;
    };
    // Offsets are measured from the puck's centre: 0.3 + 0.35 puts the label 0.65 up.
    GameObject* label = child("NumberLabel", {0, kPuckHeight + 0.35f, 0}, true);
    GameObject* text = scene.Create("Number", &label->transform());
    text->AddComponent<NumberLabel>();
    scene.Create("Badge", &label->transform())->SetActive(false);
    // Half the height down is the bottom face at -0.15, so the marker sits at -0.14. The shadow
    // lies at -0.145, just under it, which keeps the two flat shapes from sharing a plane.
    child("TurnMarker", {0, -kPuckHeight * 0.5f + 0.01f, 0}, false);
    child("SkinHolder", {0, 0, 0}, true);
    child("Crown", {0, kPuckHeight * 0.5f + 0.05f, 0}, false);
    child("ShooterHighlight", {0, 0, 0}, false);
    child("Shadow", {0, -kPuckHeight * 0.5f + 0.005f, 0}, true);
    child("Trail", {0, 0, 0}, true);
    // Fills slot 7 so that PowerHolder lands on slot 8.
    child("Spare", {0, 0, 0}, false);
    GameObject* powers = child("PowerHolder", {0, 0, 0}, true);
    // The holder stays active and its looks start hidden, so showing a power means switching on
    // one child: 0 for the shield, 1 for the sword.
    scene.Create("ShieldLook", &powers->transform())->SetActive(false);
    scene.Create("SwordLook", &powers->transform())->SetActive(false);

    auto* body = g->AddComponent<Rigidbody>();
    body->mass = 1;
    // Spawned held in place; the colour changer lets go half a second later.
    body->constraints = RigidbodyConstraints::FreezeAll;
    auto* shape = g->AddComponent<CylinderCollider>();
    shape->radius = kPuckRadius;
    shape->height = kPuckHeight;
    g->AddComponent<PlayerController>();
    g->AddComponent<PlayerColorChanger>();
    g->AddComponent<Rewindable>();  // the shot recorder plays it back
    return g;
}

void RegisterEffect(PrefabLibrary& prefabs, const std::string& name, float lifetime) {
    // The name and lifetime are captured by copy because the function runs long after this call's
    // arguments are gone.
    prefabs.Register(name, [name, lifetime](Scene& scene) {
        GameObject* g = scene.Create(name);
        g->AddComponent<TimedDestroy>()->lifetime = lifetime;
        return g;
    });
}

}  // namespace

void RegisterPiecePrefabs(PrefabLibrary& prefabs) {
    // A king's tag extends its side's pawn tag, so a prefix test for "Player2" matches both of the
    // player's kinds, and "Player1" both of the computer's.
    prefabs.Register("PlayerPrefab", [](Scene& s) { return BuildPiece(s, "PlayerPawn", "Player2", false); });
    prefabs.Register("PlayerPrefabBoss", [](Scene& s) { return BuildPiece(s, "PlayerKing", "Player2Boss", false); });
    prefabs.Register("AiPrefab", [](Scene& s) { return BuildPiece(s, "AiPawn", "Player1", true); });
    prefabs.Register("AiPrefabBoss", [](Scene& s) { return BuildPiece(s, "AiKing", "Player1Boss", true); });

    for (const char* fx : {"AIDestroyEffect", "PlayerDestroyEffect", "PlayerDestroyParticles", "AIDestroyParticles",
                           "PreviousLeveledStoneExtraEffect", "WallHitEffect", "PowerShieldParticle",
                           "PowerSwordParticle", "ExplosionEffect", "WaterParticle", "DestroyedEffect"})
        RegisterEffect(prefabs, fx, 2.f);
    RegisterEffect(prefabs, "PuckBreakBurst", 1.5f);
    // Pooled effects live on; the pool hides and reuses them.
    prefabs.Register("HitParticle", [](Scene& s) { return s.Create("HitParticle"); });
    prefabs.Register("SizeUpParticle", [](Scene& s) { return s.Create("SizeUpParticle"); });
    for (const char* text : {"SizeUpText", "PointsUpText"}) {
        // Capturing the bare pointer is enough here, as string literals live as long as the
        // program.
        prefabs.Register(text, [text](Scene& s) {
            GameObject* g = s.Create(text);
            auto* label = g->AddComponent<NumberLabel>();
            // Wrapped in a string to compare the characters rather than two addresses.
            label->text = std::string(text) == "SizeUpText" ? "Level up!" : "+";
            label->riseSpeed = 0.8f;
            label->lifetime = 1.2f;
            return g;
        });
    }
}

}  // namespace pf
