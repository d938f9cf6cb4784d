/*
 * Resolves which material each surface of a node's mesh is drawn with, and places the mesh's box
 * in the world. Overrides sit in a list indexed by surface that grows on demand and may be shorter
 * than the mesh's surface list, so readers check its size first.
 */
#include "platform/scene/mesh_instance_3d.h"

namespace plat {

std::shared_ptr<const Material> MeshInstance3D::surface_override_material(int surface) const {
    if (surface < 0 || surface >= static_cast<int>(_surface_overrides.size())) return nullptr;
    return _surface_overrides[surface];
}

void MeshInstance3D::set_surface_override_material(int surface, std::shared_ptr<const Material> material) {
    if (surface < 0) return;
    // Setting surface 2 on an empty list leaves null entries for 0 and 1.
    if (surface >= static_cast<int>(_surface_overrides.size())) _surface_overrides.resize(surface + 1);
    _surface_overrides[surface] = std::move(material);
}

const Material* MeshInstance3D::active_material(int surface) const {
    if (_override) return _override.get();
    // A null entry counts as no override and falls through to the mesh's own material.
    if (surface >= 0 && surface < static_cast<int>(_surface_overrides.size()) && _surface_overrides[surface])
        return _surface_overrides[surface].get();
    if (_mesh && surface >= 0 && surface < _mesh->surface_count())
        return _mesh->surface(surface).material.get();
    return nullptr;
}

AABB MeshInstance3D::global_aabb() const {
    const Transform3D& g = global_transform();
    if (!_mesh) return AABB{g.origin, Vec3(0.0f)};
    return g.xform(_mesh->aabb());
}

} // namespace plat
