/*
 * Keeps a node's local transform and derives the rest from it on demand. The setters write _local
 * and call _changed(), which only sets flags down the subtree; the next read goes through
 * _update_global(), which climbs to the parent. Angles and scale are a second cache, taken from
 * the basis by _decompose() and dropped when a basis is set directly. The global setters turn
 * their argument into the parent's space and end in the local ones.
 */
#include "platform/scene/node_3d.h"

#include <cstring>
#include <stdexcept>

namespace plat {

void Node3D::set_position(Vec3 position) {
    _local.origin = position;
    _changed();
}

Vec3 Node3D::rotation() const {
    _decompose();
    return _rotation;
}

namespace {

bool is_identity(const Transform3D& t) {
    static const Transform3D IDENTITY;
    // A -0 among the elements fails this test, which costs only the shortcut: the children then
    // multiply by the transform as usual.
    return std::memcmp(&t, &IDENTITY, sizeof(Transform3D)) == 0;
}

// The same bits: -0 and 0 give different bases, and NaN is never the same.
bool same_bits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0 && a == b;
}

} // namespace

void Node3D::set_rotation(Vec3 euler) {
    // Setting the angles the basis was made from again changes nothing: no basis to work out, no
    // subtree to mark.
    if (_basis_from_euler && same_bits(euler, _rotation)) return;
    // Must come before _rotation is overwritten: after set_basis() the cached _scale is out of
    // date, and the new basis would be built with it.
    _decompose();
    _rotation = euler;
    _local.basis = Basis::from_euler(euler).scaled(_scale);
    _basis_from_euler = true;
    _changed();
}

Vec3 Node3D::scale() const {
    _decompose();
    return _scale;
}

void Node3D::set_scale(Vec3 scale) {
    if (_basis_from_euler && same_bits(scale, _scale)) return;
    _decompose();
    _scale = scale;
    _local.basis = Basis::from_euler(_rotation).scaled(scale);
    _basis_from_euler = true;
    _changed();
}

void Node3D::set_basis(const Basis& basis) {
    _local.basis = basis;
    _decomposed = false;
    _basis_from_euler = false;
    _changed();
}

void Node3D::set_transform(const Transform3D& transform) {
    _local = transform;
    _decomposed = false;
    _basis_from_euler = false;
    _changed();
}

// Example: a diagonal basis (-2, 3, 4) has determinant -24. With (2, 3, 4) from get_scale(), s
// becomes (-2, -3, -4), and dividing it out leaves (1, -1, -1), a half turn about X.
void Node3D::_decompose() const {
    if (_decomposed) return;
    Vec3 s = _local.basis.get_scale();
    // A mirrored basis is read as a rotation with all three axes negated.
    if (glm::determinant(_local.basis.m) < 0.0f) s = -s;
    Vec3 inv(s.x != 0.0f ? 1.0f / s.x : 0.0f, s.y != 0.0f ? 1.0f / s.y : 0.0f,
             s.z != 0.0f ? 1.0f / s.z : 0.0f);
    _scale = s;
    _rotation = _local.basis.scaled(inv).orthonormalized().get_euler();
    _decomposed = true;
}

Node3D* Node3D::parent_3d() const {
    Node* p = parent();
    if (p == nullptr) return nullptr;
    // The address alone is not enough, as a new parent may be allocated where a freed one stood;
    // the id must match too before the earlier cast is reused.
    if (p != _parent_cache_node || p->id() != _parent_cache_id) {
        _parent_cache_node = p;
        _parent_cache_id = p->id();
        _parent_cache_3d = dynamic_cast<Node3D*>(p);
    }
    return _parent_cache_3d;
}

void Node3D::_changed() {
    if (_global_dirty) return;
    _global_dirty = true;
    for (int i = 0, n = child_count(); i < n; ++i) get_child(i)->on_parent_moved();
}

void Node3D::on_parent_moved() {
    _changed();
}

const Transform3D& Node3D::_update_global() const {
    // Reading the parent below brings it up to date before this node clears its own flag.
    // _changed() relies on that when it stops at a node already marked.
    const Node3D* p = parent_3d();
    if (p == nullptr || p->_is_identity_in_world())
        _global = _local;
    else
        _global = p->global_transform() * _local;
    _global_identity = is_identity(_global);
    _global_dirty = false;
    _inverse_valid = false;
    return _global;
}

const Transform3D& Node3D::global_inverse() const {
    // Has to run first, since refreshing the global transform clears _inverse_valid.
    const Transform3D& global = global_transform();
    if (!_inverse_valid) {
        _global_inverse = global.affine_inverse();
        _inverse_valid = true;
    }
    return _global_inverse;
}

void Node3D::set_global_transform(const Transform3D& transform) {
    const Node3D* p = parent_3d();
    set_transform(p != nullptr && !p->_is_identity_in_world() ? p->global_inverse() * transform : transform);
}

void Node3D::set_global_position(Vec3 position) {
    const Node3D* p = parent_3d();
    // With an unrotated, unscaled parent at (10, 0, 0), the global point (12, 0, 0) becomes the
    // local (2, 0, 0).
    if (p != nullptr && !p->_is_identity_in_world()) position = p->global_inverse().xform(position);
    set_position(position);
}

void Node3D::look_at(Vec3 target, Vec3 up, bool model_front) {
    Transform3D g = global_transform();
    if (target == g.origin) return;
    Vec3 s = g.basis.get_scale();
    g.basis = Basis::looking_at(target - g.origin, up, model_front).scaled(s);
    set_global_transform(g);
}

bool Node3D::is_visible_in_tree() const {
    for (const Node3D* n = this; n != nullptr; n = n->parent_3d())
        if (!n->_visible) return false;
    return true;
}

void Node3D::reparent(Node* new_parent, bool keep_global) {
    Node* old_parent = parent();
    if (old_parent == nullptr || new_parent == nullptr)
        throw std::logic_error("Node3D::reparent: the node needs a parent and a new parent");
    // Checked before detaching, so a refused move leaves the node where it was.
    for (const Node* n = new_parent; n != nullptr; n = n->parent())
        if (n == this) throw std::logic_error("Node3D::reparent: cannot move a node below itself");
    // Read while the old parent still counts; set again only after add_child(), so that it is
    // converted with the new parent's inverse.
    Transform3D global = global_transform();
    std::unique_ptr<Node> self = old_parent->remove_child(this);
    new_parent->add_child(std::move(self));
    if (keep_global) set_global_transform(global);
}

} // namespace plat
