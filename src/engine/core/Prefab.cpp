/*
 * Keeps builder functions by name; registering a name again replaces its builder, and lookups need
 * no temporary string.
 */
#include "engine/core/Prefab.h"

namespace pf {

void PrefabLibrary::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool PrefabLibrary::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

GameObject* PrefabLibrary::Build(Scene& scene, std::string_view name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : it->second(scene);
}

}  // namespace pf
