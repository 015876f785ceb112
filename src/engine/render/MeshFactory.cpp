// Index
//   [SECTION] Builders (one per shape; the round ones share a lathe)
//   [SECTION] Shared meshes (the cached calls)

#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "engine/core/Log.h"

namespace pf {
namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;
// Lengths and radii at or below this count as zero.
constexpr float kEps = 1e-6f;

// A point of a lathe profile in the (radius, y) half-plane, with its normal there.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Sweeps a profile around the y axis. Walking the profile, its outside must be on the
// right (normal = tangent turned clockwise in the (r, y) plane); rings that collapse
// onto the axis drop their zero-area triangles.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices are offset by the vertices already present, so several sweeps can go into one mesh,
    // as a cone's side and base do.
    uint32_t base = uint32_t(m.positions.size());
    uint32_t ring = uint32_t(segments + 1);  // the seam is doubled
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            // The modulo gives the last column the angle 0 exactly, so the doubled seam closes
            // without a crack from rounding.
            float phi = kTau * float(j % segments) / float(segments);
            float c = std::cos(phi), s = std::sin(phi);
            m.AddVertex({p.r * c, p.y, p.r * s}, glm::normalize(Vec3(p.nr * c, p.ny, p.nr * s)));
        }
    }
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t a = base + uint32_t(i) * ring + j, b = a + 1;
            uint32_t d = a + ring, c = d + 1;
            // This triangle has its ring edge on the next ring, the other one on the current ring,
            // so each is dropped when its own ring is a point. A cone's side, ending at radius 0,
            // gets only the second: one triangle per segment.
            if (profile[i + 1].r > kEps) m.AddTriangle(a, d, c);
            if (profile[i].r > kEps) m.AddTriangle(a, c, b);
        }
    }
}

// A flat-shaded quad; its normal is cross(b - a, c - a).
void FlatQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // The normal comes from the first three corners, so the fourth must lie in their plane. If
    // those three are in line, the quad is dropped whole.
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    // The four vertices belong to this quad alone, which keeps its edges hard against its
    // neighbours.
    uint32_t ia = m.AddVertex(a, n), ib = m.AddVertex(b, n), ic = m.AddVertex(c, n), id = m.AddVertex(d, n);
    m.AddTriangle(ia, ib, ic);
    m.AddTriangle(ia, ic, id);
}

// Adds points along a circle arc centred on (cr, cy), with angle 0 pointing away from the axis and
// a quarter turn pointing up. Going from a lower to a higher angle puts the outside where Lathe
// needs it. Steps of 3 give 4 points, or 3 with skipFirst, which leaves out a point the previous
// arc has already placed.
void ArcPoints(std::vector<ProfilePoint>& out, float cr, float cy, float radius, float from, float to,
               int steps, bool skipFirst) {
    for (int k = skipFirst ? 1 : 0; k <= steps; ++k) {
        float t = from + (to - from) * float(k) / float(steps);
        float c = std::cos(t), s = std::sin(t);
        out.push_back({cr + radius * c, cy + radius * s, c, s});
    }
}

// Closes whatever indices are still outside a sub-mesh and then computes the bounds, so it must
// come after the last triangle. For a cylinder, whose ranges already reach the end, the closing
// step adds nothing.
Mesh Finish(Mesh m, std::string name) {
    m.name = std::move(name);
    m.EndSubMesh();
    m.MarkChanged();
    return m;
}

// Zero, negative, tiny, infinite and NaN sizes all give the fallback, so the builders can divide
// and normalise by the result.
float Positive(float v, float fallback) {
    return std::isfinite(v) && v > kEps ? v : fallback;
}

// Guards the map below; every access to it takes this lock first.
std::mutex g_cacheMutex;
std::map<std::string, MeshFactory::Shared>& Cache() {
    static std::map<std::string, MeshFactory::Shared> cache;
    return cache;
}

template <class Build>
MeshFactory::Shared Cached(const std::string& key, Build build) {
    // The lock is held while building, so two threads asking for the same key get one mesh. The
    // build function must not call a cached shape itself: the mutex is not recursive.
    std::lock_guard lock(g_cacheMutex);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Mesh declares copying but no move, so the built mesh is copied here and the shared one has
    // an id of its own.
    auto mesh = std::make_shared<const Mesh>(build());
    cache.emplace(key, mesh);
    return mesh;
}

}  // namespace

