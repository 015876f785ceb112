#include "view/PieceModelBuilder.h"

#include <algorithm>
#include <cmath>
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
constexpr float kTau = 6.2831853f;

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
    float specular, shininess, rim;
};
constexpr Look kLooks[kFinishes] = {{0.33f, 36, 0.18f}, {0.6f, 36, 0.3f}, {0.9f, 36, 0.4f}};
const char* const kPartNames[kFinishes] = {"Body", "Accents", "Gem"};
// The body's look by skin finish (matte, satin, metal, glass); glass glows a little
// in the skin's glow colour.
struct BodyLook {
    float specular, shininess, rim, glow;
};
constexpr BodyLook kBodyLooks[int(SkinFinish::kCount)] = {
    {0.33f, 36, 0.18f, 0}, {0.55f, 28, 0.28f, 0}, {0.95f, 70, 0.36f, 0}, {0.7f, 50, 0.55f, 0.22f}};

// [SECTION] Families ------------------------------------------------------------------

enum class Outline { Prism, Coin, Spool, Layered };
enum Style { kClassic, kTower, kCrest };

// The puck's outline: sides of the puck and of the parts on it, edge rounding, how far
// its corners reach (relative to the round puck, so a polygon looks as large), and how
// it is stacked.
struct Shape {
    int sides, partSides;
    float bevel, reach;
    Outline kind;
};
const Shape kShapes[9] = {
    {kPuckSides, kPartSides, 0.06f, 1.f, Outline::Prism},  // round
    {6, 6, 0.03f, 1.07f, Outline::Prism},                  // hexagon
    {8, 8, 0.025f, 1.04f, Outline::Prism},                 // octagon
    {4, 4, 0.035f, 1.18f, Outline::Prism},                 // square
    {5, 5, 0.03f, 1.1f, Outline::Prism},                   // pentagon
    {kPuckSides, kPartSides, 0.02f, 1.f, Outline::Coin},   // coin with a raised rim
    {kPuckSides, kPartSides, 0.03f, 1.f, Outline::Spool},  // narrower above
    {3, 3, 0.05f, 1.32f, Outline::Prism},                  // rounded triangle
    {12, 12, 0.02f, 1.f, Outline::Layered},                // two discs and a seam
};

struct Family {
    const Shape& shape;
    Style style;
};

Family FamilyOf(int index) {
    const int n = PieceModelBuilder::kFamilies;
    index = ((index % n) + n) % n;
    return {kShapes[index % 9], Style(index / 9)};
}

// Few-sided shapes are drawn with flat faces, so a hexagon reads as one.
MeshFactory::Shared Faceted(const MeshFactory::Shared& smooth) {
    static std::map<uint64_t, MeshFactory::Shared> cache;
    MeshFactory::Shared& slot = cache[smooth->id()];
    if (slot) return slot;
    auto m = std::make_shared<Mesh>();
    m->name = smooth->name + "-faceted";
    for (int s = 0; s < smooth->subMeshCount(); ++s) {
        const SubMesh sub = smooth->subMesh(s);
        for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3) {
            const Vec3 a = smooth->positions[smooth->indices[i]],
                       b = smooth->positions[smooth->indices[i + 1]],
                       c = smooth->positions[smooth->indices[i + 2]];
            const Vec3 cross = glm::cross(b - a, c - a);
            if (glm::length(cross) < 1e-10f) continue;
            const Vec3 n = glm::normalize(cross);
            m->AddTriangle(m->AddVertex(a, n), m->AddVertex(b, n), m->AddVertex(c, n));
        }
        m->EndSubMesh();
    }
    m->MarkChanged();
    slot = std::move(m);
    return slot;
}

MeshFactory::Shared FacetedIf(int sides, MeshFactory::Shared mesh) {
    return sides <= 8 ? Faceted(mesh) : mesh;
}

// [SECTION] Assembly ------------------------------------------------------------------

class Assembly {
  public:
    Assembly(Scene& scene, GameObject* root, int level, int family, const TeamPalette& palette)
        : scene_(scene),
          root_(root),
          skin_(root->AddComponent<PieceSkin>()),
          level_(level),
          family_(family),
          palette_(palette) {}

