#pragma once
// Procedural meshes; the game ships no model files. Every shape is centred on the
// origin with its axis along y and faces out. The cached calls share one mesh per
// set of parameters; the Build* calls make a fresh one to edit.
//
// Sub-meshes (one material each; a renderer with fewer materials repeats its last):
//   Cylinder: 0 side and bevels, 1 top cap, 2 bottom cap
//   Crown:    0 band and spikes, 1 rims
//   others:   a single sub-mesh

#include <memory>

#include "engine/render/Mesh.h"

namespace pf {

class MeshFactory {
  public:
    using Shared = std::shared_ptr<const Mesh>;

    // Parts of a cylinder left out where nothing can ever see them (inside another part,
    // under water): every triangle costs, seen or not. An omitted cap keeps its sub-mesh,
    // empty, so the materials stay in place.
    enum CylinderParts : unsigned { kOpenTop = 1, kOpenBottom = 2, kSharpBottom = 4 };

    // A puck or column; bevel rounds both rims (0 gives sharp edges), or only the top
    // one with kSharpBottom.
    static Shared Cylinder(float radius, float height, int segments = 40, float bevel = 0,
                           int bevelSegments = 3, unsigned omit = 0);
    static Shared Sphere(float radius, int segments = 32, int rings = 16);
    // The upper half of a sphere, open below: for shapes whose lower half is always
    // buried (rocks in the water, a cap on a puck). rings span the quarter arc.
    static Shared Dome(float radius, int segments = 32, int rings = 8);
    static Shared Cone(float radius, float height, int segments = 32);
    static Shared Box(Vec3 size);
    // Lies in the xz plane; radius is to the middle of the tube.
    static Shared Torus(float radius, float tubeRadius, int segments = 40, int tubeSegments = 16);
    // height is end to end, caps included.
    static Shared Capsule(float radius, float height, int segments = 32, int capRings = 8);
    // Faces +y; an inner radius makes a flat ring.
    static Shared Disc(float radius, int segments = 64, float innerRadius = 0);
    // Faces +y; width along x, depth along z, split into cells (water swells per vertex).
    static Shared Grid(float width, float depth, int cellsX = 1, int cellsZ = 1);
    static Shared Plane(float width, float depth) { return Grid(width, depth, 1, 1); }
    // A hollow band of the given outer radius whose top rises into spikes.
    static Shared Crown(float radius, float bandHeight, int spikes = 5, float spikeHeight = 0.25f,
                        float thickness = 0.06f);

    static Mesh BuildCylinder(float radius, float height, int segments = 40, float bevel = 0,
                              int bevelSegments = 3, unsigned omit = 0);
    static Mesh BuildSphere(float radius, int segments = 32, int rings = 16);
    static Mesh BuildDome(float radius, int segments = 32, int rings = 8);
    static Mesh BuildCone(float radius, float height, int segments = 32);
    static Mesh BuildBox(Vec3 size);
    static Mesh BuildTorus(float radius, float tubeRadius, int segments = 40, int tubeSegments = 16);
    static Mesh BuildCapsule(float radius, float height, int segments = 32, int capRings = 8);
    static Mesh BuildDisc(float radius, int segments = 64, float innerRadius = 0);
    static Mesh BuildGrid(float width, float depth, int cellsX = 1, int cellsZ = 1);
    static Mesh BuildCrown(float radius, float bandHeight, int spikes = 5, float spikeHeight = 0.25f,
                           float thickness = 0.06f);

    static size_t cacheSize();
    static void ClearCache();
};

}  // namespace pf
