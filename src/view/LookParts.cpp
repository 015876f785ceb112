/*
 * Assembles the materials, child objects and mesh parts that views put together into looks. One
 * overload of each Lit and Part pair forwards to the other, so settings and placement live in one
 * body. New objects are created in the parent's own scene under its transform, and so move with
 * it.
 */
#include "view/LookParts.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "view/Pulse.h"

namespace pf {

Material Lit(Vec4 color, float specular, float shininess, float rim, bool perVertex) {
    Material m = Material::Color(color);
    m.specular = specular;
    m.shininess = shininess;
    m.rim = rim;
    m.vertexLighting = perVertex;
    return m;
}

Material Lit(Vec3 color, float specular, float shininess, float rim, bool perVertex) {
    return Lit(Vec4(color, 1.f), specular, shininess, rim, perVertex);
}

Material Glow(Vec3 color, float alpha) {
    Material m = Material::Color(Vec4(color, alpha));
    m.unlit = true;
    m.doubleSided = true;
    return m;
}

GameObject* Child(GameObject& parent, const char* name, Vec3 at) {
    GameObject* g = parent.scene().Create(name, &parent.transform());
    g->transform().localPosition = at;
    return g;
}

MeshRenderer* Part(GameObject& parent, const char* name, MeshFactory::Shared mesh,
                   std::vector<Material> materials, Vec3 at, Vec3 scale, Vec3 euler) {
    GameObject* g = Child(parent, name, at);
    g->transform().localScale = scale;
    // Zero angles skip this and leave the child the rotation it was created with.
    if (euler != Vec3(0.f)) g->transform().localRotation = EulerDegrees(euler);
    return g->AddComponent<MeshRenderer>(std::move(mesh), std::move(materials));
}

MeshRenderer* Part(GameObject& parent, const char* name, MeshFactory::Shared mesh, const Material& material,
                   Vec3 at, Vec3 scale, Vec3 euler) {
    return Part(parent, name, std::move(mesh), std::vector<Material>{material}, at, scale, euler);
}

GameObject* BobbingArrow(GameObject& parent, const char* name, float height, Vec3 color) {
    GameObject* arrow = Child(parent, name, {0, height, 0});
    // A half turn about x swings the cone's tip from +y to -y.
    arrow->transform().localRotation = EulerDegrees({180, 0, 0});
    Material m = Material::Color(color);
    m.rim = 0.3f;
    arrow->AddComponent<MeshRenderer>(MeshFactory::Cone(0.2f, 0.36f, 20), m);
    auto* bob = arrow->AddComponent<Pulse>();
    // The same 2.2 as the shooter ring in MatchView::DressPiece, so the arrow and the ring around
    // one piece keep time; change both together.
    bob->frequency = 2.2f;
    bob->scaleAmount = 0;
    bob->bobHeight = 0.1f;
    return arrow;
}

}  // namespace pf
