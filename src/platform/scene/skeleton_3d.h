#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node_3d.h"

namespace plat {

// A bone hierarchy with a rest pose and a current pose per bone. A bone's pose is its whole local
// transform relative to its parent bone (it starts as the rest); global poses are in the skeleton's own
// space. Nothing resets the pose to rest: a bone keeps the last pose written to it.
//
// Each frame or tick in which a pose changed, the skeleton finishes its pose once after the updates:
// first the SkeletonModifier3D children (in child order) may overwrite bone poses, then the
// BoneAttachment3D children move to their bones' final global poses. Skinned meshes read the poses after
// that, when they are drawn. `update()` does the same at once.
//
// Bone indices out of range are ignored by the setters and read as the identity (or -1, or "") by the
// getters, so a missing bone (find_bone gives -1) never breaks a caller.
class Skeleton3D : public Node3D {
public:
    Skeleton3D() = default;
    explicit Skeleton3D(std::string name) : Node3D(std::move(name)) {}

    // Appends a bone with the identity as rest and pose; returns its index, or -1 when the name is empty
    // or already taken.
    int add_bone(std::string name);
    // -1 when there is no such bone.
    int find_bone(std::string_view name) const;
    int bone_count() const { return static_cast<int>(_bones.size()); }
    const std::string& bone_name(int bone) const;
    // -1 for a root bone. Setting a parent that would make a cycle (or is out of range) is refused.
    int bone_parent(int bone) const;
    bool set_bone_parent(int bone, int parent);
    // Grows whenever bones are added or re-parented, so that caches of bone indices know to look again.
    uint64_t structure_version() const { return _structure_version; }

    const Transform3D& bone_rest(int bone) const;
    void set_bone_rest(int bone, const Transform3D& rest);
    Transform3D bone_global_rest(int bone) const;

    // The local pose as position, rotation and scale, and as one transform.
    Vec3 bone_pose_position(int bone) const;
    Quat bone_pose_rotation(int bone) const;
    Vec3 bone_pose_scale(int bone) const;
    void set_bone_pose_position(int bone, Vec3 position);
    void set_bone_pose_rotation(int bone, const Quat& rotation);
    void set_bone_pose_scale(int bone, Vec3 scale);
    Transform3D bone_pose(int bone) const;
    void set_bone_pose(int bone, const Transform3D& pose);
    // Back to the rest pose: one bone, or all.
    void reset_bone_pose(int bone);
    void reset_bone_poses();

    // The pose in the skeleton's space (the parents' poses applied).
    const Transform3D& bone_global_pose(int bone) const;
    // Sets the local pose so that the bone's pose in the skeleton's space becomes `pose`.
    void set_bone_global_pose(int bone, const Transform3D& pose);

    // Takes over the bones, rests and poses of another skeleton (not its node state or children).
    void copy_bones_from(const Skeleton3D& other);

    // Runs the modifiers and moves the attachments now (see above).
    void update();
    // Asks for update() at the end of this frame or tick (once however often it is asked).
    void request_update();

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform3D rest;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
    };

    bool _valid(int bone) const { return bone >= 0 && bone < bone_count(); }
    void _pose_changed();
    void _structure_changed();
    void _update_globals() const;

    std::vector<Bone> _bones;
    std::map<std::string, int, std::less<>> _by_name;
    uint64_t _structure_version = 1;
    // Bones in an order where every parent comes before its children.
    mutable std::vector<int> _order;
    mutable bool _order_dirty = true;
    mutable std::vector<Transform3D> _globals;
    mutable bool _globals_dirty = true;
    bool _update_queued = false;
    bool _in_update = false;
};

} // namespace plat