    void Part(Finish finish, const MeshFactory::Shared& mesh, std::vector<Vec3> colors, Vec3 at,
              Vec3 scale = Vec3(1.f), Quat rotation = QuatIdentity()) {
        std::vector<Vec4> painted;
        for (Vec3 c : colors) painted.emplace_back(c, 1.f);
        const Mat4 m =
            glm::translate(Mat4(1.f), at) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.f), scale);
        // The highest corner of the part's bounds, turned as the part is.
        const Bounds& b = mesh->bounds();
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                              i & 4 ? b.max.z : b.min.z};
            top_ = std::max(top_, Vec3(m * Vec4(corner, 1.f)).y);
        }
        parts_[finish].push_back({mesh, std::move(painted), m});
    }

    // One renderer per finish in use; the body casts the piece's shadow.
    void MergeParts() {
        const BodyLook body = kBodyLooks[int(palette_.finish)];
        for (int f = 0; f < kFinishes; ++f) {
            if (parts_[f].empty()) continue;
            GameObject* g = scene_.Create(kPartNames[f], &root_->transform());
            Material m = Material::Color(Vec3(1.f));
            m.vertexColors = true;
            m.specular = kLooks[f].specular;
            m.shininess = kLooks[f].shininess;
            m.rim = kLooks[f].rim;
            if (f == kMatte) {
                m.specular = body.specular;
                m.shininess = body.shininess;
                m.rim = body.rim;
                m.emissive = palette_.glow * body.glow;
            }
            if (f == kGem) m.emissive = palette_.glow * 0.35f;
            auto* r = g->AddComponent<MeshRenderer>(MergedMesh(f), m);
            if (f == kMatte) {
                r->shadowBlob = true;
                r->shadowRadius = kR * 1.45f;
            }
            skin_->Add(r);
        }
        skin_->height = top_;
    }

  private:
    struct Piece {
        MeshFactory::Shared mesh;
        std::vector<Vec4> colors;
        Mat4 transform;
    };

    // Pieces of one level, family and skin share their meshes, as the factory's shapes do.
    MeshFactory::Shared MergedMesh(int finish) {
        static std::map<std::vector<float>, MeshFactory::Shared> cache;
        std::vector<float> key{float(level_), float(finish), float(family_), float(int(palette_.pattern))};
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
    int family_;
    TeamPalette palette_;
    float top_ = -kHalf;
    std::vector<Piece> parts_[kFinishes];
};

// What stands on another part needs neither a bottom face nor a rounded foot.
constexpr unsigned kStanding = MeshFactory::kOpenBottom | MeshFactory::kSharpBottom;

// Around the y axis, so a part's +x points along angle phi of the lathe's circle.
Quat Around(float phi) {
    return glm::angleAxis(-phi, kUp);
}
Vec3 OnCircle(float radius, float phi, float y) {
    return {radius * std::cos(phi), y, radius * std::sin(phi)};
}

// [SECTION] Parts ---------------------------------------------------------------------

// A lathe-like tier: sides in the body colour, a lighter top face.
void Tier(Assembly& a, const TeamPalette& p, const Shape& s, float radius, float height, float bottom) {
    a.Part(kMatte,
           FacetedIf(s.partSides, MeshFactory::Cylinder(radius * s.reach, height, s.partSides,
                                                        std::min(0.04f, height * 0.3f), 2, kStanding)),
           {p.body, p.top}, {0, bottom + height * 0.5f, 0});
}

void Ring(Assembly& a, const TeamPalette& p, const Shape& s, float radius, float tube, float y) {
    a.Part(kShiny, MeshFactory::Torus(radius, tube, s.partSides, kTubeSides), {p.accent}, {0, y, 0});
}

void Dome(Assembly& a, const TeamPalette& p, const Shape& s, float radius, float y, float squash = 0.6f) {
    a.Part(kShiny, FacetedIf(s.partSides, MeshFactory::Dome(radius, s.partSides, 4)), {p.accent}, {0, y, 0},
           {1.f, squash, 1.f});
}

void Spire(Assembly& a, const TeamPalette& p, const Shape& s, float radius, float height, float bottom) {
    a.Part(kShiny, FacetedIf(s.partSides, MeshFactory::Cone(radius, height, s.partSides)), {p.accent},
           {0, bottom + height * 0.5f, 0});
}

