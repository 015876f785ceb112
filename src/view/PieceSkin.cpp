#include "view/PieceSkin.h"

#include "engine/render/MeshRenderer.h"

namespace pf {

void PieceSkin::Add(MeshRenderer* part) {
    if (part) parts_.push_back({part, part->materials});
}

void PieceSkin::Apply(Vec4 tint, float flash, Vec3 flashColor) {
    // Most frames nothing changes; skip the copies then.
    if (tint == lastTint_ && flash == lastFlash_) return;
    lastTint_ = tint;
    lastFlash_ = flash;
    for (Part& p : parts_) {
        MeshRenderer* r = p.renderer.Get();
        if (!r) continue;
        for (size_t i = 0; i < r->materials.size() && i < p.base.size(); ++i) {
            Material& m = r->materials[i];
            m.baseColor = p.base[i].baseColor * tint;
            m.emissive = p.base[i].emissive + flashColor * flash;
        }
    }
}

}  // namespace pf
