#include "view/ArenaView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "levels/ArenaTables.h"
#include "levels/IslandLook.h"
#include "match/GameManager.h"
#include "view/LookParts.h"

namespace pf {

namespace {

// The arena's surfaces are broad and dull, and they fill most of the screen: lit per
// vertex, they look the same for much less pixel work.
Material Surface(Vec4 color, float specular = 0.08f, float rim = 0.f) {
    return Lit(color, specular, 20, rim, true);
}

Vec4 Shade(Vec4 c, float k) {
    return Vec4(Vec3(c) * k, c.w);
}

// The foot of what rises from the sea is never seen: no rounded rim, no bottom face.
constexpr unsigned kUnderWater = MeshFactory::kOpenBottom | MeshFactory::kSharpBottom;

// Small islands far out in the sea, so the water does not look empty.
void Islet(GameObject& parent, Vec3 at, float size) {
    GameObject* g = parent.scene().Create("Islet", &parent.transform());
    g->transform().localPosition = at;
    g->transform().localScale = Vec3(size);
    Part(*g, "Sand", MeshFactory::Cylinder(1.2f, 0.5f, 32, 0.2f, 3, kUnderWater),
         {Surface({0.9f, 0.8f, 0.58f, 1}), Surface({0.96f, 0.88f, 0.66f, 1})}, {0, 0, 0});
    Part(*g, "Hill", MeshFactory::Dome(0.8f, 20, 5), {Surface({0.45f, 0.74f, 0.4f, 1})}, {0.2f, 0.25f, 0},
         {1.f, 0.55f, 1.f});
    GameObject* trunk = g->scene().Create("Palm", &g->transform());
    trunk->transform().localPosition = {-0.4f, 0.75f, 0.1f};
    trunk->transform().localRotation = EulerDegrees({0, 0, 14});
    Part(*trunk, "Trunk", MeshFactory::Cylinder(0.07f, 1.3f, 10), {Surface({0.6f, 0.43f, 0.28f, 1})},
         {0, 0, 0});
    for (int k = 0; k < 5; ++k) {
        GameObject* leaf = g->scene().Create("Leaf", &trunk->transform());
        leaf->transform().localPosition = {0, 0.65f, 0};
        leaf->transform().localRotation = EulerDegrees({0, float(k) * 72.f, 0}) * EulerDegrees({62, 0, 0});
        Part(*leaf, "Blade", MeshFactory::Cone(0.16f, 0.9f, 8), {Surface({0.3f, 0.66f, 0.32f, 1})},
             {0, 0.45f, 0}, {1.f, 1.f, 0.35f});
    }
}

// Wide enough to reach the fog from every camera row.
constexpr float kSeaSize = 110;
constexpr int kSeaCells = 36;
// Share of the grid's even spacing kept at its centre: cells there stay short of the
// swell's wavelength so the waves near the island stay round, and grow towards the
// edges, where the fog hides the swell and fine cells would only cost triangles.
constexpr float kSeaCentreSpacing = 0.6f;

// Even grid coordinate (-1..1) to the graded one: odd, with slope kSeaCentreSpacing
// at 0 and growing to the edges.
float Graded(float u) {
    return kSeaCentreSpacing * u + (1.f - kSeaCentreSpacing) * u * u * u;
}

// The sea grid with its colours baked per vertex; `offset` is where the grid's
// centre lies from the island's.
std::shared_ptr<const Mesh> SeaMesh(float islandRadius, Vec3 offset) {
    auto mesh = std::make_shared<Mesh>(MeshFactory::BuildGrid(kSeaSize, kSeaSize, kSeaCells, kSeaCells));
    const float half = kSeaSize * 0.5f;
    for (Vec3& p : mesh->positions) {
        p.x = half * Graded(p.x / half);
        p.z = half * Graded(p.z / half);
    }
    const Vec3 shallow{0.3f, 0.8f, 0.86f}, deep{0.13f, 0.45f, 0.76f};
    mesh->colors.resize(mesh->positions.size());
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const float d = glm::length(Flat(mesh->positions[i] + offset)) - islandRadius;
        const float t = std::clamp(d / 9.f, 0.f, 1.f);
        mesh->colors[i] = Vec4(glm::mix(shallow, deep, t * (2.f - t)), 1.f);
    }
    mesh->MarkChanged();
    return mesh;
}

// A box island: a sand slab on an earth block, a lighter lip round the top, the
// centre line, and foam and rocks along the water line.
void DressBox(GameObject& root, GameObject& island, const IslandLook& look, float waterLevel) {
    const float hx = look.halfX, hz = look.halfZ, h = look.height;
    auto block = std::make_shared<Mesh>();
    block->name = "block";
    block->Append(*MeshFactory::Box({2 * hx, h, 2 * hz}), glm::translate(Mat4(1.f), {0, -h * 0.5f - 0.02f, 0}),
                  {look.sideColor});
    block->Append(*MeshFactory::Box({2 * hx + 0.08f, h * 0.45f, 2 * hz + 0.08f}),
                  glm::translate(Mat4(1.f), {0, -h * 0.78f, 0}), {Shade(look.sideColor, 0.82f)});
    block->Append(*MeshFactory::Box({2 * hx, 0.04f, 2 * hz}), glm::translate(Mat4(1.f), {0, -0.02f, 0}),
                  {look.topColor});
    const Vec4 mark = glm::mix(look.topColor, Vec4(1.f), 0.55f);
    block->Append(*MeshFactory::Box({2 * hx * 0.94f, 0.004f, 0.06f}), glm::translate(Mat4(1.f), {0, 0.002f, 0}),
                  {mark});
    for (float side : {-1.f, 1.f}) {
        block->Append(*MeshFactory::Box({2 * hx + 0.1f, 0.1f, 0.12f}),
                      glm::translate(Mat4(1.f), {0, 0.0f, side * hz}), {look.trimColor});
        block->Append(*MeshFactory::Box({0.12f, 0.1f, 2 * hz + 0.1f}),
                      glm::translate(Mat4(1.f), {side * hx, 0.0f, 0}), {look.trimColor});
    }
    block->MarkChanged();
    Material painted = Surface(Vec4(1.f), 0.05f);
    painted.vertexColors = true;
    Part(island, "Platform", std::move(block), {painted}, {0, 0, 0})->backdrop = true;

    Material foam = Surface({1.f, 1.f, 1.f, 0.6f});
    foam.unlit = true;
    Part(root, "Foam", MeshFactory::Box({2 * hx + 0.7f, 0.02f, 2 * hz + 0.7f}), {foam},
         {0, waterLevel + 0.1f, 0});
    auto rocks = std::make_shared<Mesh>();
    rocks->name = "rocks";
    for (int k = 0; k < 6; ++k) {
        const float size = 0.16f + 0.08f * float((k * 7) % 3);
        const float foot = waterLevel - 0.12f, top = waterLevel + 0.02f + size * 0.8f;
        const float along = (float((k * 5) % 6) / 5.f - 0.5f) * 1.6f;
        const Vec3 at = k % 2 ? Vec3{(hx + 0.1f) * (k % 4 == 1 ? 1.f : -1.f), foot, along * hz}
                              : Vec3{along * hx, foot, (hz + 0.1f) * (k % 4 == 0 ? 1.f : -1.f)};
        rocks->Append(*MeshFactory::Dome(1.f, 10, 2),
                      glm::scale(glm::translate(Mat4(1.f), at), {size * 1.3f, top - foot, size}), {Vec4(1.f)});
    }
    rocks->MarkChanged();
    Part(root, "Rocks", std::move(rocks), {Surface({0.58f, 0.52f, 0.47f, 1.f}, 0.1f)}, {0, 0, 0});
}

}  // namespace

