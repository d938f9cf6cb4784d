#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/gpu_mesh.h"

namespace plat {

class Mesh;
struct MeshSurface;
class SkinnedMeshInstance3D;

// A skinned node's mesh as posed this frame, drawn with the rigid shader. The software rasteriser shades
// vertices on the drawing thread once per pass, and a figure goes through three passes (shadow, colour,
// ink): posing each vertex once a frame here costs less than posing it in every pass. Kept in the node's
// GPU slot (one for its mesh, one for its shadow stand-in); a posed surface has its own positions and
// normals and shares the rest with the mesh's GPU form.
class PosedMesh {
public:
    enum class Use { MESH, SHADOW_STAND_IN };

    // The node's posed copy of `mesh`, its mesh or its shadow stand-in, by `joints` (bind space to the
    // node's space), made or updated now. Needs a current context.
    static const PosedMesh& pose(const SkinnedMeshInstance3D& node, Use use, const Mesh& mesh,
                                 const GpuMesh& gpu, const std::vector<Transform3D>& joints);

    // The posed form of surface `s`; null for a surface without joints, which draws as it is.
    const GpuMesh::Surface* surface(size_t s) const;

private:
    // How a vertex is posed: by the one joint it follows alone (that joint's index), by the blend of its
    // weighted joints, or left in its rest place.
    static constexpr int32_t BLENDED = -1;
    static constexpr int32_t AT_REST = -2;

    struct Posed {
        GpuMesh::Surface surface;
        bool skinned = false;
        // Per drawn vertex, worked out once from the weights: a joint index, BLENDED or AT_REST.
        std::vector<int32_t> follows;
    };
    struct Vertex {
        Vec3 position;
        Vec3 normal;
    };

    // The vertex arrays over the posed buffers and the mesh's own colours, texture coordinates and indices.
    void _build(const Mesh& mesh, const GpuMesh& gpu);
    void _update(const Mesh& mesh, const GpuMesh& gpu, const std::vector<Transform3D>& joints);
    static std::vector<int32_t> _follows(const MeshSurface& surface, const std::vector<uint32_t>& from);

    std::vector<Posed> _surfaces;
    uint64_t _upload_serial = 0; // of the mesh's GPU form the arrays were built on
    std::vector<Vertex> _vertices;
    std::vector<glm::mat3> _normal_matrices; // per joint
};

} // namespace plat