// A pyramid of at least four faces, whatever the outline.
void Pyramid(Assembly& a, const TeamPalette& p, const Shape& s, float radius, float height, float bottom) {
    const int sides = s.partSides > 8 ? 6 : std::max(s.partSides, 4);
    a.Part(kShiny, Faceted(MeshFactory::Cone(radius, height, sides)), {p.accent},
           {0, bottom + height * 0.5f, 0});
}

void Gem(Assembly& a, const TeamPalette& p, float radius, float y) {
    a.Part(kGem, MeshFactory::Sphere(radius, 8, 5), {glm::mix(p.glow, Vec3(1.f), 0.3f)}, {0, y, 0});
}

// An eight-faced cut stone.
void Star(Assembly& a, const TeamPalette& p, float radius, float y) {
    a.Part(kGem, Faceted(MeshFactory::Sphere(radius, 4, 2)), {glm::mix(p.glow, Vec3(1.f), 0.3f)},
           {0, y + radius * 0.2f, 0}, {1.f, 1.4f, 1.f});
}

void Orb(Assembly& a, const TeamPalette& p, float radius, float y, bool glowing = false) {
    a.Part(glowing ? kGem : kShiny, MeshFactory::Sphere(radius, 12, 6),
           {glowing ? glm::mix(p.glow, Vec3(1.f), 0.3f) : p.accent}, {0, y, 0});
}

// Small blocks around the top edge, as on a tower.
void Battlements(Assembly& a, const TeamPalette& p, const Shape& s, float radius, float size, float deck) {
    const int n = s.sides <= 8 ? std::max(s.sides, 4) : 8;
    for (int i = 0; i < n; ++i) {
        const float phi = kTau * float(i) / float(n);
        a.Part(kShiny, MeshFactory::Box(Vec3(size)), {p.accent}, OnCircle(radius, phi, deck + size * 0.5f),
               Vec3(1.f), Around(phi));
    }
}

// Thin upright blades pointing out from the centre.
void Fins(Assembly& a, const TeamPalette& p, float radius, float length, float height, float deck, int n) {
    for (int i = 0; i < n; ++i) {
        const float phi = kTau * (float(i) + 0.5f) / float(n);
        a.Part(kShiny, MeshFactory::Box({length, height, 0.035f}), {p.accent},
               OnCircle(radius, phi, deck + height * 0.5f), Vec3(1.f), Around(phi));
    }
}

// [SECTION] The puck and the skin's pattern -------------------------------------------

float Reach(const Shape& s) {
    return kR * s.reach;
}
// Distance from the centre to the middle of a side face.
float Inradius(const Shape& s) {
    return Reach(s) * std::cos(kTau * 0.5f / float(s.sides));
}

// The puck every piece stands on, with a darker band at its foot so it stands out
// from the ground whatever the island's colour. The band is the puck's bottom: the
// body starts inside it, open below, and the band is open above, where the body
// fills it. A few pixels tall on screen, the band needs no rounded edge.
void Base(Assembly& a, const TeamPalette& p, const Shape& s) {
    constexpr float kBand = 0.075f, kInside = 0.05f;
    const float r = Reach(s);
    auto prism = [&](float radius, float height, float bevel, unsigned omit) {
        return FacetedIf(s.sides, MeshFactory::Cylinder(radius, height, s.sides, bevel, 2, omit));
    };
    a.Part(kMatte,
           FacetedIf(s.sides, MeshFactory::Cylinder(r + 0.006f, kBand, s.sides, 0, 1, MeshFactory::kOpenTop)),
           {p.trim}, {0, -kHalf + kBand * 0.5f, 0});
    switch (s.kind) {
        case Outline::Prism:
        case Outline::Coin:
            a.Part(kMatte, prism(r, kPuckHeight - kInside, s.bevel, kStanding), {p.body, p.top},
                   {0, kInside * 0.5f, 0});
            // A raised rim round the top face, as on a coin.
            if (s.kind == Outline::Coin)
                a.Part(kMatte, MeshFactory::Torus(r - 0.03f, 0.03f, s.partSides, kTubeSides), {p.top},
                       {0, kHalf, 0});
            break;
        case Outline::Spool: {
            const float low = 0.165f - kInside;
            a.Part(kMatte, prism(r, low, s.bevel, kStanding), {p.body, p.top},
                   {0, -kHalf + kInside + low * 0.5f, 0});
            const float high = kPuckHeight - 0.165f;
            a.Part(kMatte, prism(r * 0.84f, high, s.bevel, kStanding), {p.body, p.top},
                   {0, kHalf - high * 0.5f, 0});
            break;
        }
        case Outline::Layered: {
            const float low = 0.16f - kInside, seam = 0.03f, high = kPuckHeight - 0.16f - seam;
            a.Part(kMatte, prism(r, low, s.bevel, kStanding), {p.body, p.top},
                   {0, -kHalf + kInside + low * 0.5f, 0});
            a.Part(kMatte, prism(r * 0.9f, seam, 0, kStanding), {p.trim},
                   {0, -kHalf + 0.16f + seam * 0.5f, 0});
            a.Part(kMatte, prism(r, high, s.bevel, kStanding), {p.body, p.top}, {0, kHalf - high * 0.5f, 0});
            break;
        }
    }
}

