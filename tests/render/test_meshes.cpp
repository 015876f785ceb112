/*
 * Checks generated meshes by their geometry instead of by stored vertex lists. Three helpers walk
 * the index triples and reduce a mesh to one number each: enclosed volume, unmatched edges and
 * faces wound against their normals. They index without checks, so they need a mesh that Validate
 * accepts. A table of shapes goes through all three, and further tests cover left-out cylinder
 * parts, the dome, the bevel, cached and copied meshes, fault messages and nonsense parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

#include "engine/render/MeshFactory.h"

namespace pf {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Signed volume by the divergence theorem: positive when every face winds outwards.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        // Each triangle forms a tetrahedron with the origin, of volume a.(b x c)/6: corners
        // (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. Over a closed
        // surface the parts outside the shape cancel; over an open one the sum depends on where
        // the origin lies.
        v += double(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return v;
}

// Edges, welded by position (seams duplicate vertices), minus their reverses: empty
// when the surface is closed and consistently wound.
int UnpairedEdges(const Mesh& m) {
    // Positions are rounded to a grid of 1/10000, so 0.5 and 0.50001 both become 5000 and count as
    // one point.
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    using Key = decltype(key(Vec3{}));
    std::map<std::pair<Key, Key>, int> count;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            Key a = key(m.positions[m.indices[i + e]]), b = key(m.positions[m.indices[i + (e + 1) % 3]]);
            if (a == b) continue;
            // A neighbour wound the same way walks the shared edge from b to a and brings both
            // entries back to 0. One wound the other way leaves 2 and -2.
            count[{a, b}]++;
            count[{b, a}]--;
        }
    }
    int unpaired = 0;
    for (auto& [edge, n] : count) unpaired += std::abs(n);
    // An edge with no partner leaves 1 and -1, which sum to 2 in absolute value, hence the
    // halving.
    return unpaired / 2;
}

// Triangles whose winding disagrees with their vertex normals.
int InvertedFaces(const Mesh& m) {
    int bad = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The cross product is twice the triangle's area long; a collapsed triangle has no
        // dependable direction to compare.
        if (glm::length(face) < 1e-9f) continue;
        if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++bad;
    }
    return bad;
}

// The mesh is built when the test calls build, not when the table is set up. The closed flag picks
// the checks: paired edges and volume for solids, upward normals for flat sheets.
struct Shape {
    const char* name;
    std::function<Mesh()> build;
    bool closed;
    double volume;     // expected for closed shapes (0: only its sign is checked)
    double tolerance;  // relative
};

// Volumes come from the usual formulas; the capsule is a cylinder of height 1 between two half
// spheres of radius 0.5. Flat facets cut inside the true curve: 96 sides lose about 0.07% of a
// circle's area, well within the 1% allowed. The box has no curves, so its tolerance is far
// tighter.
const Shape kShapes[] = {
    {"cylinder", [] { return MeshFactory::BuildCylinder(0.5f, 0.3f, 96); }, true, kPi * 0.25 * 0.3, 0.01},
    {"bevelled puck", [] { return MeshFactory::BuildCylinder(0.5f, 0.3f, 96, 0.08f, 4); }, true, 0, 0},
    {"fully rounded puck", [] { return MeshFactory::BuildCylinder(0.5f, 0.2f, 64, 0.1f, 6); }, true, 0, 0},
    {"puck rounded on top only",
     [] { return MeshFactory::BuildCylinder(0.5f, 0.3f, 96, 0.08f, 4, MeshFactory::kSharpBottom); }, true, 0,
     0},
    {"sphere", [] { return MeshFactory::BuildSphere(1.f, 96, 48); }, true, 4.0 / 3 * kPi, 0.01},
    {"cone", [] { return MeshFactory::BuildCone(0.5f, 1.f, 96); }, true, kPi * 0.25 / 3, 0.01},
    {"box",
     [] {
         return MeshFactory::BuildBox({1, 2, 3});
     },
     true, 6, 1e-5},
    {"torus", [] { return MeshFactory::BuildTorus(1.f, 0.25f, 96, 48); }, true, 2 * kPi* kPi * 0.0625, 0.01},
    {"capsule", [] { return MeshFactory::BuildCapsule(0.5f, 2.f, 96, 24); }, true,
     kPi * 0.25 * 1 + 4.0 / 3 * kPi * 0.125, 0.01},
    {"crown", [] { return MeshFactory::BuildCrown(0.5f, 0.2f, 5, 0.2f, 0.05f); }, true, 0, 0},
    {"disc", [] { return MeshFactory::BuildDisc(1.f, 32); }, false, 0, 0},
    {"ring", [] { return MeshFactory::BuildDisc(1.f, 32, 0.5f); }, false, 0, 0},
    {"grid", [] { return MeshFactory::BuildGrid(4, 2, 8, 4); }, false, 0, 0},
};

TEST(RenderMesh, GeneratedShapesAreWellFormedAndFaceOut) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        Mesh m = s.build();
        EXPECT_EQ(m.Validate(), "");  // unit normals, indices in range, whole sub-meshes
        // An empty mesh would pass the helper checks with zeros, so it ends the test here.
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(InvertedFaces(m), 0);
        if (s.closed) {
            EXPECT_EQ(UnpairedEdges(m), 0);
            double v = SignedVolume(m);
            // A solid turned inside out, normals included, still pairs its edges and agrees with
            // its normals; the sign of the volume gives it away.
            EXPECT_GT(v, 0);
            if (s.volume > 0) {
                EXPECT_NEAR(v, s.volume, s.volume * s.tolerance);
            }
        } else {
            for (const Vec3& n : m.normals) EXPECT_EQ(n, kUp);
        }
        // Centred on the origin.
        Vec3 c = m.bounds().center();
        EXPECT_NEAR(glm::length(c), 0, 1e-4f);
    }
}

TEST(RenderMesh, CylinderPartsLeftOutKeepTheOthersInTheirSubMeshes) {
    using F = MeshFactory;
    const Mesh whole = F::BuildCylinder(0.5f, 0.3f, 24, 0.05f, 2);
    const struct {
        unsigned omit;
        bool top, bottom;
    } cases[] = {{F::kOpenTop, false, true},
                 {F::kOpenBottom, true, false},
                 {F::kOpenTop | F::kOpenBottom, false, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.omit);
        Mesh m = F::BuildCylinder(0.5f, 0.3f, 24, 0.05f, 2, c.omit);
        EXPECT_EQ(m.Validate(), "");
        // A left-out part keeps its place as an empty range, so the numbers 0 for side, 1 for top
        // and 2 for bottom hold whatever is omitted.
        ASSERT_EQ(m.subMeshCount(), 3);
        EXPECT_EQ(m.subMesh(0).indexCount, whole.subMesh(0).indexCount);
        EXPECT_EQ(m.subMesh(1).indexCount, c.top ? whole.subMesh(1).indexCount : 0u);
        EXPECT_EQ(m.subMesh(2).indexCount, c.bottom ? whole.subMesh(2).indexCount : 0u);
        if (c.bottom) {
            // Facing down shows that this range really holds the bottom and not another part moved
            // into its slot.
            EXPECT_EQ(m.normals[m.indices[m.subMesh(2).firstIndex]], -kUp);
        }
    }
    // A sharp bottom: the side reaches the full radius at the foot, and the bottom cap
    // covers all of it.
    Mesh sharp = F::BuildCylinder(0.5f, 0.3f, 24, 0.05f, 2, F::kSharpBottom);
    float footRadius = 0;
    for (const Vec3& p : sharp.positions)
        if (p.y < -0.15f + 1e-5f) footRadius = std::max(footRadius, glm::length(Flat(p)));
    EXPECT_NEAR(footRadius, 0.5f, 1e-5f);
    EXPECT_LT(sharp.indices.size(), whole.indices.size());
}

TEST(RenderMesh, DomeIsTheUpperHalfOfTheSphere) {
    Mesh dome = MeshFactory::BuildDome(1.f, 32, 8);
    EXPECT_EQ(dome.Validate(), "");
    EXPECT_EQ(InvertedFaces(dome), 0);
    for (const Vec3& p : dome.positions) {
        EXPECT_GE(p.y, -1e-6f);
        EXPECT_NEAR(glm::length(p), 1.f, 1e-5f);
    }
    // The loop above would also pass for a smaller patch of the sphere; these two show that the
    // dome reaches the pole and the full radius.
    EXPECT_NEAR(dome.bounds().max.y, 1.f, 1e-6f);
    EXPECT_NEAR(dome.bounds().max.x, 1.f, 1e-6f);
    // Open only along its rim: 32 unmatched edges at the equator.
    EXPECT_EQ(UnpairedEdges(dome), 32);
}

TEST(RenderMesh, PuckSubMeshesAndBevel) {
    Mesh sharp = MeshFactory::BuildCylinder(0.5f, 0.3f, 32);
    Mesh round = MeshFactory::BuildCylinder(0.5f, 0.3f, 32, 0.1f);
    ASSERT_EQ(sharp.subMeshCount(), 3);  // side, top, bottom
    ASSERT_EQ(round.subMeshCount(), 3);
    EXPECT_LT(SignedVolume(round), SignedVolume(sharp));
    // The bevel cuts into the corners and leaves the outer radius and half height as they were.
    EXPECT_NEAR(round.bounds().max.x, 0.5f, 1e-5f);
    EXPECT_NEAR(round.bounds().max.y, 0.15f, 1e-5f);
    // Every top-cap vertex lies inside the bevel.
    SubMesh top = round.subMesh(1);
    // The range counts entries of the index list, not vertices, so each position is looked up
    // through indices. The cap's limit is radius 0.5 less bevel 0.1, which is 0.4.
    for (uint32_t i = top.firstIndex; i < top.firstIndex + top.indexCount; ++i) {
        Vec3 p = round.positions[round.indices[i]];
        EXPECT_LE(glm::length(Flat(p)), 0.4f + 1e-5f);
        EXPECT_EQ(round.normals[round.indices[i]], kUp);
    }
}

TEST(RenderMesh, SharedMeshesAreCachedByParameters) {
    auto a = MeshFactory::Cylinder(0.5f, 0.3f, 24, 0.05f);
    auto b = MeshFactory::Cylinder(0.5f, 0.3f, 24, 0.05f);
    auto c = MeshFactory::Cylinder(0.5f, 0.31f, 24, 0.05f);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_NE(a->id(), c->id());
    // A copy is a different mesh to the GPU caches; an edit bumps the version.
    Mesh copy = *a;
    EXPECT_NE(copy.id(), a->id());
    uint32_t v = copy.version();
    copy.positions[0].y += 1;
    copy.MarkChanged();
    EXPECT_GT(copy.version(), v);
    // Vertices start between -0.15 and 0.15 in height, so raising any one by 1 puts it at 0.85 or
    // more, above the old top. The bounds must therefore follow the edit.
    EXPECT_GT(copy.bounds().max.y, a->bounds().max.y);
}

TEST(RenderMesh, ValidateNamesTheFault) {
    Mesh m = MeshFactory::BuildBox({1, 1, 1});
    m.name = "crate";
    // One index too many breaks the grouping in threes. The two pushed below complete the triangle
    // 0, 1, 999, which leaves the out-of-range index as the fault to name.
    m.indices.push_back(0);
    EXPECT_NE(m.Validate().find("whole number of triangles"), std::string::npos);
    m.indices.push_back(1);
    m.indices.push_back(999);
    EXPECT_NE(m.Validate().find("crate: index"), std::string::npos);
}

TEST(RenderMesh, BadParametersStillGiveAShape) {
    const float nan = std::nanf("");
    // NaN fails every ordered comparison, so a plain "too small" test lets it through; zero,
    // negative and huge counts are tried as well. The builders must still return a valid mesh with
    // triangles.
    for (Mesh m : {MeshFactory::BuildCylinder(-1, nan, 1, 99, 0), MeshFactory::BuildSphere(0, 0, 0),
                   MeshFactory::BuildTorus(nan, 5), MeshFactory::BuildCrown(0.5f, 0.2f, 0, nan, 9),
                   MeshFactory::BuildGrid(nan, -3, 0, 100000)}) {
        EXPECT_EQ(m.Validate(), "");
        EXPECT_GT(m.triangleCount(), 0u);
    }
}

}  // namespace
}  // namespace pf
