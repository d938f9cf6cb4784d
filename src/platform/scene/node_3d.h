#pragma once

#include <cstdint>
#include <string>

#include "platform/core/node.h"
#include "platform/math/math.h"

namespace plat {

// A node placed in 3D: a local transform (translate · rotate · scale) relative to its parent when the
// parent is a 3D node, and a visibility that its 3D children inherit. The global transform is cached, so
// reading it costs nothing while nothing above moved: changing a node (or its parent) marks it and the
// part of its subtree that was read since, and the next read works out only what was marked.
class Node3D : public Node {
public:
    Node3D() = default;
    explicit Node3D(std::string name) : Node(std::move(name)) {}

    Vec3 position() const { return _local.origin; }
    void set_position(Vec3 position);
    // Euler angles in radians, applied Z first, then X, then Y (basis = Ry · Rx · Rz).
    Vec3 rotation() const;
    void set_rotation(Vec3 euler);
    Vec3 scale() const;
    void set_scale(Vec3 scale);
    // Rotation times scale.
    const Basis& basis() const { return _local.basis; }
    void set_basis(const Basis& basis);
    const Transform3D& transform() const { return _local; }
    void set_transform(const Transform3D& transform);

    const Transform3D& global_transform() const { return _global_dirty ? _update_global() : _global; }
    void set_global_transform(const Transform3D& transform);
    Vec3 global_position() const { return global_transform().origin; }
    void set_global_position(Vec3 position);
    Vec3 to_global(Vec3 local_point) const { return global_transform().xform(local_point); }
    Vec3 to_local(Vec3 global_point) const { return global_inverse().xform(global_point); }
    // The inverse of the global transform, kept until the node or a parent moves.
    const Transform3D& global_inverse() const;

    // Turns the node where it stands so that its −Z (its +Z with model_front, for models that face +Z)
    // points at the global point `target`, with its +Y toward `up`; its scale stays. A target at the
    // node's own position changes nothing.
    void look_at(Vec3 target, Vec3 up = Vec3(0.0f, 1.0f, 0.0f), bool model_front = false);

    bool is_visible() const { return _visible; }
    void set_visible(bool visible) { _visible = visible; }
    void show() { _visible = true; }
    void hide() { _visible = false; }
    // Visible and so is every 3D ancestor up to the first parent that is not a 3D node.
    bool is_visible_in_tree() const;

    // The parent when it is a 3D node, else null: transform and visibility come only from it.
    Node3D* parent_3d() const;

    // Moves this node under `new_parent`, keeping its global transform or else its local one. The node
    // must have a parent (its owner) and cannot go below itself; anything else is a programming error
    // (std::logic_error) that leaves the node where it was.
    void reparent(Node* new_parent, bool keep_global = true);

    void on_parent_moved() override;
    DrawRole draw_role() const override { return DrawRole::SPATIAL; }

private:
    void _decompose() const;
    bool _is_identity_in_world() const {
        global_transform();
        return _global_identity;
    }
    // Works the global transform out again from the parent's.
    const Transform3D& _update_global() const;
    // Marks the global transform of this node and its subtree as stale. A node whose global transform is
    // stale has only stale descendants, so the walk stops there.
    void _changed();

    Transform3D _local;
    // Euler angles and scale of _local, worked out again after the basis was set directly.
    mutable Vec3 _rotation{0.0f};
    mutable Vec3 _scale{1.0f};
    mutable bool _decomposed = true;
    // The basis is exactly Basis::from_euler(_rotation).scaled(_scale), as set_rotation and set_scale
    // leave it.
    bool _basis_from_euler = true;
    bool _visible = true;

    mutable Transform3D _global;
    mutable bool _global_dirty = true;
    // _global is exactly the identity (a match or a layer that never moves): children take their own
    // transform as their global one and need no product or inverse.
    mutable bool _global_identity = false;
    mutable Transform3D _global_inverse;
    mutable bool _inverse_valid = false; // of the current _global
    // parent_3d() remembers its last answer for the parent with that id.
    mutable uint64_t _parent_cache_id = 0;
    mutable Node* _parent_cache_node = nullptr;
    mutable Node3D* _parent_cache_3d = nullptr;
};

} // namespace plat