// [SECTION] Builders ------------------------------------------------------------------

Mesh MeshFactory::BuildCylinder(float radius, float height, int segments, float bevel, int bevelSegments,
                                unsigned omit) {
    radius = Positive(radius, 0.5f);
    height = Positive(height, 1.f);
    segments = std::max(segments, 3);
    // A bevel larger than the radius would cross the axis, and one larger than half the height
    // would run into the bevel at the other end.
    bevel = std::clamp(std::isfinite(bevel) ? bevel : 0.f, 0.f, std::min(radius, height * 0.5f));
    bevelSegments = std::max(bevelSegments, 1);
    float h = height * 0.5f;
    float inner = radius - bevel;
    const float quarter = std::numbers::pi_v<float> * 0.5f;

    const bool sharpBottom = (omit & kSharpBottom) || bevel <= kEps;
    // The bottom cap must meet the lower end of the side: at the full radius for a sharp edge, at
    // the inner radius after a bevel.
    const float bottomInner = sharpBottom ? radius : inner;

    Mesh m;
    std::vector<ProfilePoint> side;
    if (sharpBottom)
        side.push_back({radius, -h, 1, 0});
    else
        ArcPoints(side, inner, -h + bevel, bevel, -quarter, 0, bevelSegments, false);
    // When the bevels take up the whole height, the lower arc ends where the upper one starts, and
    // that point is skipped to avoid a band of no height. With height 2 and bevel 1 both are at y
    // = 0. A sharp bottom has its point at -h instead, so nothing is skipped.
    if (bevel > kEps)
        ArcPoints(side, inner, h - bevel, bevel, 0, quarter, bevelSegments,
                  !sharpBottom && height * 0.5f - bevel <= kEps);
    else
        side.push_back({radius, h, 1, 0});
    Lathe(m, side, segments);
    // Closes the side as sub-mesh 0 before any cap indices are added.
    m.EndSubMesh();
    // Caps are sub-meshes 1 and 2 even when left out or collapsed.
    auto cap = [&](bool wanted, float r, float y, float ny) {
        const auto start = uint32_t(m.indices.size());
        if (wanted && r > kEps) {
            // The direction decides which way the cap faces: from rim to centre it faces up, from
            // centre to rim down.
            if (ny > 0)
                Lathe(m, {{r, y, 0, ny}, {0, y, 0, ny}}, segments);
            else
                Lathe(m, {{0, y, 0, ny}, {r, y, 0, ny}}, segments);
        }
        // Pushed directly because EndSubMesh skips empty ranges: without the top cap, the bottom
        // one would become sub-mesh 1 and take the wrong material.
        m.subMeshes.push_back({start, uint32_t(m.indices.size()) - start});
    };
    cap(!(omit & kOpenTop), inner, h, 1);
    cap(!(omit & kOpenBottom), bottomInner, -h, -1);
    return Finish(std::move(m), "cylinder");
}

// Sweeps a half circle from the bottom pole to the top one. The first and last bands have one
// triangle per segment and the others two, so 32 segments and 16 rings give 960 triangles.
Mesh MeshFactory::BuildSphere(float radius, int segments, int rings) {
    radius = Positive(radius, 0.5f);
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> p;
    const float half = std::numbers::pi_v<float> * 0.5f;
    ArcPoints(p, 0, 0, radius, -half, half, rings, false);
    // The cosine of a rounded quarter turn is not quite 0, so the pole vertices would otherwise
    // miss the axis slightly.
    p.front().r = p.back().r = 0;  // exact poles
    Mesh m;
    Lathe(m, p, segments);
    return Finish(std::move(m), "sphere");
}

Mesh MeshFactory::BuildDome(float radius, int segments, int rings) {
    radius = Positive(radius, 0.5f);
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    std::vector<ProfilePoint> p;
    // Starts at the equator, so only the last point is a pole. With one ring, the profile is a
    // straight line from rim to pole.
    ArcPoints(p, 0, 0, radius, 0, std::numbers::pi_v<float> * 0.5f, rings, false);
    p.back().r = 0;  // exact pole
    Mesh m;
    Lathe(m, p, segments);
    return Finish(std::move(m), "dome");
}

