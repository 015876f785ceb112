#pragma once
// The live drawing components of one kind, in the order they went live. Components
// join in OnEnable and leave in OnDisable (which also runs before they are
// destroyed), so the renderer never sees a dormant or dead one. Shared by every
// scene; the renderer skips other scenes' items.

#include <algorithm>
#include <vector>

namespace pf {

template <class T>
class RenderList {
  public:
    static void Add(T* item) { items().push_back(item); }
    static void Remove(T* item) { std::erase(items(), item); }
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace pf
