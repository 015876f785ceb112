#pragma once
// GLSL for the renderer's programs, without #version (see Shader::Prelude). Written
// to the common ground of GLSL 3.30 core and GLSL ES 3.00: explicit locations only on
// vertex inputs and fragment outputs, no integer varyings, derivatives used in
// uniform control flow.

namespace pf::ShaderSource {

// Lit meshes: directional light, hemisphere ambient, Blinn-Phong highlight, rim light,
// height fog, optional vertex colours and a water swell.
const char* MeshVertex();
const char* MeshFragment();

// Unlit camera-facing quads in world space: ribbons, particles, distance-field text
// with outline, and soft blob shadows, told apart per vertex.
const char* SpriteVertex();
const char* SpriteFragment();

}  // namespace pf::ShaderSource