Mesh MeshFactory::BuildCone(float radius, float height, int segments) {
    radius = Positive(radius, 0.5f);
    height = Positive(height, 1.f);
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    // The side runs by (-radius, height) in the (r, y) plane, and a clockwise turn makes that
    // (height, radius). Radius 3 and height 4 give the normal (0.8, 0.6).
    Vec2 n = glm::normalize(Vec2(height, radius));
    Mesh m;
    Lathe(m, {{radius, -h, n.x, n.y}, {0, h, n.x, n.y}}, segments);
    // The base has its own vertices facing down, so the rim stays a hard edge.
    Lathe(m, {{0, -h, 0, -1}, {radius, -h, 0, -1}}, segments);
    return Finish(std::move(m), "cone");
}

Mesh MeshFactory::BuildBox(Vec3 size) {
    Vec3 e = Vec3(Positive(size.x, 1.f), Positive(size.y, 1.f), Positive(size.z, 1.f)) * 0.5f;
    // For each face: normal n and in-plane axes u, v with cross(u, v) = n.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    Mesh m;
    for (auto& f : faces) {
        // The unit axes are scaled by the half sizes. For size (2, 4, 6) the +x face has centre
        // (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3), so its corners are (1, ±2, ±3). The order of
        // u and v sets the winding, so swapping them turns the face inside out.
        Vec3 n = f[0], u = f[1] * e, v = f[2] * e, c = n * e;
        uint32_t a = m.AddVertex(c - u - v, n), b = m.AddVertex(c + u - v, n);
        uint32_t cc = m.AddVertex(c + u + v, n), d = m.AddVertex(c - u + v, n);
        m.AddTriangle(a, b, cc);
        m.AddTriangle(a, cc, d);
    }
    return Finish(std::move(m), "box");
}

Mesh MeshFactory::BuildTorus(float radius, float tubeRadius, int segments, int tubeSegments) {
    radius = Positive(radius, 0.5f);
    // A tube wider than the ring radius would cross the axis and give negative profile radii.
    tubeRadius = std::min(Positive(tubeRadius, 0.1f), radius);
    segments = std::max(segments, 3);
    tubeSegments = std::max(tubeSegments, 3);
    std::vector<ProfilePoint> p;
    // A full turn that starts and ends on the inner side of the ring; the two end points meet and
    // close the tube.
    ArcPoints(p, radius, 0, tubeRadius, -std::numbers::pi_v<float>, std::numbers::pi_v<float>, tubeSegments,
              false);
    Mesh m;
    Lathe(m, p, segments);
    return Finish(std::move(m), "torus");
}

Mesh MeshFactory::BuildCapsule(float radius, float height, int segments, int capRings) {
    radius = Positive(radius, 0.5f);
    // The two caps alone take 2 * radius, so a shorter capsule is raised to that and becomes a
    // sphere.
    height = std::max(Positive(height, 2.f), 2 * radius);
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Half the length of the straight wall. Radius 0.5 and height 2 give 0.5, a wall from y = -0.5
    // to 0.5.
    float h = height * 0.5f - radius;
    const float half = std::numbers::pi_v<float> * 0.5f;
    std::vector<ProfilePoint> p;
    ArcPoints(p, 0, -h, radius, -half, 0, capRings, false);
    // Lathe joins the end of the lower arc to the start of this one, which forms the straight
    // wall. Without a wall both are the same equator point, so it is skipped.
    ArcPoints(p, 0, h, radius, 0, half, capRings, h <= kEps);
    p.front().r = p.back().r = 0;
    Mesh m;
    Lathe(m, p, segments);
    return Finish(std::move(m), "capsule");
}

Mesh MeshFactory::BuildDisc(float radius, int segments, float innerRadius) {
    radius = Positive(radius, 0.5f);
    segments = std::max(segments, 3);
    // The hole stays just smaller than the disc, so a ring always keeps some width.
    innerRadius = std::clamp(std::isfinite(innerRadius) ? innerRadius : 0.f, 0.f, radius * 0.999f);
    Mesh m;
    // Runs from the outer edge inwards so that it faces up. An inner radius of 0 leaves one
    // triangle per segment.
    Lathe(m, {{radius, 0, 0, 1}, {innerRadius, 0, 0, 1}}, segments);
    return Finish(std::move(m), "disc");
}