std::optional<float> ArenaView::Ground::HeightAt(Vec3 p) const {
    if (!known) return 0.f;
    if (glm::length(Flat(p - center)) <= radius) return center.y;
    return water;
}

void ArenaView::Attach(Renderer& renderer) {
    std::weak_ptr<Ground> ground = ground_;
    renderer.shadows.groundProbe = [ground](Vec3 p) -> std::optional<float> {
        auto g = ground.lock();
        return g ? g->HeightAt(p) : std::optional<float>(0.f);
    };
}

void ArenaView::LateUpdate() {
    GameManager* g = GameManager::instance;
    if (!g || !g->WaterObject || dressedWater_ == g->WaterObject) return;
    dressedWater_ = g->WaterObject;
    GameObject& water = *g->WaterObject;
    Transform* root = water.transform().parent();
    if (!root) return;
    Transform* islandT = root->Find("Island");
    IslandLook* look = islandT ? islandT->gameObject().GetComponent<IslandLook>() : nullptr;
    if (!look) return;
    const float waterLevel = ArenaTables::Get().waterLevel;
    Dress(root->gameObject(), islandT->gameObject(), *look, waterLevel);
    ground_->known = true;
    ground_->center = root->position();
    ground_->radius = look->radius;
    ground_->water = root->position().y + waterLevel;
}

