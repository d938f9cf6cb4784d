/*
 * Skinned surfaces are posed on the CPU and streamed to a vertex buffer of their own, while
 * colours, texture coordinates and indices are borrowed from the mesh's GpuMesh. pose() finds the
 * copy kept in the node's slot, rebuilds it when the GpuMesh was uploaded again, then recomputes
 * the vertices on every call. The build sorts vertices by how they move: with one joint, by a
 * blend, or not at all. The update picks its path for a vertex from that.
 */
#include "platform/render/posed_mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/shader_library.h"
#include "platform/scene/mesh.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"

namespace plat {

namespace {

// What a skinned node keeps in its GPU slot.
class PosedMeshes : public GpuResource {
public:
    // Each copy remembers one upload serial, so a single one shared by two meshes would be rebuilt
    // at every switch between them.
    PosedMesh mesh;
    PosedMesh stand_in;
};

} // namespace

const PosedMesh& PosedMesh::pose(const SkinnedMeshInstance3D& node, Use use, const Mesh& mesh,
                                 const GpuMesh& gpu, const std::vector<Transform3D>& joints) {
    auto* held = node.gpu_slot().get_as<PosedMeshes>();
    if (!held) {
        node.gpu_slot().set(std::make_unique<PosedMeshes>());
        held = node.gpu_slot().get_as<PosedMeshes>();
    }
    PosedMesh& posed = use == Use::MESH ? held->mesh : held->stand_in;
    // The vertex array refers to the GpuMesh's buffers by name, so it is stale once they have been
    // replaced.
    if (posed._upload_serial != gpu.upload_serial()) posed._build(mesh, gpu);
    posed._update(mesh, gpu, joints);
    return posed;
}

const GpuMesh::Surface* PosedMesh::surface(size_t s) const {
    // Null means the surface has no posed form: it is unskinned or out of range.
    return s < _surfaces.size() && _surfaces[s].skinned ? &_surfaces[s].surface : nullptr;
}

void PosedMesh::_build(const Mesh& mesh, const GpuMesh& gpu) {
    _surfaces.clear();
    _upload_serial = gpu.upload_serial();
    for (size_t s = 0; s < gpu.surfaces().size(); ++s) {
        const GpuMesh::Surface& source = gpu.surfaces()[s];
        Posed posed;
        posed.skinned = source.skinned;
        if (posed.skinned) {
            posed.follows = _follows(mesh.surface(int(s)), source.source_vertices);
            GpuMesh::Surface& surface = posed.surface;
            surface.vertex_array = GlHandle(GlHandle::Kind::VERTEX_ARRAY);
            surface.vertices = GlHandle(GlHandle::Kind::BUFFER);
            surface.element_count = source.element_count;
            surface.triangles = source.triangles;
            glBindVertexArray(surface.vertex_array.id());
            glBindBuffer(GL_ARRAY_BUFFER, surface.vertices.id());
            glEnableVertexAttribArray(ShaderLibrary::ATTRIB_POSITION);
            glVertexAttribPointer(ShaderLibrary::ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, position)));
            // Without normals the array stays disabled, so the zero normals _update() writes are
            // not read.
            if (!mesh.surface(int(s)).normals.empty()) {
                glEnableVertexAttribArray(ShaderLibrary::ATTRIB_NORMAL);
                glVertexAttribPointer(ShaderLibrary::ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                      reinterpret_cast<const void*>(offsetof(Vertex, normal)));
            }
            // An attribute pointer keeps the buffer that was bound when it was set, so position
            // and normal stay on the posed buffer while the next ones read the GpuMesh's. The two
            // fit together because posed vertices keep the same welded order.
            glBindBuffer(GL_ARRAY_BUFFER, source.vertices.id());
            auto shared = [](int location, int components, long offset) {
                if (offset < 0) return;
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0,
                                      reinterpret_cast<const void*>(offset));
            };
            shared(ShaderLibrary::ATTRIB_COLOR, 4, source.color_offset);
            shared(ShaderLibrary::ATTRIB_UV, 2, source.uv_offset);
            for (int k = 0; k < 5; ++k) {
                glEnableVertexAttribArray(ShaderLibrary::ATTRIB_INSTANCE + k);
                glVertexAttribDivisor(ShaderLibrary::ATTRIB_INSTANCE + k, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, source.indices.id());
            glBindVertexArray(0);
        }
        // Unskinned surfaces are added too, so that index s means the same surface here, in the
        // GpuMesh and in the mesh.
        _surfaces.push_back(std::move(posed));
    }
}