Mesh MeshFactory::BuildGrid(float width, float depth, int cellsX, int cellsZ) {
    width = Positive(width, 1.f);
    depth = Positive(depth, 1.f);
    // The upper limit bounds the mesh at 1025 * 1025 vertices, well within 32-bit indices.
    cellsX = std::clamp(cellsX, 1, 1024);
    cellsZ = std::clamp(cellsZ, 1, 1024);
    Mesh m;
    for (int k = 0; k <= cellsZ; ++k)
        for (int i = 0; i <= cellsX; ++i)
            m.AddVertex(
                {(float(i) / float(cellsX) - 0.5f) * width, 0, (float(k) / float(cellsZ) - 0.5f) * depth},
                kUp);
    uint32_t row = uint32_t(cellsX + 1);
    for (uint32_t k = 0; k < uint32_t(cellsZ); ++k) {
        for (uint32_t i = 0; i < uint32_t(cellsX); ++i) {
            // b is the next vertex along x and d the next along z; the order a, d, c makes the
            // cell face up. A grid of 2 by 2 cells has 9 vertices and 8 triangles.
            uint32_t a = k * row + i, b = a + 1, d = a + row, c = d + 1;
            m.AddTriangle(a, d, c);
            m.AddTriangle(a, c, b);
        }
    }
    return Finish(std::move(m), "grid");
}

Mesh MeshFactory::BuildCrown(float radius, float bandHeight, int spikes, float spikeHeight, float thickness) {
    radius = Positive(radius, 0.5f);
    bandHeight = Positive(bandHeight, 0.2f);
    spikes = std::clamp(spikes, 2, 64);
    spikeHeight = std::max(0.f, std::isfinite(spikeHeight) ? spikeHeight : 0.f);
    thickness = std::clamp(Positive(thickness, 0.05f), 0.001f, radius * 0.9f);
    const int perSpike = 4;  // tip, slope, valley, slope
    const int segments = spikes * perSpike;
    // Half the total height below the origin, so band and spikes together are centred.
    float y0 = -(bandHeight + spikeHeight) * 0.5f;
    float inner = radius - thickness;
    // Height of the top edge at column j. Over one spike the rise is 1, 0.5, 0, 0.5, from a tip
    // down to a valley and back up.
    auto top = [&](int j) {
        float t = float(j % perSpike) / float(perSpike);  // 0 at a tip, 0.5 at a valley
        float rise = 1.f - 2.f * std::min(t, 1.f - t);
        return y0 + bandHeight + spikeHeight * rise;
    };
    // Wraps the column, so j + 1 on the last segment returns to the first one.
    auto at = [&](float r, int j, float y) {
        float phi = kTau * float(j % segments) / float(segments);
        return Vec3(r * std::cos(phi), y, r * std::sin(phi));
    };

    Mesh m;
    // Walls: vertical, so their normals stay radial however the top edge runs.
    for (int pass = 0; pass < 2; ++pass) {
        float r = pass == 0 ? radius : inner;
        float sign = pass == 0 ? 1.f : -1.f;
        uint32_t base = uint32_t(m.positions.size());
        for (int j = 0; j <= segments; ++j) {
            Vec3 radial = glm::normalize(Flat(at(1, j, 0)));
            // Each column adds its bottom vertex and then its top one, which is why the indices
            // below step by 2.
            m.AddVertex(at(r, j, y0), radial * sign);
            m.AddVertex(at(r, j, top(j)), radial * sign);
        }
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t a = base + 2 * j, d = a + 1, b = a + 2, c = a + 3;
            // The inner wall faces the axis, so its triangles wind the other way to match the
            // flipped normals.
            if (pass == 0) {
                m.AddTriangle(a, d, c);
                m.AddTriangle(a, c, b);
            } else {
                m.AddTriangle(a, c, d);
                m.AddTriangle(a, b, c);
            }
        }
    }
    // The walls become sub-mesh 0 here; the rims that follow are closed as sub-mesh 1 by Finish.
    m.EndSubMesh();
    // Rims: the flat bottom ring and the thin strip along the spiked top.
    for (int j = 0; j < segments; ++j) {
        // The corner order makes this ring face down and the strip after it face up.
        FlatQuad(m, at(radius, j, y0), at(radius, j + 1, y0), at(inner, j + 1, y0), at(inner, j, y0));
        FlatQuad(m, at(inner, j, top(j)), at(inner, j + 1, top(j + 1)), at(radius, j + 1, top(j + 1)),
                 at(radius, j, top(j)));
    }
    return Finish(std::move(m), "crown");
}

