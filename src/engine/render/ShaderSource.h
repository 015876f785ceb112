#pragma once
// GLSL for the renderer's programs, without #version (see Shader::Prelude). Written
// to the common ground of GLSL 3.30 core and GLSL ES 3.00: explicit locations only on
// vertex inputs and fragment outputs, no integer varyings, derivatives used in
// uniform control flow.

namespace pf::ShaderSource {

// Lit meshes: directional light, hemisphere ambient, Blinn-Phong highlight, rim light,
// height fog, optional vertex colours; with WAVES defined, a water swell. The vertex
// stage stays lean: software rasterizers run it on one thread.
const char* MeshVertex();
const char* MeshFragment();

// Unlit quads in world space. One source, three programs so each pixel runs only its
// own path: soft dots and solid quads (default), SHADOW blobs, TEXT (distance field
// with outline).
const char* SpriteVertex();
const char* SpriteFragment();

}  // namespace pf::ShaderSource
