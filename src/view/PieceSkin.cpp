/*
 * Rebuilds each renderer's materials from a stored copy, or from the worn set, whenever the tint,
 * the flash or the worn set changes. Starting from the copy keeps tints from piling up frame after
 * frame.
 */
#include "view/PieceSkin.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"

namespace pf {

void PieceSkin::Add(MeshRenderer* part) {
    if (part) parts_.push_back({part, part->materials});
}

void PieceSkin::Apply(Vec4 tint, float flash, Vec3 flashColor) {
    // Most frames nothing changes; skip the copies then.
    if (tint == lastTint_ && flash == lastFlash_ && !dirty_) return;
    lastTint_ = tint;
    lastFlash_ = flash;
    dirty_ = false;
    for (size_t k = 0; k < parts_.size(); ++k) {
        Part& p = parts_[k];
        MeshRenderer* r = p.renderer.Get();
        if (!r) continue;
        for (size_t i = 0; i < r->materials.size() && i < p.base.size(); ++i) {
            // The worn material is picked by part, not by slot: with two worn, parts 0, 1, 2 and 3
            // take 0, 1, 1 and 1.
            const Material& base = worn_.empty() ? p.base[i] : worn_[std::min(k, worn_.size() - 1)];
            Material& m = r->materials[i];
            m = base;
            m.baseColor = base.baseColor * tint;
            m.emissive = base.emissive + flashColor * flash;
        }
    }
}

void PieceSkin::Wear(std::vector<Material> materials) {
    worn_ = std::move(materials);
    // Tint and flash are unchanged in the call below, so without this mark it would return early.
    dirty_ = true;
    Apply(lastTint_, lastFlash_);
}

}  // namespace pf
