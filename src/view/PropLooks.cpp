/*
 * Assembles the island's props from boxes, cylinders, cones and spheres. Each builder creates a
 * root object in the scene, hangs coloured parts under it at positions in the root's own space,
 * and returns the root for the caller to place. The barriers, the crate and the bomb stand on y =
 * 0, while the bridge has its deck's top there. Where some parts are to move apart from the rest,
 * they sit under a named child of the root.
 */
#include "view/PropLooks.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "view/LookParts.h"

namespace pf {

namespace {

Material Surface(Vec3 color, float specular = 0.2f, float rim = 0.15f) {
    return Lit(color, specular, 30, rim);
}

const Vec3 kWood{0.74f, 0.52f, 0.32f};
const Vec3 kWoodDark{0.52f, 0.34f, 0.2f};
const Vec3 kStone{0.68f, 0.68f, 0.7f};
const Vec3 kStoneDark{0.48f, 0.48f, 0.52f};

}  // namespace

GameObject* PropLooks::Bridge(Scene& scene, float length, float width) {
    GameObject* root = scene.Create("BridgeLook");
    // Fits whole planks to the length: 3 / 0.36 gives 8, and the pitch becomes 0.375 so that they
    // fill it exactly. The minimum of 2 also keeps the division below from meeting zero on a very
    // short bridge.
    const int planks = std::max(2, int(length / 0.36f));
    const float pitch = length / float(planks);
    for (int i = 0; i < planks; ++i) {
        // Half a pitch in from the end, so for length 3 the first plank is centred at -1.3125 and
        // the last at 1.3125.
        const float z = -length * 0.5f + pitch * (float(i) + 0.5f);
        const Vec3 tone = i % 2 ? kWood : glm::mix(kWood, kWoodDark, 0.3f);
        // The plank takes 86% of its pitch, which leaves a gap to the next. Being 0.1 thick and
        // centred at -0.05, it has its top at y = 0.
        Part(*root, "Plank", MeshFactory::Box({width, 0.1f, pitch * 0.86f}), {Surface(tone)}, {0, -0.05f, z});
    }
    for (float side : {-1.f, 1.f}) {
        // The beam is 0.12 wide, so its inner edge lies 0.02 under the plank ends and no slit
        // shows between them.
        const float x = side * (width * 0.5f + 0.04f);
        Part(*root, "Beam", MeshFactory::Box({0.12f, 0.14f, length}), {Surface(kWoodDark)}, {x, -0.1f, 0});
        for (int k = 0; k <= 3; ++k) {
            // Four posts at even thirds with one at each end: for length 3 they stand at -1.5,
            // -0.5, 0.5 and 1.5.
            const float z = -length * 0.5f + length * float(k) / 3.f;
            Part(*root, "Post", MeshFactory::Cylinder(0.06f, 0.5f, 12, 0.02f), {Surface(kWoodDark)},
                 {x, 0.15f, z});
        }
        // A rope rail along the posts.
        Part(*root, "Rope", MeshFactory::Cylinder(0.025f, length, 8), {Surface({0.9f, 0.8f, 0.6f})},
             {x, 0.36f, 0}, Vec3(1.f), {90, 0, 0});
    }
    return root;
}

GameObject* PropLooks::BoxBarrier(Scene& scene) {
    GameObject* root = scene.Create("BoxBarrierLook");
    Part(*root, "Crate", MeshFactory::Box({0.9f, 0.7f, 0.9f}), {Surface(kWood)}, {0, 0.35f, 0});
    // Planks framing each face.
    for (float y : {0.04f, 0.66f})
        for (float side : {-1.f, 1.f}) {
            // Centred on the crate's face at 0.45, the strip sinks in by half and stands out by
            // 0.04. The two heights bring the strips level with the crate's bottom at 0 and its
            // top at 0.7.
            Part(*root, "Frame", MeshFactory::Box({0.96f, 0.08f, 0.08f}), {Surface(kWoodDark)},
                 {0, y, side * 0.45f});
            Part(*root, "Frame", MeshFactory::Box({0.08f, 0.08f, 0.96f}), {Surface(kWoodDark)},
                 {side * 0.45f, y, 0});
        }
    // At 38 degrees a 1.1 long brace spans about 0.87 across and 0.68 up, nearly corner to corner
    // on the 0.9 by 0.7 face.
    for (float side : {-1.f, 1.f})
        Part(*root, "Brace", MeshFactory::Box({1.1f, 0.08f, 0.04f}), {Surface(kWoodDark)},
             {0, 0.35f, side * 0.46f}, Vec3(1.f), {0, 0, 38});
    return root;
}

GameObject* PropLooks::StaticBarrier(Scene& scene) {
    GameObject* root = scene.Create("StaticBarrierLook");
    Part(*root, "Wall", MeshFactory::Box({1.8f, 0.45f, 0.34f}), {Surface(kStone)}, {0, 0.225f, 0});
    // The wall ends at 0.45, which is where the cap's underside begins (0.49 less half of 0.08).
    Part(*root, "Cap", MeshFactory::Box({1.9f, 0.08f, 0.42f}), {Surface(kStoneDark)}, {0, 0.49f, 0});
    for (float x : {-1.f, 1.f}) {
        Part(*root, "Post", MeshFactory::Cylinder(0.2f, 0.7f, 20, 0.04f), {Surface(kStoneDark)},
             {x, 0.35f, 0});
        // The knob's lowest point is 0.64, so it sinks 0.06 into the post, whose top is at 0.7.
        Part(*root, "Knob", MeshFactory::Sphere(0.14f, 16, 8), {Surface({0.95f, 0.8f, 0.35f}, 0.6f)},
             {x, 0.78f, 0});
    }
    return root;
}

GameObject* PropLooks::MovingBarrier(Scene& scene) {
    GameObject* root = scene.Create("MovingBarrierLook");
    Part(*root, "Rail", MeshFactory::Box({3.f, 0.05f, 0.2f}), {Surface({0.35f, 0.35f, 0.4f}, 0.5f)},
         {0, 0.025f, 0});
    // The bar has its own object so that it can slide while the rail stays put. It is 1.2 wide
    // without its wheels, on a rail of 3.
    GameObject* bar = scene.Create("Bar", &root->transform());
    bar->transform().localPosition = {0, 0.3f, 0};
    // Red and white stripes, so it reads as a moving danger.
    for (int i = 0; i < 6; ++i) {
        const Vec3 c = i % 2 ? Vec3(0.98f, 0.97f, 0.95f) : Vec3(0.92f, 0.25f, 0.22f);
        // Six stripes 0.2 wide, centred from -0.5 to 0.5, touch one another and fill -0.6 to 0.6.
        Part(*bar, "Stripe", MeshFactory::Box({0.2f, 0.36f, 0.26f}), {Surface(c, 0.4f)},
             {-0.5f + 0.2f * float(i), 0, 0});
    }
    // Turned 90 degrees about z, the wheels have their axles along the bar. Their lowest point is
    // 0.3 - 0.2 - 0.1 = 0, level with the root.
    for (float x : {-0.66f, 0.66f})
        Part(*bar, "Wheel", MeshFactory::Cylinder(0.1f, 0.3f, 16), {Surface({0.2f, 0.2f, 0.22f})},
             {x, -0.2f, 0}, Vec3(1.f), {0, 0, 90});
    return root;
}

GameObject* PropLooks::MovingDestroyer(Scene& scene) {
    GameObject* root = scene.Create("MovingDestroyerLook");
    GameObject* roller = scene.Create("Roller", &root->transform());
    roller->transform().localPosition = {0, 0.35f, 0};
    // Lays the drum on its side: the roller's local y is its long axis, so turning it about that
    // axis makes it roll.
    roller->transform().localRotation = EulerDegrees({0, 0, 90});
    Part(*roller, "Drum", MeshFactory::Cylinder(0.3f, 1.2f, 24, 0.05f),
         {Surface({0.3f, 0.3f, 0.34f}, 0.6f), Surface({0.95f, 0.75f, 0.2f}, 0.6f)}, {0, 0, 0});
    for (int ring = 0; ring < 4; ++ring)
        for (int k = 0; k < 8; ++k) {
            // Spikes stand 45 degrees apart, and each ring is turned 0.4 radians (about 23
            // degrees) from the one before, so neighbouring rings are staggered by roughly half a
            // step.
            const float a = float(k) / 8.f * 6.2831853f + float(ring) * 0.4f;
            const Vec3 out(std::cos(a), 0, std::sin(a));
            GameObject* g = scene.Create("Spike", &roller->transform());
            // The rings lie at -0.45, -0.15, 0.15 and 0.45 along the drum, inside its half length
            // of 0.6.
            g->transform().localPosition = out * 0.34f + Vec3(0, -0.45f + 0.3f * float(ring), 0);
            // Points the cone outwards. The direction has no y part, so it is at right angles to
            // up and the rotation is well defined for every spike.
            g->transform().localRotation = glm::rotation(kUp, out);
            g->AddComponent<MeshRenderer>(MeshFactory::Cone(0.06f, 0.16f, 10),
                                          std::vector<Material>{Surface({0.85f, 0.87f, 0.9f}, 0.9f, 0.3f)});
        }
    return root;
}

GameObject* PropLooks::Bomb(Scene& scene) {
    GameObject* root = scene.Create("BombLook");
    Part(*root, "Shell", MeshFactory::Sphere(0.36f, 28, 14), {Surface({0.16f, 0.16f, 0.2f}, 0.8f, 0.3f)},
         {0, 0.36f, 0});
    // Spans 0.68 to 0.8, so its foot is sunk into the shell, whose top is at 0.72.
    Part(*root, "Cap", MeshFactory::Cylinder(0.11f, 0.12f, 16, 0.02f), {Surface({0.55f, 0.55f, 0.6f}, 0.7f)},
         {0, 0.74f, 0});
    Material spark = Surface({1.f, 0.7f, 0.2f});
    spark.emissive = {0.8f, 0.4f, 0.05f};
    Part(*root, "Spark", MeshFactory::Sphere(0.07f, 12, 8), {spark}, {0.06f, 0.9f, 0});
    // Leaning 25 degrees, the fuse runs from inside the cap at about (0, 0.77) to about (0.06,
    // 0.89), which is where the spark sits. Move one and the other must follow.
    Part(*root, "Fuse", MeshFactory::Cylinder(0.02f, 0.14f, 8), {Surface({0.9f, 0.82f, 0.6f})},
         {0.03f, 0.83f, 0}, Vec3(1.f), {0, 0, -25});
    return root;
}

GameObject* PropLooks::Shark(Scene& scene) {
    GameObject* root = scene.Create("SharkLook");
    const Vec3 back{0.42f, 0.52f, 0.62f}, belly{0.92f, 0.94f, 0.96f};
    // The shark faces +z, with its tail at -0.92 and its eyes at 0.6.
    Part(*root, "Body", MeshFactory::Sphere(0.5f, 28, 14), {Surface(back, 0.5f, 0.3f)}, {0, 0.05f, 0},
         {0.55f, 0.42f, 1.6f});
    // Narrower than the body but reaching about 0.02 lower, so the pale colour shows only
    // underneath.
    Part(*root, "Belly", MeshFactory::Sphere(0.46f, 24, 12), {Surface(belly, 0.3f)}, {0, -0.04f, 0.05f},
         {0.5f, 0.3f, 1.45f});
    // The small x scale flattens the cone into a blade, and the negative turn about x leans it
    // back towards the tail.
    Part(*root, "Fin", MeshFactory::Cone(0.2f, 0.45f, 12), {Surface(back, 0.5f)}, {0, 0.38f, -0.05f},
         {0.22f, 1.f, 1.f}, {-12, 0, 0});
    Part(*root, "Tail", MeshFactory::Cone(0.22f, 0.4f, 12), {Surface(back, 0.5f)}, {0, 0.08f, -0.92f},
         {0.2f, 1.f, 1.f}, {-60, 0, 0});
    for (float side : {-1.f, 1.f}) {
        Part(*root, "Flipper", MeshFactory::Cone(0.12f, 0.32f, 10), {Surface(back, 0.5f)},
             {side * 0.3f, -0.08f, 0.2f}, {1.f, 0.2f, 1.f}, {0, 0, side * 110.f});
        Part(*root, "Eye", MeshFactory::Sphere(0.035f, 10, 6), {Surface({0.05f, 0.05f, 0.08f}, 0.9f)},
             {side * 0.2f, 0.1f, 0.6f});
    }
    return root;
}

GameObject* PropLooks::BreakableObstacle(Scene& scene) {
    GameObject* root = scene.Create("BreakableObstacleLook");
    // So few segments leave flat facets, which make the sphere read as rock. Its half height is
    // 0.35 at a centre of 0.3, so it sits 0.05 into the ground.
    Part(*root, "Rock", MeshFactory::Sphere(0.5f, 9, 5), {Surface({0.62f, 0.58f, 0.55f}, 0.1f)}, {0, 0.3f, 0},
         {1.f, 0.7f, 0.9f});
    Part(*root, "Chip", MeshFactory::Sphere(0.26f, 7, 4), {Surface({0.7f, 0.66f, 0.62f}, 0.1f)},
         {0.34f, 0.16f, 0.2f}, {1.f, 0.8f, 1.f}, {10, 30, 0});
    // Cracks that say "this one breaks".
    for (int k = 0; k < 3; ++k)
        Part(*root, "Crack", MeshFactory::Box({0.03f, 0.3f, 0.02f}), {Surface({0.25f, 0.22f, 0.2f})},
             {-0.15f + 0.15f * float(k), 0.35f, 0.44f}, Vec3(1.f), {0, 0, -20.f + 25.f * float(k)});
    return root;
}

}  // namespace pf
