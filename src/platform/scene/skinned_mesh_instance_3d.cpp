/*
 * Poses a mesh on the CPU from a skeleton's current bones. compute_joint_transforms turns the
 * skin's binds into one transform per joint, which skin_surface hands to skin_vertex for each
 * vertex. The joint list has to come from the same skin that the surface's joint numbers index.
 * Bone numbers are cached between calls, while the poses are read afresh each time.
 */
#include "platform/scene/skinned_mesh_instance_3d.h"

#include "platform/scene/skeleton_3d.h"

namespace plat {

Skeleton3D* SkinnedMeshInstance3D::skeleton() const {
    if (Skeleton3D* s = _explicit_skeleton.get()) return s;
    for (Node* p = parent(); p; p = p->parent())
        if (auto* s = dynamic_cast<Skeleton3D*>(p)) return s;
    return nullptr;
}

void SkinnedMeshInstance3D::compute_joint_transforms(std::vector<Transform3D>& out) const {
    size_t n = _skin ? _skin->binds.size() : 0;
    out.assign(n, Transform3D());
    Skeleton3D* sk = skeleton();
    if (!sk || n == 0) return;
    // Bone names are looked up again only when the skin, the skeleton or its structure version
    // differs from the last lookup; a pose change alone keeps the cached numbers.
    if (_resolved_skin != _skin.get() || _resolved_id != sk->id() ||
        _resolved_version != sk->structure_version()) {
        _bones.resize(n);
        for (size_t j = 0; j < n; ++j) _bones[j] = sk->find_bone(_skin->binds[j].bone);
        _resolved_skin = _skin.get();
        _resolved_id = sk->id();
        _resolved_version = sk->structure_version();
    }
    // From the skeleton's space into this node's space (the identity when the mesh sits at the skeleton).
    Transform3D to_node = global_transform().affine_inverse() * sk->global_transform();
    for (size_t j = 0; j < n; ++j) {
        if (_bones[j] < 0) continue;
        // Read right to left: bind space to bone space, then to the skeleton's space by the
        // current pose, then to this node's space.
        out[j] = to_node * sk->bone_global_pose(_bones[j]) * _skin->binds[j].inverse_bind;
    }
}

bool SkinnedMeshInstance3D::skin_vertex(const MeshSurface& surface, size_t v,
                                        const std::vector<Transform3D>& joints, Vec3& position,
                                        Vec3& normal) {
    glm::mat3 basis(0.0f);
    Vec3 origin(0.0f);
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float w = surface.weights[v][k];
        const size_t j = surface.joints[v][k];
        if (w <= 0.0f || j >= joints.size()) continue;
        basis += joints[j].basis.m * w;
        origin += joints[j].origin * w;
        total += w;
    }
    if (total <= 0.0f) return false;
    // Dividing makes up for skipped influences: weights 0.5 and 0.3 with a third out of range
    // total 0.8, and count as 0.625 and 0.375.
    basis /= total;
    origin /= total;
    position = basis * surface.positions[v] + origin;
    // The cofactor matrix is the inverse transpose up to a factor, and stays defined for a flat pose.
    const glm::mat3 cofactor(glm::cross(basis[1], basis[2]), glm::cross(basis[2], basis[0]),
                             glm::cross(basis[0], basis[1]));
    // A mirroring basis turns the cofactor's result around, so the sign turns it back: with scale
    // (-1, 1, 1) the normal (1, 0, 0) becomes (-1, 0, 0).
    const float handed = glm::dot(basis[0], cofactor[0]) < 0.0f ? -1.0f : 1.0f;
    normal =
        v < surface.normals.size() ? safe_normalized(cofactor * surface.normals[v] * handed) : Vec3(0.0f);
    return true;
}

MeshSurface SkinnedMeshInstance3D::skin_surface(const MeshSurface& surface,
                                                const std::vector<Transform3D>& joints) {
    MeshSurface out = surface;
    if (surface.joints.size() != surface.positions.size() ||
        surface.weights.size() != surface.positions.size())
        return out;
    for (size_t v = 0; v < surface.positions.size(); ++v) {
        Vec3 position, normal;
        if (!skin_vertex(surface, v, joints, position, normal)) continue;
        out.positions[v] = position;
        if (v < out.normals.size()) out.normals[v] = normal;
    }
    return out;
}

} // namespace plat
