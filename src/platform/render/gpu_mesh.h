#pragma once

#include <vector>

#include "platform/render/gl_handle.h"
#include "platform/scene/gpu_slot.h"

namespace plat {

class Mesh;

// A mesh's surfaces on the GPU: one vertex array per surface with its vertex and index buffers, corners
// with equal attributes sharing one vertex. Kept in the mesh's GPU slot, so it goes when the last
// reference to the mesh goes.
class GpuMesh : public GpuResource {
public:
    struct Surface {
        GlHandle vertex_array;
        GlHandle vertices;
        GlHandle indices;
        int element_count = 0; // indices
        int triangles = 0;
        bool skinned = false; // carries joints and weights
        // Where the colours and texture coordinates lie in `vertices`, or -1 when the surface has none.
        long color_offset = -1;
        long uv_offset = -1;
        // Skinned surfaces: per GPU vertex, the mesh surface's vertex it was made from (equal corners
        // share one GPU vertex).
        std::vector<uint32_t> source_vertices;
    };

    // The mesh's GPU form, uploaded now when it is missing, made in a context that has closed, or older
    // than the mesh's version. Needs a current context.
    static const GpuMesh* fetch(const Mesh& mesh);

    const std::vector<Surface>& surfaces() const { return _surfaces; }
    // A new number for each upload in the process, so what is built on the buffers knows when they went.
    uint64_t upload_serial() const { return _serial; }

private:
    void _upload(const Mesh& mesh);

    std::vector<Surface> _surfaces;
    uint64_t _version = 0;
    uint64_t _generation = 0;
    uint64_t _serial = 0;
};

} // namespace plat