void ArenaView::Dress(GameObject& root, GameObject& island, const IslandLook& look, float waterLevel,
                      bool withSea) {
    const float r = look.radius, h = look.height;
    if (look.box) {
        DressBox(root, island, look, waterLevel);
        if (withSea) DressSea(root, r, waterLevel);
        return;
    }
    // The platform's top face is the island object's y = 0. The platform with its cliff
    // band and court markings, and the sea, are backdrops: most of the screen's pixels
    // in a few large triangles. The platform is painted per vertex into one mesh, one
    // draw. About 500 pixels across, its rim keeps within half a pixel of a circle with
    // 48 sides; every triangle more is set up on the game's thread by a CPU rasterizer.
    auto platform = std::make_shared<Mesh>();
    platform->name = "platform";
    // Its rounded edge lies mostly under the trim: one bevel step is enough.
    platform->Append(*MeshFactory::Cylinder(r, h, 48, 0.12f, 1, kUnderWater),
                     glm::translate(Mat4(1.f), {0, -h * 0.5f, 0}),
                     {look.sideColor, look.topColor, Shade(look.sideColor, 0.7f)});
    // A darker cliff band under the rim; its top face would lie inside the platform.
    platform->Append(
        *MeshFactory::Cylinder(r + 0.04f, h * 0.45f, 48, 0.04f, 1, kUnderWater | MeshFactory::kOpenTop),
        glm::translate(Mat4(1.f), {0, -h * 0.75f, 0}), {Shade(look.sideColor, 0.82f)});
    // Court markings: a centre circle, the line between the two halves and a ring
    // inside the rim, drawn after the top they lie on.
    const Vec4 mark = glm::mix(look.topColor, Vec4(1.f), 0.55f);
    platform->Append(*MeshFactory::Disc(r * 0.3f, 40, r * 0.3f - 0.06f),
                     glm::translate(Mat4(1.f), {0, 0.004f, 0}), {mark});
    platform->Append(*MeshFactory::Box({r * 1.9f, 0.004f, 0.06f}), glm::translate(Mat4(1.f), {0, 0.002f, 0}),
                     {mark});
    platform->Append(*MeshFactory::Disc(r - 0.35f, 48, r - 0.42f), glm::translate(Mat4(1.f), {0, 0.003f, 0}),
                     {Shade(look.topColor, 0.93f)});
    platform->MarkChanged();
    Material painted = Surface(Vec4(1.f), 0.05f);
    painted.vertexColors = true;
    Part(island, "Platform", std::move(platform), {painted}, {0, 0, 0})->backdrop = true;
    // A lighter lip along the rim.
    Part(island, "Trim", MeshFactory::Torus(r - 0.05f, 0.065f, 48, 4), {Surface(look.trimColor, 0.3f)},
         {0, -0.015f, 0});

    // Foam and rocks where the cliff meets the sea; the foam rides above the swell's crests.
    Material foam = Surface({1.f, 1.f, 1.f, 0.6f});
    foam.unlit = true;
    Part(root, "Foam", MeshFactory::Disc(r + 0.45f, 48, r - 0.05f), {foam}, {0, waterLevel + 0.1f, 0});
    // The rocks are one mesh, so one draw.
    auto rocks = std::make_shared<Mesh>();
    rocks->name = "rocks";
    for (int k = 0; k < 7; ++k) {
        const float a = float(k) * 2.399f + 0.4f;  // golden-angle spacing looks unplanned
        const float size = 0.16f + 0.08f * float((k * 7) % 3);
        // Domes whose open foot stays below the swell's troughs.
        const float foot = waterLevel - 0.12f, top = waterLevel + 0.02f + size * 0.8f;
        const Vec3 at{std::cos(a) * (r + 0.1f), foot, std::sin(a) * (r + 0.1f)};
        rocks->Append(*MeshFactory::Dome(1.f, 10, 2),
                      glm::scale(glm::translate(Mat4(1.f), at), {size * 1.3f, top - foot, size}),
                      {Vec4(1.f)});
    }
    rocks->MarkChanged();
    Part(root, "Rocks", std::move(rocks), {Surface({0.58f, 0.52f, 0.47f, 1.f}, 0.1f)}, {0, 0, 0});

    if (withSea) DressSea(root, r, waterLevel);
}

void ArenaView::DressSea(GameObject& root, float islandRadius, float waterLevel, float depth) {
    // The sea: one wide swelling grid; it hides whatever sinks below it. Shallow
    // turquoise round the island deepens to blue further out.
    Material sea = Surface({1.f, 1.f, 1.f, 1.f}, 0.55f);
    sea.shininess = 60;
    sea.vertexColors = true;
    sea.waveAmplitude = 0.09f;
    sea.waveLength = 3.5f;
    sea.waveSpeed = 1.3f;
    Part(root, "Sea", SeaMesh(islandRadius, Vec3(0.f)), {sea}, {0, waterLevel - depth, 0})->backdrop = true;

    Islet(root, {-11, waterLevel, 20}, 1.4f);
    Islet(root, {13, waterLevel, 27}, 1.8f);
    Islet(root, {17, waterLevel, 38}, 1.2f);
}

}  // namespace pf