// Where the puck's side can carry a pattern: from above the foot band to below the
// rounded top edge, or to the top of the lower part of a stepped puck.
struct Side {
    float low, high;
};
Side SideOf(const Shape& s) {
    const float low = -kHalf + 0.075f;
    switch (s.kind) {
        case Outline::Spool:
            return {low, -kHalf + 0.165f};
        case Outline::Layered:
            return {low, -kHalf + 0.16f};
        default:
            return {low, kHalf - s.bevel - 0.01f};
    }
}

void Pattern(Assembly& a, const TeamPalette& p, const Shape& s) {
    const float r = Reach(s), in = Inradius(s);
    const Side side = SideOf(s);
    const float span = side.high - side.low;
    auto band = [&](float y, float height, Vec3 color) {
        a.Part(kShiny,
               FacetedIf(s.sides, MeshFactory::Cylinder(r + 0.005f, height, s.sides, 0, 1,
                                                        MeshFactory::kOpenTop | MeshFactory::kOpenBottom)),
               {color}, {0, y, 0});
    };
    // One mark per side face of a polygon, eight round a round puck.
    const int marks = s.sides <= 8 ? s.sides : 8;
    switch (p.pattern) {
        case SkinPattern::Plain:
        case SkinPattern::kCount:
            break;
        case SkinPattern::Bands:
            band(side.low + span * 0.3f, 0.024f, p.accent);
            band(side.low + span * 0.75f, 0.024f, p.accent);
            break;
        case SkinPattern::TwoTone:  // the upper half of the side in the accent colour
            band(side.low + span * 0.72f, span * 0.56f, p.accent);
            break;
        case SkinPattern::Studs:
            for (int i = 0; i < 8; ++i) {
                const float phi = kTau * (float(i) + 0.5f) / 8.f;
                a.Part(kShiny, MeshFactory::Sphere(0.032f, 8, 4), {p.accent},
                       OnCircle((s.kind == Outline::Spool ? in * 0.84f : in) - 0.06f, phi, kHalf));
            }
            break;
        case SkinPattern::Stripe: {
            const float deck = s.kind == Outline::Spool ? in * 0.84f : in;
            a.Part(kShiny, MeshFactory::Box({0.09f, 0.014f, deck * 1.7f}), {p.accent},
                   {0, kHalf + 0.004f, 0});
            break;
        }
        case SkinPattern::Notches:
            for (int i = 0; i < marks; ++i) {
                const float phi = kTau * float(i) / float(marks);
                a.Part(kShiny, MeshFactory::Box({0.07f, span + 0.04f, 0.06f}), {p.trim},
                       OnCircle(r - 0.01f, phi, side.low + span * 0.5f), Vec3(1.f), Around(phi));
            }
            break;
        case SkinPattern::Halo:
            a.Part(kGem, MeshFactory::Torus(r + 0.03f, 0.032f, s.partSides, kTubeSides),
                   {glm::mix(p.glow, Vec3(1.f), 0.2f)}, {0, -kHalf + 0.085f, 0});
            break;
        case SkinPattern::Spots:
            // Flat dots on the middle of each side face, turned to face out.
            for (int i = 0; i < marks; ++i) {
                const float phi = kTau * (float(i) + 0.5f) / float(marks);
                const Quat out = Around(phi) * glm::angleAxis(-kTau * 0.25f, Vec3(0, 0, 1));
                a.Part(kShiny, MeshFactory::Disc(0.055f, 10), {p.accent},
                       OnCircle(in + 0.004f, phi, side.low + span * 0.55f), Vec3(1.f), out);
            }
            break;
    }
}

