#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "platform/math/math.h"
#include "platform/scene/gpu_slot.h"

namespace plat {

class Material;

// One triangle list of a mesh, readable on the CPU. Every array but `positions` is either empty or holds
// one entry per position. Without indices the positions form consecutive triangles. Front faces are the
// ones whose corners run clockwise when seen from the front.
struct MeshSurface {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors; // RGBA, may exceed 1
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    // Skinning: up to four bones per vertex and their weights (both empty or both full).
    std::vector<glm::u16vec4> joints;
    std::vector<Vec4> weights;
    // Drawn when neither the instance nor the node overrides it; may be null.
    std::shared_ptr<const Material> material;

    // Arrays agree in length, indices (or vertices) come in triples and every index is in range.
    bool is_valid() const;
    int vertex_count() const { return static_cast<int>(positions.size()); }
    int triangle_count() const;
    // Corner k (0, 1, 2) of triangle t, through the index list when there is one.
    uint32_t corner(int t, int k) const;
    // The box around all positions; empty at the origin when there are none.
    AABB compute_aabb() const;
};

// A mesh: a list of surfaces, built and edited headless. The renderer uploads it on first draw and again
// whenever `version` changed; the GPU copy goes with the mesh.
class Mesh {
public:
    Mesh() = default;

    int surface_count() const { return static_cast<int>(_surfaces.size()); }
    // Throws std::out_of_range for a bad index.
    const MeshSurface& surface(int index) const { return _surfaces.at(index); }
    // Adds a surface; an invalid one (see MeshSurface::is_valid) is a programming error and throws
    // std::invalid_argument. Returns its index.
    int add_surface(MeshSurface surface);
    void set_surface_material(int index, std::shared_ptr<const Material> material);
    void clear_surfaces();

    // The box around every surface.
    AABB aabb() const { return _aabb; }
    int triangle_count() const;
    // Grows with every change, so the renderer knows when to upload again.
    uint64_t version() const { return _version; }
    const GpuSlot& gpu_slot() const { return _gpu; }

private:
    void _update_aabb();

    std::vector<MeshSurface> _surfaces;
    std::vector<AABB> _surface_aabbs;
    AABB _aabb;
    uint64_t _version = 1;
    GpuSlot _gpu;
};

} // namespace plat
