#include "view/PieceModelBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "pieces/PiecePrefabs.h"
#include "view/PieceSkin.h"
#include "view/TeamPalette.h"

namespace pf {

namespace {

constexpr float kR = kPuckRadius;
constexpr float kHalf = kPuckHeight * 0.5f;

// A puck stands about 70 pixels wide at 540x960 and twice that when the camera
// closes in: 28 sides keep its outline within half a pixel of a circle, the smaller
// parts need fewer. More only costs, and most on a CPU rasterizer, which pays for
// every triangle of the eight or more pieces on the island.
constexpr int kPuckSides = 28;
constexpr int kPartSides = 24;
constexpr int kTubeSides = 6;  // the rings' tubes are a few pixels thick

Material Surface(Vec3 color, float specular = 0.35f, float rim = 0.22f) {
    Material m = Material::Color(color);
    m.specular = specular;
    m.shininess = 36;
    m.rim = rim;
    return m;
}

class Assembly {
  public:
    Assembly(Scene& scene, GameObject* root)
        : scene_(scene), root_(root), skin_(root->AddComponent<PieceSkin>()) {}

    MeshRenderer* Part(const char* name, MeshFactory::Shared mesh, std::vector<Material> materials, Vec3 at,
                       Vec3 scale = Vec3(1.f)) {
        GameObject* g = scene_.Create(name, &root_->transform());
        g->transform().localPosition = at;
        g->transform().localScale = scale;
        auto* r = g->AddComponent<MeshRenderer>(std::move(mesh), std::move(materials));
        skin_->Add(r);
        return r;
    }
    PieceSkin* skin() const { return skin_; }

  private:
    Scene& scene_;
    GameObject* root_;
    PieceSkin* skin_;
};

// A lathe-like tier: sides in the body colour, a lighter top face.
void Tier(Assembly& a, const TeamPalette& p, float radius, float height, float bottom) {
    a.Part("Tier", MeshFactory::Cylinder(radius, height, kPartSides, std::min(0.04f, height * 0.3f), 2),
           {Surface(p.body), Surface(p.top, 0.3f, 0.1f)}, {0, bottom + height * 0.5f, 0});
}

void Ring(Assembly& a, const TeamPalette& p, float radius, float tube, float y) {
    a.Part("Ring", MeshFactory::Torus(radius, tube, kPartSides, kTubeSides), {Surface(p.accent, 0.6f, 0.3f)}, {0, y, 0});
}

void Dome(Assembly& a, const TeamPalette& p, float radius, float y, float squash = 0.6f) {
    a.Part("Dome", MeshFactory::Sphere(radius, 20, 10), {Surface(p.accent, 0.6f, 0.3f)}, {0, y, 0},
           {1.f, squash, 1.f});
}

void Spire(Assembly& a, const TeamPalette& p, float radius, float height, float bottom) {
    a.Part("Spire", MeshFactory::Cone(radius, height, 20), {Surface(p.accent, 0.6f, 0.3f)},
           {0, bottom + height * 0.5f, 0});
}

void Gem(Assembly& a, const TeamPalette& p, float radius, float y) {
    Material m = Surface(glm::mix(p.glow, Vec3(1.f), 0.3f), 0.9f, 0.4f);
    m.emissive = p.glow * 0.35f;
    a.Part("Gem", MeshFactory::Sphere(radius, 12, 7), {m}, {0, y, 0});
}

// The puck every piece stands on, with a darker band at its foot so it stands out
// from the ground whatever the island's colour.
void Base(Assembly& a, const TeamPalette& p) {
    MeshRenderer* body = a.Part("Body", MeshFactory::Cylinder(kR, kPuckHeight, kPuckSides, 0.06f, 2),
                                {Surface(p.body), Surface(p.top, 0.3f, 0.1f), Surface(p.trim)}, {0, 0, 0});
    body->shadowBlob = true;
    body->shadowRadius = kR * 1.45f;
    a.Part("Foot", MeshFactory::Cylinder(kR + 0.006f, 0.07f, kPuckSides, 0.02f, 1), {Surface(p.trim, 0.2f, 0.1f)},
           {0, -kHalf + 0.04f, 0});
}

void King(Assembly& a, const TeamPalette& p) {
    Base(a, p);
    a.Part("Column", MeshFactory::Cylinder(0.17f, 0.34f, kPartSides, 0.03f, 2), {Surface(p.body), Surface(p.top)},
           {0, kHalf + 0.17f, 0});
    Ring(a, p, 0.2f, 0.05f, kHalf + 0.04f);
    Ring(a, p, 0.17f, 0.04f, kHalf + 0.32f);
    a.Part("Head", MeshFactory::Sphere(0.19f, 20, 10), {Surface(p.top, 0.5f, 0.3f)}, {0, 0.62f, 0});
    Gem(a, p, 0.05f, 0.82f);
}

}  // namespace

float PieceModelBuilder::ModelTop(int level) {
    switch (std::clamp(level, 0, kRichestLevel)) {
        case 0:
            return 0.87f;
        case 1:
            return kHalf;
        case 2:
            return kHalf + 0.035f;
        case 3:
            return kHalf + 0.1f;
        case 4:
            return 0.36f;
        case 5:
            return 0.58f;
        case 6:
            return 0.64f;
        default:
            return 0.74f;
    }
}

GameObject* PieceModelBuilder::Build(Scene& scene, int level, bool ai, int /*modelIndex*/, int skinIndex) {
    return Build(scene, level, TeamPalette::For(ai, skinIndex));
}

GameObject* PieceModelBuilder::Build(Scene& scene, int level, const TeamPalette& p) {
    level = std::clamp(level, 0, kRichestLevel);
    GameObject* root = scene.Create("Model");
    Assembly a(scene, root);
    a.skin()->height = ModelTop(level);
    if (level == 0) {
        King(a, p);
        return root;
    }
    Base(a, p);
    const float tier2 = 0.14f;
    if (level >= 2) Ring(a, p, kR - 0.055f, 0.035f, kHalf);
    if (level == 3) Dome(a, p, 0.17f, kHalf);
    if (level >= 4) Tier(a, p, 0.24f, tier2, kHalf);
    const float top2 = kHalf + tier2;
    if (level == 4) Dome(a, p, 0.13f, top2);
    if (level >= 6) Ring(a, p, 0.2f, 0.03f, top2);
    if (level == 5 || level == 6) Spire(a, p, 0.09f, 0.28f, top2);
    if (level == 6) Gem(a, p, 0.05f, top2 + 0.27f);
    if (level >= 7) {
        const float tier3 = 0.1f;
        Tier(a, p, 0.16f, tier3, top2);
        a.Part("Spikes", MeshFactory::Crown(0.235f, 0.04f, 8, 0.07f, 0.025f), {Surface(p.accent, 0.7f, 0.3f)},
               {0, top2 + 0.045f, 0});
        Spire(a, p, 0.08f, 0.22f, top2 + tier3);
        Gem(a, p, 0.055f, top2 + tier3 + 0.24f);
    }
    return root;
}

}  // namespace pf
