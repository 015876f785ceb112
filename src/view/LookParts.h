#pragma once
// The small parts the looks are made of, shared so every view builds them alike: the
// lit and the glowing materials, a named child at a place, a mesh part, and the
// bobbing arrow that points down at a piece.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"

namespace pf {

class GameObject;
class MeshRenderer;

// Lit, with a highlight of `specular` strength and `shininess` tightness and a light
// `rim` on the edges; `perVertex` for broad dull surfaces that fill much of the screen,
// which look the same lit per vertex for much less pixel work.
Material Lit(Vec4 color, float specular, float shininess, float rim = 0, bool perVertex = false);
Material Lit(Vec3 color, float specular, float shininess, float rim = 0, bool perVertex = false);

// Unlit and drawn from both sides: rings, discs and markers that glow.
Material Glow(Vec3 color, float alpha);

// An empty child of `parent` at `at` (parent space).
GameObject* Child(GameObject& parent, const char* name, Vec3 at = Vec3(0.f));

// A child of `parent` showing `mesh`, placed, scaled and turned (Euler degrees).
MeshRenderer* Part(GameObject& parent, const char* name, MeshFactory::Shared mesh,
                   std::vector<Material> materials, Vec3 at, Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));
MeshRenderer* Part(GameObject& parent, const char* name, MeshFactory::Shared mesh, const Material& material,
                   Vec3 at, Vec3 scale = Vec3(1.f), Vec3 euler = Vec3(0.f));

// A cone pointing down at `height` over `parent`, bobbing on the markers' beat.
GameObject* BobbingArrow(GameObject& parent, const char* name, float height, Vec3 color);

}  // namespace pf
