#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/material.h"
#include "platform/scene/mesh.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/uniform_set.h"

namespace plat {

// A node that draws a mesh. Each surface is drawn with the first of: the material override, the
// surface's override, the mesh surface's own material (none: the renderer's plain white).
class MeshInstance3D : public Node3D {
public:
    MeshInstance3D() = default;
    explicit MeshInstance3D(std::string name) : Node3D(std::move(name)) {}
    DrawRole draw_role() const override { return DrawRole::MESH; }

    const std::shared_ptr<const Mesh>& mesh() const { return _mesh; }
    void set_mesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }

    const std::shared_ptr<const Material>& material_override() const { return _override; }
    void set_material_override(std::shared_ptr<const Material> material) { _override = std::move(material); }
    // Null when the surface has none.
    std::shared_ptr<const Material> surface_override_material(int surface) const;
    void set_surface_override_material(int surface, std::shared_ptr<const Material> material);
    // The material the surface is drawn with, or null.
    const Material* active_material(int surface) const;

    bool cast_shadow() const { return _cast_shadow; }
    void set_cast_shadow(bool on) { _cast_shadow = on; }
    // A fixed node stays where it is with the same mesh: its shadow is kept in the light's map between
    // frames and drawn again only when a fixed caster changes.
    bool fixed() const { return _fixed; }
    void set_fixed(bool on) { _fixed = on; }
    // A plainer mesh, within the mesh's box, drawn into the shadow map in its place (null: the mesh
    // itself). It takes the node's materials surface by surface.
    const std::shared_ptr<const Mesh>& shadow_mesh() const { return _shadow_mesh; }
    void set_shadow_mesh(std::shared_ptr<const Mesh> mesh) { _shadow_mesh = std::move(mesh); }
    // 0 draws as the materials say; above 0 the whole node fades (1 is invisible): it is then drawn as
    // transparent with its opacity multiplied by 1 − transparency.
    float transparency() const { return _transparency; }
    void set_transparency(float transparency) { _transparency = transparency; }

    // Uniform values for this node alone; they win over the shader material's own values.
    void set_instance_uniform(std::string_view name, UniformValue value) {
        _uniforms.set(name, std::move(value));
    }
    const UniformSet& instance_uniforms() const { return _uniforms; }

    // The mesh's box in global space; empty at the node's origin without a mesh.
    AABB global_aabb() const;

private:
    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<const Mesh> _shadow_mesh;
    std::shared_ptr<const Material> _override;
    std::vector<std::shared_ptr<const Material>> _surface_overrides;
    bool _cast_shadow = true;
    bool _fixed = false;
    float _transparency = 0.0f;
    UniformSet _uniforms;
};

} // namespace plat