// [SECTION] Shared meshes -------------------------------------------------------------

MeshFactory::Shared MeshFactory::Cylinder(float radius, float height, int segments, float bevel,
                                          int bevelSegments, unsigned omit) {
    // Each parameter that shapes the mesh must be in the key, or two different shapes would share
    // one mesh. The spaces keep 1, 23 apart from 12, 3. Values go in as given, before the builder
    // limits them, so 2 and 3 segments are separate entries with equal geometry.
    return Cached(
        Str("cylinder ", radius, ' ', height, ' ', segments, ' ', bevel, ' ', bevelSegments, ' ', omit),
        [&] { return BuildCylinder(radius, height, segments, bevel, bevelSegments, omit); });
}
MeshFactory::Shared MeshFactory::Sphere(float radius, int segments, int rings) {
    return Cached(Str("sphere ", radius, ' ', segments, ' ', rings),
                  [&] { return BuildSphere(radius, segments, rings); });
}
MeshFactory::Shared MeshFactory::Dome(float radius, int segments, int rings) {
    return Cached(Str("dome ", radius, ' ', segments, ' ', rings),
                  [&] { return BuildDome(radius, segments, rings); });
}
MeshFactory::Shared MeshFactory::Cone(float radius, float height, int segments) {
    return Cached(Str("cone ", radius, ' ', height, ' ', segments),
                  [&] { return BuildCone(radius, height, segments); });
}
MeshFactory::Shared MeshFactory::Box(Vec3 size) {
    return Cached(Str("box ", size.x, ' ', size.y, ' ', size.z), [&] { return BuildBox(size); });
}
MeshFactory::Shared MeshFactory::Torus(float radius, float tubeRadius, int segments, int tubeSegments) {
    return Cached(Str("torus ", radius, ' ', tubeRadius, ' ', segments, ' ', tubeSegments),
                  [&] { return BuildTorus(radius, tubeRadius, segments, tubeSegments); });
}
MeshFactory::Shared MeshFactory::Capsule(float radius, float height, int segments, int capRings) {
    return Cached(Str("capsule ", radius, ' ', height, ' ', segments, ' ', capRings),
                  [&] { return BuildCapsule(radius, height, segments, capRings); });
}
MeshFactory::Shared MeshFactory::Disc(float radius, int segments, float innerRadius) {
    return Cached(Str("disc ", radius, ' ', segments, ' ', innerRadius),
                  [&] { return BuildDisc(radius, segments, innerRadius); });
}
MeshFactory::Shared MeshFactory::Grid(float width, float depth, int cellsX, int cellsZ) {
    // Plane comes through here too, so it shares its mesh with a one-cell grid of the same size.
    return Cached(Str("grid ", width, ' ', depth, ' ', cellsX, ' ', cellsZ),
                  [&] { return BuildGrid(width, depth, cellsX, cellsZ); });
}
MeshFactory::Shared MeshFactory::Crown(float radius, float bandHeight, int spikes, float spikeHeight,
                                       float thickness) {
    return Cached(Str("crown ", radius, ' ', bandHeight, ' ', spikes, ' ', spikeHeight, ' ', thickness),
                  [&] { return BuildCrown(radius, bandHeight, spikes, spikeHeight, thickness); });
}

size_t MeshFactory::cacheSize() {
    std::lock_guard lock(g_cacheMutex);
    return Cache().size();
}

// Drops only the cache's own references: a mesh still held elsewhere lives on, and the next call
// with its parameters builds a new one with a different id.
void MeshFactory::ClearCache() {
    std::lock_guard lock(g_cacheMutex);
    Cache().clear();
}

}  // namespace pf
