/*
 * Checks triangle lists, reads their corners and keeps a mesh's bounds in step with its surfaces.
 * A surface must pass is_valid before it is stored; its box then goes into a list parallel to the
 * surfaces, from which _update_aabb rebuilds the mesh's box. Adding or clearing surfaces also
 * raises the version.
 */
#include "platform/scene/mesh.h"

#include <stdexcept>

namespace plat {

bool MeshSurface::is_valid() const {
    size_t n = positions.size();
    auto fits = [n](size_t size) { return size == 0 || size == n; };
    if (!fits(normals.size()) || !fits(colors.size()) || !fits(uvs.size()) || !fits(joints.size()) ||
        !fits(weights.size()))
        return false;
    // The length checks alone would let one of the two be empty while the other is full.
    if (joints.size() != weights.size()) return false;
    // Six positions make two triangles and seven are refused; zero passes, so an empty surface is
    // valid.
    if (indices.empty()) return n % 3 == 0;
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    return true;
}

int MeshSurface::triangle_count() const {
    return static_cast<int>((indices.empty() ? positions.size() : indices.size()) / 3);
}

uint32_t MeshSurface::corner(int t, int k) const {
    // Corner 1 of triangle 2 is entry 7.
    size_t i = static_cast<size_t>(t) * 3 + static_cast<size_t>(k);
    return indices.empty() ? static_cast<uint32_t>(i) : indices[i];
}

AABB MeshSurface::compute_aabb() const {
    if (positions.empty()) return AABB{};
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return AABB{lo, hi - lo};
}

int Mesh::add_surface(MeshSurface surface) {
    if (!surface.is_valid()) throw std::invalid_argument("Mesh::add_surface: inconsistent surface arrays");
    // Measured before the move below, which takes the positions out of `surface`.
    _surface_aabbs.push_back(surface.compute_aabb());
    _surfaces.push_back(std::move(surface));
    _update_aabb();
    ++_version;
    return surface_count() - 1;
}

void Mesh::set_surface_material(int index, std::shared_ptr<const Material> material) {
    _surfaces.at(index).material = std::move(material);
}

void Mesh::clear_surfaces() {
    _surfaces.clear();
    _surface_aabbs.clear();
    _update_aabb();
    ++_version;
}

int Mesh::triangle_count() const {
    int n = 0;
    for (const auto& s : _surfaces) n += s.triangle_count();
    return n;
}

void Mesh::_update_aabb() {
    _aabb = AABB{};
    // The first box is copied, not merged, so the default box at the origin doesn't stretch the
    // result.
    for (size_t i = 0; i < _surface_aabbs.size(); ++i)
        _aabb = i == 0 ? _surface_aabbs[i] : _aabb.merged(_surface_aabbs[i]);
}

} // namespace plat