std::vector<int32_t> PosedMesh::_follows(const MeshSurface& surface, const std::vector<uint32_t>& from) {
    // Unless there is one set of joints and one of weights per position, the whole surface stays
    // at rest.
    const bool weighted = surface.joints.size() == surface.positions.size() &&
                          surface.weights.size() == surface.positions.size();
    std::vector<int32_t> follows(from.size(), AT_REST);
    if (!weighted) return follows;
    for (size_t k = 0; k < from.size(); ++k) {
        const Vec4& w = surface.weights[from[k]];
        // Weights (1, 0, 0, 0) with first joint 7 give 7; (0.6, 0.4, 0, 0) gives BLENDED, and so
        // do four zeros.
        const bool alone = w[0] > 0.0f && w[1] <= 0.0f && w[2] <= 0.0f && w[3] <= 0.0f;
        follows[k] = alone ? int32_t(surface.joints[from[k]][0]) : BLENDED;
    }
    return follows;
}

void PosedMesh::_update(const Mesh& mesh, const GpuMesh& gpu, const std::vector<Transform3D>& joints) {
    // Most vertices of a figure follow one joint alone: for those the joint's own normal matrix serves,
    // worked out once a frame rather than once a vertex.
    _normal_matrices.resize(joints.size());
    for (size_t j = 0; j < joints.size(); ++j) {
        const glm::mat3& b = joints[j].basis.m;
        // The cofactor matrix is the inverse transpose times the determinant, so a flattened basis
        // causes no division by zero. Scaling x by 2 gives the diagonal (1, 2, 2), which turns the
        // normal (1, 1, 0) into (1, 2, 0) before normalising.
        const glm::mat3 cofactor(glm::cross(b[1], b[2]), glm::cross(b[2], b[0]), glm::cross(b[0], b[1]));
        // The dot product is the determinant. A mirroring joint makes it negative, and the sign is
        // taken out again so that normals don't flip inward.
        _normal_matrices[j] = glm::dot(b[0], cofactor[0]) < 0.0f ? -cofactor : cofactor;
    }
    for (size_t s = 0; s < _surfaces.size(); ++s) {
        if (!_surfaces[s].skinned) continue;
        const MeshSurface& source = mesh.surface(int(s));
        const std::vector<uint32_t>& from = gpu.surfaces()[s].source_vertices;
        const std::vector<int32_t>& follows = _surfaces[s].follows;
        const size_t n = from.size();
        // Scratch space shared by the surfaces in turn; glBufferData below copies it before the
        // next one overwrites it.
        _vertices.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t v = from[k];
            Vertex& out = _vertices[k];
            if (follows[k] >= 0 && size_t(follows[k]) < joints.size()) {
                const size_t j = size_t(follows[k]);
                out.position = joints[j].basis.m * source.positions[v] + joints[j].origin;
                out.normal = v < source.normals.size()
                                 ? safe_normalized(_normal_matrices[j] * source.normals[v])
                                 : Vec3(0.0f);
                continue;
            }
            // A joint out of range leaves the vertex to the blend, which skips it.
            if (follows[k] != AT_REST &&
                SkinnedMeshInstance3D::skin_vertex(source, v, joints, out.position, out.normal))
                continue;
            // Reached by vertices at rest and by those skin_vertex() returns false for; they keep
            // the mesh's own position and normal.
            out.position = source.positions[v];
            out.normal = v < source.normals.size() ? source.normals[v] : Vec3(0.0f);
        }
        glBindBuffer(GL_ARRAY_BUFFER, _surfaces[s].surface.vertices.id());
        // Specifying the whole store anew lets the driver hand out fresh memory instead of waiting
        // for draws that still read the old vertices.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Vertex)), _vertices.data(), GL_STREAM_DRAW);
    }
}

} // namespace plat
