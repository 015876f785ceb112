/*
 * Fills a scene with a fixed showcase for the renderer: two islands in a wavy sea, joined by a
 * bridge and crowded with numbered pucks, plus a trail, an aim line, particles and floating text.
 * Build is the entry point; small helpers make the islands and pucks, and one material helper
 * gives most surfaces their shared look. Puck placement and numbers use no random values, so the
 * same puck count gives the same board. After Build, one extra puck is moved by its own component
 * in the scene's fixed steps.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Time.h"
#include "engine/render/Interpolator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace pf {
namespace {

// Circles in fixed steps, as a physics body would move, so drawing interpolates.
struct Orbit : Component {
    Vec3 center{0.f};
    float radius = 1, speed = 1, phase = 0;
    void FixedUpdate() override {
        // The angle comes from absolute fixed time instead of being accumulated, so the path
        // cannot drift. Speed is in radians per second: at 2, one circle takes about 3.14 seconds.
        float a = float(Time::fixedTime) * speed + phase;
        transform().localPosition = center + Vec3(std::cos(a) * radius, 0, std::sin(a) * radius);
    }
};

Material Surface(Vec3 color, float specular = 0.25f, float rim = 0.15f) {
    Material m = Material::Color(color);
    m.specular = specular;
    m.shininess = 40;
    m.rim = rim;
    return m;
}

// The centre is a point on the walking surface: lowering the mesh by 0.6, half its 1.2 height,
// puts the top at the centre's y.
GameObject* Island(Scene& scene, Vec3 center, float radius) {
    GameObject* g = scene.Create("island");
    g->transform().localPosition = center + Vec3(0, -0.6f, 0);
    g->AddComponent<MeshRenderer>(MeshFactory::Cylinder(radius, 1.2f, 72, 0.35f, 4),
                                  std::vector<Material>{Surface({0.95f, 0.84f, 0.62f}, 0.05f, 0.1f),
                                                        Surface({0.56f, 0.82f, 0.45f}, 0.05f, 0.1f)});
    return g;
}

// Takes the point the puck stands on and raises the body by 0.15, half its height. Code that later
// writes localPosition replaces that lift too.
GameObject* Puck(Scene& scene, Vec3 pos, bool red, int value) {
    Vec3 side = red ? Vec3(0.86f, 0.33f, 0.33f) : Vec3(0.27f, 0.48f, 0.88f);
    Vec3 top = red ? Vec3(0.98f, 0.52f, 0.47f) : Vec3(0.45f, 0.68f, 0.98f);
    GameObject* g = scene.Create(red ? "red" : "blue");
    g->transform().localPosition = pos + Vec3(0, 0.15f, 0);
    // Material order matters: the first entry colours the side, the second the top.
    auto* mr = g->AddComponent<MeshRenderer>(
        MeshFactory::Cylinder(0.42f, 0.3f, 28, 0.07f, 2),
        std::vector<Material>{Surface(side, 0.3f, 0.25f), Surface(top, 0.3f, 0.2f)});
    mr->shadowBlob = true;
    g->AddComponent<Interpolator>();

    GameObject* label = scene.Create("label", &g->transform());
    // 0.02 above the top face at 0.15, so the digits don't fight with it for depth.
    label->transform().localPosition = {0, 0.17f, 0};
    label->transform().localRotation = EulerDegrees({90, 0, 0});  // lying on the top face
    auto* t = label->AddComponent<TextMesh>(std::to_string(value));
    // Three digits need a smaller font to fit the face; of the values used here only 128 does.
    t->fontSize = value >= 100 ? 0.34f : 0.44f;
    t->faceCamera = false;
    t->outlineWidth = 0.1f;
    t->outlineColor = Vec4(side * 0.55f, 1.f);
    return g;
}

}  // namespace

// Fog and light are set on the caller's renderer, not in the scene, and Build does not restore
// them.
void DemoScene::Build(Scene& scene, Renderer& renderer, int pucks) {
    renderer.fog.color = {0.66f, 0.85f, 0.96f};
    renderer.fog.start = 22;
    renderer.fog.end = 70;
    renderer.fog.height = -1;
    renderer.fog.heightFalloff = 0.1f;
    renderer.lighting.direction = glm::normalize(Vec3(0.4f, -1.f, 0.55f));

    GameObject* camObj = scene.Create("camera");
    camObj->transform().localPosition = {0, 15.5f, -10.5f};
    // The position must be set first, since the look direction is worked out from it.
    camObj->transform().LookAt({0, 0, 3.2f});
    camObj->AddComponent<Camera>()->fieldOfView = 55;

    GameObject* water = scene.Create("water");
    water->transform().localPosition = {0, -0.9f, 10};
    Material sea = Surface({0.3f, 0.68f, 0.86f}, 0.6f, 0.f);
    sea.shininess = 70;
    sea.waveAmplitude = 0.12f;
    sea.waveLength = 5;
    sea.waveSpeed = 1.2f;
    water->AddComponent<MeshRenderer>(MeshFactory::Grid(140, 140, 40, 40), sea);

    const Vec3 home{0, 0, -1.2f}, away{0, 0, 8.2f};
    Island(scene, home, 4.6f);
    Island(scene, away, 4.2f);
    GameObject* bridge = scene.Create("bridge");
    // The islands' edges lie at z 3.4 and 4.0, so a 2.6 long deck centred at 3.5 overlaps both.
    // Its top sits at -0.01, just under their surfaces, to avoid flicker where they meet.
    bridge->transform().localPosition = {0, -0.12f, 3.5f};
    bridge->AddComponent<MeshRenderer>(MeshFactory::Box({1.3f, 0.22f, 2.6f}),
                                       Surface({0.82f, 0.6f, 0.42f}, 0.1f));
    for (float x : {-0.72f, 0.72f}) {
        GameObject* rail = scene.Create("rail");
        rail->transform().localPosition = {x, 0.1f, 3.5f};
        rail->AddComponent<MeshRenderer>(MeshFactory::Box({0.1f, 0.12f, 2.6f}),
                                         Surface({0.7f, 0.5f, 0.35f}, 0.1f));
    }

    // Two teams in rings on their islands.
    const int values[] = {2, 4, 8, 16, 32, 64, 128};
    // Integer division drops an odd puck: 25 gives 12 a team. The flying puck below comes on top
    // of this count.
    int perTeam = pucks / 2;
    for (int team = 0; team < 2; ++team) {
        Vec3 c = team == 0 ? home : away;
        int placed = 0;
        for (int ring = 0; placed < perTeam; ++ring) {
            // One puck in the middle, then 6, 12, 18 and so on. As the radius grows by 0.95 a
            // ring, neighbours stay about one unit apart, more than the 0.84 puck diameter.
            int inRing = ring == 0 ? 1 : ring * 6;
            float r = float(ring) * 0.95f;
            for (int k = 0; k < inRing && placed < perTeam; ++k, ++placed) {
                float a = float(k) / float(inRing) * 6.2831853f + float(ring) * 0.3f;
                Vec3 p = c + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
                // A spot too near the rim is pulled to half its distance. Rings 0 to 3, 37 pucks,
                // reach only 2.85 and are untouched; ring 4 at 3.8 fits the home island but moves
                // to 1.9 on the away one.
                if (glm::length(Flat(p - c)) > (team == 0 ? 4.0f : 3.6f)) p = c + Flat(p - c) * 0.5f;
                // Stepping by 3 through 7 values visits each before repeating, so neighbours in a
                // ring differ. The first puck takes index 0, a 2.
                GameObject* g = Puck(scene, p, team == 0, values[(placed * 3 + ring) % 7]);
                if (placed == 0) {
                    GameObject* crown = scene.Create("crown", &g->transform());
                    crown->transform().localPosition = {0, 0.33f, 0};
                    Material gold = Surface({1.f, 0.8f, 0.25f}, 0.8f, 0.3f);
                    gold.emissive = {0.15f, 0.1f, 0.f};
                    crown->AddComponent<MeshRenderer>(MeshFactory::Crown(0.3f, 0.12f, 5, 0.14f, 0.04f), gold);
                }
            }
        }
    }

    // A puck in flight with a trail, and the aim line of the next shot.
    GameObject* flyer = Puck(scene, {0, 0, 3.5f}, false, 16);
    auto* orbit = flyer->AddComponent<Orbit>();
    // Replaces the puck's starting position from the first fixed step on, circling over the
    // bridge.
    orbit->center = {0, 0.25f, 3.5f};
    orbit->radius = 1.6f;
    orbit->speed = 2.f;
    auto* trail = flyer->AddComponent<TrailRenderer>();
    trail->startColor = {1, 1, 1, 0.8f};
    trail->endColor = {0.6f, 0.85f, 1, 0};
    trail->startWidth = 0.5f;
    trail->time = 0.5f;

    GameObject* aim = scene.Create("aim");
    auto* line = aim->AddComponent<LineRenderer>();
    line->points = {{0, 0.35f, -1.2f}, {0.6f, 0.35f, 1.2f}, {1.0f, 0.35f, 3.0f}};
    line->startWidth = 0.4f;
    line->endWidth = 0.08f;
    line->startColor = {1, 1, 1, 1};
    line->endColor = {1, 0.95f, 0.6f, 0.35f};

    // A hit burst, confetti and a floating "+8".
    GameObject* hit = scene.Create("hit");
    hit->transform().localPosition = {1.4f, 0.4f, 6.8f};
    auto* burst = hit->AddComponent<ParticleSystem>();
    burst->looping = true;
    // Longer than the 0.9 second maximum lifetime, so each burst dies out before the next.
    burst->duration = 1.2f;
    burst->bursts = {{0.f, 40}};
    burst->startSpeed = {2.f, 4.5f};
    burst->startSize = {0.12f, 0.26f};
    burst->startLifetime = {0.5f, 0.9f};
    burst->gravityModifier = 0.6f;
    burst->drag = 1.5f;
    burst->shape = EmitterShape::Hemisphere;
    burst->palette = {{1, 0.85f, 0.3f, 1}, {1, 0.6f, 0.3f, 1}, {1, 1, 0.9f, 1}};
    burst->colorOverLifetime = Gradient{{0.f, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 0.9f}}, {1.f, {1, 1, 1, 0}}};
    burst->sizeOverLifetime = Curve::Linear(1.f, 0.3f);

    GameObject* party = scene.Create("confetti");
    party->transform().localPosition = {0, 7, 4};
    auto* confetti = party->AddComponent<ParticleSystem>();
    confetti->look = ParticleLook::Confetti;
    confetti->looping = true;
    confetti->duration = 1;
    confetti->rateOverTime = 60;
    // Leaves headroom: 60 a second living at most 3.5 seconds is about 210 alive.
    confetti->maxParticles = 300;
    confetti->shape = EmitterShape::Cone;
    confetti->shapeRadius = 4;
    confetti->coneAngle = 40;
    confetti->startSpeed = {0.5f, 2.f};
    confetti->startSize = {0.18f, 0.28f};
    confetti->startLifetime = {2.5f, 3.5f};
    confetti->startSpin = {90, 360};
    confetti->gravityModifier = 0.12f;
    confetti->drag = 0.8f;
    confetti->palette = {{1, 0.4f, 0.45f, 1},
                         {1, 0.85f, 0.3f, 1},
                         {0.4f, 0.8f, 1, 1},
                         {0.55f, 0.9f, 0.5f, 1},
                         {0.8f, 0.55f, 1, 1}};
    confetti->colorOverLifetime = Gradient{{0.f, {1, 1, 1, 1}}, {0.85f, {1, 1, 1, 1}}, {1.f, {1, 1, 1, 0}}};

    GameObject* plus = scene.Create("plus");
    plus->transform().localPosition = {1.4f, 1.6f, 6.8f};
    auto* pt = plus->AddComponent<TextMesh>("+8");
    pt->fontSize = 0.9f;
    pt->color = {1, 0.88f, 0.3f, 1};
    pt->outlineWidth = 0.12f;
    pt->outlineColor = {0.45f, 0.25f, 0.05f, 1};
    pt->alwaysOnTop = true;
}

}  // namespace pf
