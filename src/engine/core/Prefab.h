#pragma once
// Named builder functions that make object trees (templates). Builders take their
// authored parameters when they are registered.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class Scene;
class Transform;

class PrefabLibrary {
public:
    using Builder = std::function<GameObject*(Scene&)>;

    void Register(const std::string& name, Builder builder);
    bool Has(std::string_view name) const;
    // Builds the named template; null when no builder has that name.
    GameObject* Build(Scene& scene, std::string_view name) const;

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace pf
