#pragma once
// The look of one piece model: its mesh parts and their authored materials, so the
// hit flash can tint and light them, a power can dress them in its own, and both put
// them back exactly.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace pf {

class MeshRenderer;

class PieceSkin : public Component {
  public:
    // Remembers the part's materials as they are now.
    void Add(MeshRenderer* part);
    // Base colours multiplied by tint, plus a glow of flash (0..1) in flashColor.
    void Apply(Vec4 tint, float flash, Vec3 flashColor = Vec3(1.f));
    // Puts other materials on the parts, in order (the last repeats), in place of the
    // model's own; an empty list puts the model's own back.
    void Wear(std::vector<Material> materials);
    bool wearing() const { return !worn_.empty(); }
    int partCount() const { return int(parts_.size()); }
    float height = 0.3f;  // top of the model above the piece's centre, local units

  private:
    struct Part {
        Ref<MeshRenderer> renderer;
        std::vector<Material> base;
    };
    std::vector<Part> parts_;
    std::vector<Material> worn_;
    Vec4 lastTint_{1.f};
    float lastFlash_ = 0;
    bool dirty_ = false;
};

}  // namespace pf