// [SECTION] Styles --------------------------------------------------------------------

void Classic(Assembly& a, const TeamPalette& p, const Shape& s, int level) {
    const float tier2 = 0.14f;
    if (level >= 2) Ring(a, p, s, s.kind == Outline::Coin ? kR - 0.13f : kR - 0.055f, 0.035f, kHalf);
    if (level == 3) Dome(a, p, s, 0.17f, kHalf);
    if (level >= 4) Tier(a, p, s, 0.24f, tier2, kHalf);
    const float top2 = kHalf + tier2;
    if (level == 4) Dome(a, p, s, 0.13f, top2);
    if (level >= 6) Ring(a, p, s, 0.2f, 0.03f, top2);
    if (level == 5 || level == 6) Spire(a, p, s, 0.09f, 0.28f, top2);
    if (level == 6) Gem(a, p, 0.05f, top2 + 0.27f);
    if (level >= 7) {
        const float tier3 = 0.1f;
        Tier(a, p, s, 0.16f, tier3, top2);
        a.Part(kShiny, MeshFactory::Crown(0.235f, 0.04f, 8, 0.07f, 0.025f), {p.accent},
               {0, top2 + 0.045f, 0});
        Spire(a, p, s, 0.08f, 0.22f, top2 + tier3);
        Gem(a, p, 0.055f, top2 + tier3 + 0.24f);
    }
}

void Tower(Assembly& a, const TeamPalette& p, const Shape& s, int level) {
    const float in = s.kind == Outline::Spool ? Inradius(s) * 0.84f : Inradius(s);
    // The style's mark on a bare puck: a raised plate in the middle of the top face.
    a.Part(
        kShiny,
        FacetedIf(s.partSides, MeshFactory::Cylinder(0.13f * s.reach, 0.025f, s.partSides, 0, 1, kStanding)),
        {p.accent, p.top}, {0, kHalf + 0.0125f, 0});
    if (level >= 2) Battlements(a, p, s, in - 0.055f, 0.07f, kHalf);
    if (level == 3) Orb(a, p, 0.12f, kHalf + 0.1f);
    const float tier2 = 0.16f, top2 = kHalf + tier2;
    if (level >= 4) Tier(a, p, s, 0.25f, tier2, kHalf);
    if (level == 4) Orb(a, p, 0.11f, top2 + 0.09f);
    if (level == 5 || level == 6) {
        const float column = level == 5 ? 0.22f : 0.26f;
        a.Part(kShiny, MeshFactory::Cylinder(0.07f, column, kPartSides, 0.01f, 1, kStanding), {p.accent},
               {0, top2 + column * 0.5f, 0});
        Orb(a, p, level == 5 ? 0.09f : 0.075f, top2 + column + 0.06f, level == 6);
    }
    if (level >= 6) Battlements(a, p, s, 0.25f * s.reach * 0.78f, 0.055f, top2);
    if (level >= 7) {
        const float tier3 = 0.1f, top3 = top2 + tier3, column = 0.22f;
        Tier(a, p, s, 0.17f, tier3, top2);
        a.Part(kShiny, MeshFactory::Cylinder(0.065f, column, kPartSides, 0.01f, 1, kStanding), {p.accent},
               {0, top3 + column * 0.5f, 0});
        // A cube stood on its corner.
        a.Part(kGem, Faceted(MeshFactory::Box(Vec3(0.085f))), {glm::mix(p.glow, Vec3(1.f), 0.3f)},
               {0, top3 + column + 0.065f, 0}, Vec3(1.f), EulerDegrees({45, 0, 35}));
    }
}

