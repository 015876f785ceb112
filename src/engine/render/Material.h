#pragma once
// How a mesh surface is shaded: lit base colour, glow, a simple highlight, and an
// optional swell for water grids. A base colour with alpha below 1 draws in the
// transparent pass, after every opaque surface, far to near.

#include "engine/core/Math.h"

namespace pf {

struct Material {
    Vec4 baseColor{1.f};
    Vec3 emissive{0.f};         // added after lighting; unaffected by the light
    float specular = 0.2f;      // strength of the Blinn-Phong highlight
    float shininess = 24.f;     // highlight exponent: higher is tighter
    float rim = 0.f;            // soft light along silhouettes, 0..1
    bool vertexColors = false;  // multiply the base colour by the mesh's vertex colours
    bool doubleSided = false;   // draw back faces too (with the normal turned to the viewer)
    bool unlit = false;         // base colour as is (plus fog)
    // Light worked out at the vertices and blended across: for broad, gently curved,
    // one-sided surfaces (water, ground, cliffs), where it looks the same for much less
    // pixel work. Not for small shiny parts: a tight highlight falls between vertices.
    bool vertexLighting = false;
    float waveAmplitude = 0;  // > 0 swells the surface along y (water grids)
    float waveLength = 6;
    float waveSpeed = 1;

    static Material Color(Vec4 c) {
        Material m;
        m.baseColor = c;
        return m;
    }
    static Material Color(Vec3 c) { return Color(Vec4(c, 1.f)); }
    bool transparent() const { return baseColor.w < 0.999f; }
};

}  // namespace pf
