#include "view/PieceModelBuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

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

// A puck stands 50 to 70 pixels wide at 540x960: 20 sides keep its outline within
// half a pixel of a circle (within a pixel when the camera closes in), and the smaller
// parts need fewer. More only costs, and most on a CPU rasterizer, which sets up every
// triangle of the eight or more pieces on the island on the game's thread, some
// 300 ns each.
constexpr int kPuckSides = 20;
constexpr int kPartSides = 16;
constexpr int kTubeSides = 4;  // the rings' tubes are a few pixels thick

// Parts are painted per vertex and merged by finish into one mesh each, so a piece
// draws in two or three calls however rich its look: a CPU rasterizer pays for every
// draw, and the island holds eight or more pieces.
enum Finish { kMatte, kShiny, kGem, kFinishes };

struct Look {
    float specular, rim;
};
constexpr Look kLooks[kFinishes] = {{0.33f, 0.18f}, {0.6f, 0.3f}, {0.9f, 0.4f}};
const char* const kPartNames[kFinishes] = {"Body", "Accents", "Gem"};

class Assembly {
  public:
    Assembly(Scene& scene, GameObject* root, int level, const TeamPalette& palette)
        : scene_(scene), root_(root), skin_(root->AddComponent<PieceSkin>()), level_(level), palette_(palette) {}

    void Part(Finish finish, const MeshFactory::Shared& mesh, std::vector<Vec3> colors, Vec3 at,
              Vec3 scale = Vec3(1.f)) {
        std::vector<Vec4> painted;
        for (Vec3 c : colors) painted.emplace_back(c, 1.f);
        parts_[finish].push_back({mesh, std::move(painted), glm::scale(glm::translate(Mat4(1.f), at), scale)});
    }

    // One renderer per finish in use; the body casts the piece's shadow.
    void MergeParts() {
        for (int f = 0; f < kFinishes; ++f) {
            if (parts_[f].empty()) continue;
            GameObject* g = scene_.Create(kPartNames[f], &root_->transform());
            Material m = Material::Color(Vec3(1.f));
            m.vertexColors = true;
            m.specular = kLooks[f].specular;
            m.shininess = 36;
            m.rim = kLooks[f].rim;
            if (f == kGem) m.emissive = palette_.glow * 0.35f;
            auto* r = g->AddComponent<MeshRenderer>(MergedMesh(f), m);
            if (f == kMatte) {
                r->shadowBlob = true;
                r->shadowRadius = kR * 1.45f;
            }
            skin_->Add(r);
        }
    }
    PieceSkin* skin() const { return skin_; }

  private:
    struct Piece {
        MeshFactory::Shared mesh;
        std::vector<Vec4> colors;
        Mat4 transform;
    };

    // Pieces of one level and palette share their meshes, as the factory's shapes do.
    MeshFactory::Shared MergedMesh(int finish) {
        static std::map<std::vector<float>, MeshFactory::Shared> cache;
        std::vector<float> key{float(level_), float(finish)};
        for (Vec3 c : {palette_.body, palette_.top, palette_.accent, palette_.trim, palette_.glow})
            key.insert(key.end(), {c.x, c.y, c.z});
        MeshFactory::Shared& slot = cache[key];
        if (!slot) {
            auto mesh = std::make_shared<Mesh>();
            mesh->name = kPartNames[finish];
            for (const Piece& p : parts_[finish]) mesh->Append(*p.mesh, p.transform, p.colors);
            mesh->MarkChanged();
            slot = std::move(mesh);
        }
        return slot;
    }

    Scene& scene_;
    GameObject* root_;
    PieceSkin* skin_;
    int level_;
    TeamPalette palette_;
    std::vector<Piece> parts_[kFinishes];
};

// What stands on another part needs neither a bottom face nor a rounded foot.
constexpr unsigned kStanding = MeshFactory::kOpenBottom | MeshFactory::kSharpBottom;

// A lathe-like tier: sides in the body colour, a lighter top face.
void Tier(Assembly& a, const TeamPalette& p, float radius, float height, float bottom) {
    a.Part(kMatte,
           MeshFactory::Cylinder(radius, height, kPartSides, std::min(0.04f, height * 0.3f), 2, kStanding),
           {p.body, p.top}, {0, bottom + height * 0.5f, 0});
}

void Ring(Assembly& a, const TeamPalette& p, float radius, float tube, float y) {
    a.Part(kShiny, MeshFactory::Torus(radius, tube, kPartSides, kTubeSides), {p.accent}, {0, y, 0});
}

void Dome(Assembly& a, const TeamPalette& p, float radius, float y, float squash = 0.6f) {
    a.Part(kShiny, MeshFactory::Dome(radius, 16, 4), {p.accent}, {0, y, 0}, {1.f, squash, 1.f});
}

void Spire(Assembly& a, const TeamPalette& p, float radius, float height, float bottom) {
    a.Part(kShiny, MeshFactory::Cone(radius, height, 16), {p.accent}, {0, bottom + height * 0.5f, 0});
}

void Gem(Assembly& a, const TeamPalette& p, float radius, float y) {
    a.Part(kGem, MeshFactory::Sphere(radius, 8, 5), {glm::mix(p.glow, Vec3(1.f), 0.3f)}, {0, y, 0});
}

// The puck every piece stands on, with a darker band at its foot so it stands out
// from the ground whatever the island's colour. The band is the puck's bottom: the
// body starts inside it, open below, and the band is open above, where the body
// fills it. A few pixels tall on screen, the band needs no rounded edge.
void Base(Assembly& a, const TeamPalette& p) {
    constexpr float kBand = 0.075f, kInside = 0.05f;
    a.Part(kMatte, MeshFactory::Cylinder(kR, kPuckHeight - kInside, kPuckSides, 0.06f, 2, kStanding),
           {p.body, p.top}, {0, kInside * 0.5f, 0});
    a.Part(kMatte, MeshFactory::Cylinder(kR + 0.006f, kBand, kPuckSides, 0, 1, MeshFactory::kOpenTop),
           {p.trim}, {0, -kHalf + kBand * 0.5f, 0});
}

void King(Assembly& a, const TeamPalette& p) {
    Base(a, p);
    a.Part(kMatte, MeshFactory::Cylinder(0.17f, 0.34f, kPartSides, 0.03f, 2, kStanding), {p.body, p.top},
           {0, kHalf + 0.17f, 0});
    Ring(a, p, 0.2f, 0.05f, kHalf + 0.04f);
    Ring(a, p, 0.17f, 0.04f, kHalf + 0.32f);
    a.Part(kShiny, MeshFactory::Sphere(0.19f, 14, 6), {p.top}, {0, 0.62f, 0});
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
    Assembly a(scene, root, level, p);
    a.skin()->height = ModelTop(level);
    if (level == 0) {
        King(a, p);
        a.MergeParts();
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
        a.Part(kShiny, MeshFactory::Crown(0.235f, 0.04f, 8, 0.07f, 0.025f), {p.accent},
               {0, top2 + 0.045f, 0});
        Spire(a, p, 0.08f, 0.22f, top2 + tier3);
        Gem(a, p, 0.055f, top2 + tier3 + 0.24f);
    }
    a.MergeParts();
    return root;
}

}  // namespace pf
