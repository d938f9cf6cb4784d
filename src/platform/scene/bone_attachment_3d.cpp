/*
 * Keeps a node at the pose of one named bone of its parent skeleton. Attaching, renaming and
 * entering the tree all go through follow(), which takes the bone index from a small cache and
 * copies the bone's pose into the node's transform.
 */
#include "platform/scene/bone_attachment_3d.h"

#include <memory>

#include "platform/scene/skeleton_3d.h"

namespace plat {

BoneAttachment3D* BoneAttachment3D::attach(Skeleton3D* skeleton, std::string_view bone, std::string name) {
    if (!skeleton || skeleton->find_bone(bone) < 0) return nullptr;
    auto attachment = std::make_unique<BoneAttachment3D>(std::move(name));
    attachment->set_bone_name(std::string(bone));
    // The skeleton takes ownership here, so only the returned pointer is used from now on.
    BoneAttachment3D* raw = skeleton->add_child(std::move(attachment));
    raw->follow(*skeleton);
    return raw;
}

void BoneAttachment3D::set_bone_name(std::string bone) {
    _bone_name = std::move(bone);
    // The cache is keyed by skeleton, not by name, so a new name must invalidate it.
    _resolved_id = 0;
    if (Skeleton3D* s = _skeleton()) follow(*s);
}

int BoneAttachment3D::bone_index() const {
    Skeleton3D* s = _skeleton();
    return s ? _resolve(*s) : -1;
}

void BoneAttachment3D::follow(const Skeleton3D& skeleton) {
    int bone = _resolve(skeleton);
    if (bone >= 0) set_transform(skeleton.bone_global_pose(bone));
}

void BoneAttachment3D::on_enter_tree() {
    if (Skeleton3D* s = _skeleton()) {
        follow(*s);
        s->request_update();
    }
}

Skeleton3D* BoneAttachment3D::_skeleton() const {
    return dynamic_cast<Skeleton3D*>(parent());
}

int BoneAttachment3D::_resolve(const Skeleton3D& skeleton) const {
    if (_resolved_id != skeleton.id() || _resolved_version != skeleton.structure_version()) {
        // A missing bone is cached as well, until the structure version changes.
        _bone = skeleton.find_bone(_bone_name);
        _resolved_id = skeleton.id();
        _resolved_version = skeleton.structure_version();
    }
    return _bone;
}

} // namespace plat
