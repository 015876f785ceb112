#pragma once
// GPU copies of the meshes being drawn, keyed by mesh id and refreshed when a mesh's
// version changes. Copies of meshes nobody holds any more are freed by Sweep.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace pf {

class GpuMeshCache {
  public:
    struct Entry {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint32_t version = 0;
        std::weak_ptr<const Mesh> mesh;
    };

    // Uploads on first use or after a change; binds nothing.
    const Entry& Get(const std::shared_ptr<const Mesh>& mesh);
    void Sweep();
    // Frees everything; the owner calls it while the context is alive.
    void Release();
    size_t size() const { return entries_.size(); }

  private:
    void Upload(Entry& e, const Mesh& m);
    void Free(Entry& e);
    std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace pf
