#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/weak.h"
#include "platform/scene/gpu_slot.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/skin.h"

namespace plat {

class Skeleton3D;

// A mesh whose vertices follow the bones of a skeleton (by default the nearest Skeleton3D above it):
// each vertex is moved by the weighted blend of up to four joint transforms of its skin.
class SkinnedMeshInstance3D : public MeshInstance3D {
public:
    // The most joints a skin may have (the renderer's limit).
    static constexpr int MAX_BONES = 64;

    SkinnedMeshInstance3D() = default;
    explicit SkinnedMeshInstance3D(std::string name) : MeshInstance3D(std::move(name)) {}
    DrawRole draw_role() const override { return DrawRole::SKINNED_MESH; }

    const std::shared_ptr<const Skin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const Skin> skin) { _skin = std::move(skin); }
    // Null returns to the nearest Skeleton3D ancestor.
    void set_skeleton(Skeleton3D* skeleton) { _explicit_skeleton = skeleton; }
    // The skeleton given to set_skeleton (while it lives), else null.
    Skeleton3D* chosen_skeleton() const { return _explicit_skeleton.get(); }
    Skeleton3D* skeleton() const;

    // Per joint of the skin, the transform that takes a vertex from bind space to this node's space in
    // the skeleton's current pose; a joint whose bone is missing (or no skeleton) gives the identity.
    void compute_joint_transforms(std::vector<Transform3D>& out) const;

    // A copy of the surface with positions and normals moved by the joint transforms, as it is drawn.
    // Vertices without weights, and influences whose joint is out of range, are left as they are.
    static MeshSurface skin_surface(const MeshSurface& surface, const std::vector<Transform3D>& joints);
    // Vertex `v` of a surface with joints and weights, moved by the weighted blend of its joints' transforms
    // (divided by the weight used); the normal comes out of unit length. False, with nothing written, when
    // no weight falls on a joint in range.
    static bool skin_vertex(const MeshSurface& surface, size_t v, const std::vector<Transform3D>& joints,
                            Vec3& position, Vec3& normal);

    // Where the renderer keeps this node's posed copy of its mesh.
    const GpuSlot& gpu_slot() const { return _gpu; }

private:
    std::shared_ptr<const Skin> _skin;
    Weak<Skeleton3D> _explicit_skeleton;
    mutable std::vector<int> _bones;
    mutable const Skin* _resolved_skin = nullptr;
    mutable uint64_t _resolved_id = 0;
    mutable uint64_t _resolved_version = 0;
    GpuSlot _gpu;
};

} // namespace plat