void Crest(Assembly& a, const TeamPalette& p, const Shape& s, int level) {
    const float in = s.kind == Outline::Spool ? Inradius(s) * 0.84f : Inradius(s);
    // The style's mark on a bare puck: a diamond inlaid in the top face.
    a.Part(kShiny, MeshFactory::Disc(0.13f, 4), {p.accent}, {0, kHalf + 0.003f, 0});
    if (level >= 2) Fins(a, p, in - 0.09f, 0.14f, 0.09f, kHalf, 4);
    if (level == 3) Pyramid(a, p, s, 0.2f, 0.16f, kHalf);
    const float tier2 = 0.12f, top2 = kHalf + tier2;
    if (level >= 4) Tier(a, p, s, 0.24f, tier2, top2 - tier2);
    if (level == 4) Pyramid(a, p, s, 0.17f, 0.16f, top2);
    if (level == 5 || level == 6) Pyramid(a, p, s, 0.12f, 0.3f, top2);
    if (level >= 6) Fins(a, p, 0.17f, 0.1f, 0.08f, top2, 6);
    if (level == 6) Star(a, p, 0.06f, top2 + 0.3f);
    if (level >= 7) {
        const float tier3 = 0.09f, top3 = top2 + tier3;
        Tier(a, p, s, 0.17f, tier3, top2);
        a.Part(kShiny, MeshFactory::Crown(0.24f, 0.045f, 6, 0.09f, 0.025f), {p.accent}, {0, top2 + 0.05f, 0});
        Pyramid(a, p, s, 0.1f, 0.3f, top3);
        Star(a, p, 0.065f, top3 + 0.31f);
    }
}

void King(Assembly& a, const TeamPalette& p, const Family& f) {
    const Shape& s = f.shape;
    Base(a, p, s);
    Pattern(a, p, s);
    const float column = 0.34f;
    a.Part(kMatte,
           FacetedIf(s.partSides, MeshFactory::Cylinder(0.17f, column, s.partSides, 0.03f, 2, kStanding)),
           {p.body, p.top}, {0, kHalf + column * 0.5f, 0});
    switch (f.style) {
        case kClassic:
            Ring(a, p, s, 0.2f, 0.05f, kHalf + 0.04f);
            Ring(a, p, s, 0.17f, 0.04f, kHalf + 0.32f);
            a.Part(kShiny, MeshFactory::Sphere(0.19f, 14, 6), {p.top}, {0, 0.62f, 0});
            Gem(a, p, 0.05f, 0.82f);
            break;
        case kTower: {
            Battlements(a, p, s, 0.2f, 0.06f, kHalf);
            a.Part(kShiny, MeshFactory::Sphere(0.19f, 14, 6), {p.top}, {0, 0.62f, 0});
            a.Part(kGem, Faceted(MeshFactory::Box(Vec3(0.075f))), {glm::mix(p.glow, Vec3(1.f), 0.3f)},
                   {0, 0.86f, 0}, Vec3(1.f), EulerDegrees({45, 0, 35}));
            break;
        }
        case kCrest:
            Fins(a, p, 0.22f, 0.12f, 0.2f, kHalf, 4);
            a.Part(kShiny, Faceted(MeshFactory::Sphere(0.19f, 8, 4)), {p.top}, {0, 0.62f, 0});
            Star(a, p, 0.055f, 0.82f);
            break;
    }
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

Material PieceModelBuilder::BodyMaterial(const TeamPalette& p) {
    const BodyLook body = kBodyLooks[int(p.finish)];
    Material m = Material::Color(Vec3(1.f));
    m.specular = body.specular;
    m.shininess = body.shininess;
    m.rim = body.rim;
    m.emissive = p.glow * body.glow;
    return m;
}

GameObject* PieceModelBuilder::Build(Scene& scene, int level, bool ai, int modelIndex, int skinIndex) {
    return Build(scene, level, TeamPalette::For(ai, skinIndex), ai ? 0 : modelIndex);
}

GameObject* PieceModelBuilder::Build(Scene& scene, int level, const TeamPalette& p, int family) {
    level = std::clamp(level, 0, kRichestLevel);
    family = ((family % kFamilies) + kFamilies) % kFamilies;
    const Family f = FamilyOf(family);
    GameObject* root = scene.Create("Model");
    Assembly a(scene, root, level, family, p);
    if (level == 0) {
        King(a, p, f);
    } else {
        Base(a, p, f.shape);
        Pattern(a, p, f.shape);
        switch (f.style) {
            case kClassic:
                Classic(a, p, f.shape, level);
                break;
            case kTower:
                Tower(a, p, f.shape, level);
                break;
            case kCrest:
                Crest(a, p, f.shape, level);
                break;
        }
    }
    a.MergeParts();
    // The first family keeps the label heights its pieces have always had.
    if (family == 0) root->GetComponent<PieceSkin>()->height = ModelTop(level);
    return root;
}

}  // namespace pf
