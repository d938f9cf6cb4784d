/*
 * Keeps per-instance transforms and colours in two parallel arrays, along with what has to be
 * refreshed after an edit. Edits widen one dirty range, which stands until clear_dirty; those that
 * can move the bounds also flag the cached box, which instances_aabb rebuilds when next asked.
 */
#include "platform/scene/multi_mesh_instance_3d.h"

#include <algorithm>

namespace plat {

void MultiMeshInstance3D::set_mesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    _aabb_dirty = true;
}

const Material* MultiMeshInstance3D::active_material(int surface) const {
    if (_override) return _override.get();
    if (_mesh && surface >= 0 && surface < _mesh->surface_count())
        return _mesh->surface(surface).material.get();
    return nullptr;
}

void MultiMeshInstance3D::set_instance_count(int n) {
    n = std::max(n, 0);
    _transforms.resize(n);
    _colors.resize(n, Color{1.0f, 1.0f, 1.0f, 1.0f});
    // Replaces any earlier range, so after shrinking it can't reach past the new count.
    _dirty = DirtyRange{0, n};
    _aabb_dirty = true;
}

int MultiMeshInstance3D::visible_instance_count() const {
    int n = instance_count();
    // A limit of 50 with 20 instances gives 20.
    return _visible_count < 0 ? n : std::min(_visible_count, n);
}

void MultiMeshInstance3D::set_instance_transform(int index, const Transform3D& transform) {
    // A bad index throws here, before anything is marked.
    _transforms.at(index) = transform;
    _mark(index);
    _aabb_dirty = true;
}

void MultiMeshInstance3D::set_instance_color(int index, Color color) {
    _colors.at(index) = color;
    _mark(index);
}

void MultiMeshInstance3D::_mark(int index) {
    if (_dirty.empty()) {
        _dirty = DirtyRange{index, index + 1};
    } else {
        // One range covers all edits: changing 2 and then 9 gives [2, 10), unchanged instances
        // between them included.
        _dirty.begin = std::min(_dirty.begin, index);
        _dirty.end = std::max(_dirty.end, index + 1);
    }
}

AABB MultiMeshInstance3D::instances_aabb() const {
    if (!_aabb_dirty) return _aabb;
    // Without a mesh each instance counts as an empty box at its own origin.
    AABB box = _mesh ? _mesh->aabb() : AABB{};
    _aabb = AABB{};
    for (size_t i = 0; i < _transforms.size(); ++i) {
        AABB b = _transforms[i].xform(box);
        _aabb = i == 0 ? b : _aabb.merged(b);
    }
    _aabb_dirty = false;
    return _aabb;
}

} // namespace plat
