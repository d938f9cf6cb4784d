#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/node_3d.h"

namespace plat {

class Skeleton3D;

// A child of a skeleton that follows one named bone: its transform is the bone's final pose in the
// skeleton's space, set whenever the skeleton finishes its pose. While the bone is missing it stays where
// it is.
class BoneAttachment3D : public Node3D {
public:
    BoneAttachment3D() = default;
    explicit BoneAttachment3D(std::string name) : Node3D(std::move(name)) {}

    // A new attachment on that bone under the skeleton, already at the bone; null (nothing added) when
    // there is no skeleton or it has no such bone.
    static BoneAttachment3D* attach(Skeleton3D* skeleton, std::string_view bone, std::string name = "");

    const std::string& bone_name() const { return _bone_name; }
    void set_bone_name(std::string bone);
    // The bone's index in the parent skeleton, or -1.
    int bone_index() const;

    // Moves to the bone's current global pose in `skeleton`.
    void follow(const Skeleton3D& skeleton);

    void on_enter_tree() override;

private:
    Skeleton3D* _skeleton() const;
    int _resolve(const Skeleton3D& skeleton) const;

    std::string _bone_name;
    mutable int _bone = -1;
    mutable uint64_t _resolved_id = 0;
    mutable uint64_t _resolved_version = 0;
};

} // namespace plat
