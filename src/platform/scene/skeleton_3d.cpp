/*
 * Stores each bone's pose as position, rotation and scale, and derives the global poses from
 * these. The pose setters end in _pose_changed(), which marks all globals stale and asks for one
 * deferred update(); changes to the hierarchy also mark the bone order. The globals are worked out
 * together on the next bone_global_pose(), so a modifier running inside update() sees what earlier
 * ones wrote.
 */
#include "platform/scene/skeleton_3d.h"

#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/skeleton_modifier_3d.h"

namespace plat {

namespace {

// The getters return references to these two for an invalid bone, so they must outlive the call.
const Transform3D IDENTITY;
const std::string NO_NAME;

// Scales first, then rotates, then moves: with scale 2, a quarter turn about Z and position (5, 0,
// 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
Transform3D compose(Vec3 position, const Quat& rotation, Vec3 scale) {
    return Transform3D(Basis::from_quat(rotation).scaled(scale), position);
}

} // namespace

int Skeleton3D::add_bone(std::string name) {
    if (name.empty() || _by_name.count(name)) return -1;
    int index = bone_count();
    // The map copies the name before the bone takes it by move; swapped, the key would be a
    // moved-from string.
    _by_name.emplace(name, index);
    Bone bone;
    bone.name = std::move(name);
    _bones.push_back(std::move(bone));
    _structure_changed();
    return index;
}

int Skeleton3D::find_bone(std::string_view name) const {
    auto it = _by_name.find(name);
    return it == _by_name.end() ? -1 : it->second;
}

const std::string& Skeleton3D::bone_name(int bone) const {
    return _valid(bone) ? _bones[bone].name : NO_NAME;
}

int Skeleton3D::bone_parent(int bone) const {
    return _valid(bone) ? _bones[bone].parent : -1;
}

bool Skeleton3D::set_bone_parent(int bone, int parent) {
    if (!_valid(bone) || (parent != -1 && !_valid(parent))) return false;
    // Climbs from the new parent to its root. In a chain 0, 1, 2, putting 0 under 2 visits 2, 1, 0
    // and is refused; a bone as its own parent fails at once. The other parent walks end only
    // because no cycle gets in.
    for (int p = parent; p != -1; p = _bones[p].parent)
        if (p == bone) return false;
    _bones[bone].parent = parent;
    _structure_changed();
    return true;
}

const Transform3D& Skeleton3D::bone_rest(int bone) const {
    return _valid(bone) ? _bones[bone].rest : IDENTITY;
}

void Skeleton3D::set_bone_rest(int bone, const Transform3D& rest) {
    // Leaves the pose alone, so nothing is marked stale; the new rest shows in the pose only after
    // a reset.
    if (_valid(bone)) _bones[bone].rest = rest;
}

Transform3D Skeleton3D::bone_global_rest(int bone) const {
    if (!_valid(bone)) return IDENTITY;
    Transform3D t = _bones[bone].rest;
    for (int p = _bones[bone].parent; p != -1; p = _bones[p].parent) t = _bones[p].rest * t;
    return t;
}

Vec3 Skeleton3D::bone_pose_position(int bone) const {
    return _valid(bone) ? _bones[bone].position : Vec3(0.0f);
}

Quat Skeleton3D::bone_pose_rotation(int bone) const {
    return _valid(bone) ? _bones[bone].rotation : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Vec3 Skeleton3D::bone_pose_scale(int bone) const {
    return _valid(bone) ? _bones[bone].scale : Vec3(1.0f);
}

void Skeleton3D::set_bone_pose_position(int bone, Vec3 position) {
    if (!_valid(bone)) return;
    _bones[bone].position = position;
    _pose_changed();
}

void Skeleton3D::set_bone_pose_rotation(int bone, const Quat& rotation) {
    if (!_valid(bone)) return;
    _bones[bone].rotation = glm::normalize(rotation);
    _pose_changed();
}

void Skeleton3D::set_bone_pose_scale(int bone, Vec3 scale) {
    if (!_valid(bone)) return;
    _bones[bone].scale = scale;
    _pose_changed();
}

Transform3D Skeleton3D::bone_pose(int bone) const {
    if (!_valid(bone)) return IDENTITY;
    const Bone& b = _bones[bone];
    return compose(b.position, b.rotation, b.scale);
}

void Skeleton3D::set_bone_pose(int bone, const Transform3D& pose) {
    if (!_valid(bone)) return;
    Bone& b = _bones[bone];
    Vec3 scale = pose.basis.get_scale();
    if (glm::determinant(pose.basis.m) < 0.0f) scale = -scale;
    b.position = pose.origin;
    b.scale = scale;
    // Dividing by a scale near zero would blow up, so a flattened bone such as (1, 0, 1) keeps its
    // scale and gets no rotation.
    if (std::fabs(scale.x) > CMP_EPSILON && std::fabs(scale.y) > CMP_EPSILON &&
        std::fabs(scale.z) > CMP_EPSILON)
        b.rotation = glm::normalize(pose.basis.scaled(Vec3(1.0f) / scale).orthonormalized().get_quat());
    else
        b.rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    _pose_changed();
}

void Skeleton3D::reset_bone_pose(int bone) {
    if (_valid(bone)) set_bone_pose(bone, _bones[bone].rest);
}

void Skeleton3D::reset_bone_poses() {
    for (int i = 0; i < bone_count(); ++i) reset_bone_pose(i);
}

const Transform3D& Skeleton3D::bone_global_pose(int bone) const {
    if (!_valid(bone)) return IDENTITY;
    if (_globals_dirty) _update_globals();
    // Refers into _globals: the next recalculation overwrites it and added bones may move it, so
    // copy a pose that must last.
    return _globals[bone];
}

void Skeleton3D::set_bone_global_pose(int bone, const Transform3D& pose) {
    if (!_valid(bone)) return;
    int parent = _bones[bone].parent;
    // With an unrotated, unscaled parent at (0, 1, 0), a wanted (0, 3, 0) is stored as (0, 2, 0).
    // Set parents before children, since moving a parent later carries the child along.
    set_bone_pose(bone, parent == -1 ? pose : bone_global_pose(parent).affine_inverse() * pose);
}

void Skeleton3D::copy_bones_from(const Skeleton3D& other) {
    _bones = other._bones;
    _by_name = other._by_name;
    _structure_changed();
}

void Skeleton3D::update() {
    // Cleared at the start, so that a pose changed while the attachments follow can queue another
    // update. Changes made by the modifiers queue none, because _in_update is set.
    _update_queued = false;
    _in_update = true;
    for (int i = 0; i < child_count(); ++i) {
        auto* modifier = dynamic_cast<SkeletonModifier3D*>(get_child(i));
        if (modifier && modifier->is_active() && !modifier->is_queued_for_deletion())
            modifier->process_modification();
    }
    _in_update = false;
    for (int i = 0; i < child_count(); ++i)
        if (auto* attachment = dynamic_cast<BoneAttachment3D*>(get_child(i))) attachment->follow(*this);
}

void Skeleton3D::request_update() {
    // Outside the tree the request is dropped, but _globals_dirty stays set, so global poses still
    // read correctly.
    if (_update_queued || _in_update || !is_inside_tree()) return;
    _update_queued = true;
    tree()->call_deferred([this] { update(); }, this);
}

void Skeleton3D::_pose_changed() {
    _globals_dirty = true;
    request_update();
}

void Skeleton3D::_structure_changed() {
    ++_structure_version;
    _order_dirty = true;
    _pose_changed();
}

void Skeleton3D::_update_globals() const {
    size_t n = _bones.size();
    if (_order_dirty) {
        // Parents first: repeatedly take the bones whose parent is already placed (no cycles exist).
        _order.clear();
        std::vector<char> placed(n, 0);
        // Each pass places at least one bone, as there are no cycles; with one, this would never
        // end. If 0 hangs under 2, 1 under 0 and 2 is a root, the first pass places 2 and the
        // second 0 and 1.
        while (_order.size() < n) {
            for (size_t i = 0; i < n; ++i) {
                if (placed[i]) continue;
                int p = _bones[i].parent;
                if (p == -1 || placed[p]) {
                    placed[i] = 1;
                    _order.push_back(static_cast<int>(i));
                }
            }
        }
        _order_dirty = false;
    }
    _globals.resize(n);
    for (int i : _order) {
        const Bone& b = _bones[i];
        Transform3D local = compose(b.position, b.rotation, b.scale);
        _globals[i] = b.parent == -1 ? local : _globals[b.parent] * local;
    }
    _globals_dirty = false;
}

} // namespace plat
