#pragma once

#include <memory>
#include <vector>

#include "platform/scene/gpu_slot.h"
#include "platform/scene/material.h"
#include "platform/scene/mesh.h"
#include "platform/scene/node_3d.h"

namespace plat {

// A node that draws one mesh many times, each instance with its own transform (relative to the node) and
// colour, in one instanced draw per surface. The instance colour multiplies the vertex colour. Changing
// one instance is cheap: the node remembers the range of instances changed since the renderer last
// uploaded them.
class MultiMeshInstance3D : public Node3D {
public:
    // Instances [begin, end) changed since the last upload; empty when begin == end.
    struct DirtyRange {
        int begin = 0;
        int end = 0;
        bool empty() const { return begin >= end; }
    };

    MultiMeshInstance3D() = default;
    explicit MultiMeshInstance3D(std::string name) : Node3D(std::move(name)) {}
    DrawRole draw_role() const override { return DrawRole::MULTI_MESH; }

    const std::shared_ptr<const Mesh>& mesh() const { return _mesh; }
    void set_mesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Material>& material_override() const { return _override; }
    void set_material_override(std::shared_ptr<const Material> material) { _override = std::move(material); }
    // The override, else the mesh surface's own material, or null.
    const Material* active_material(int surface) const;
    bool cast_shadow() const { return _cast_shadow; }
    void set_cast_shadow(bool on) { _cast_shadow = on; }
    // A fixed node stays where it is with the same mesh: its shadow is kept in the light's map between
    // frames and drawn again only when a fixed caster changes.
    bool fixed() const { return _fixed; }
    void set_fixed(bool on) { _fixed = on; }

    // Resizes to n instances; new ones stand at the node's origin in white. Marks every instance changed.
    void set_instance_count(int n);
    int instance_count() const { return static_cast<int>(_transforms.size()); }
    // Draws only the first n instances; a negative n draws all.
    void set_visible_instance_count(int n) { _visible_count = n; }
    int visible_instance_count() const;

    // An index out of range is a programming error (std::out_of_range).
    void set_instance_transform(int index, const Transform3D& transform);
    const Transform3D& instance_transform(int index) const { return _transforms.at(index); }
    void set_instance_color(int index, Color color);
    Color instance_color(int index) const { return _colors.at(index); }
    const std::vector<Transform3D>& instance_transforms() const { return _transforms; }
    const std::vector<Color>& instance_colors() const { return _colors; }

    DirtyRange dirty_range() const { return _dirty; }
    // Called by the renderer once it has uploaded the dirty range.
    void clear_dirty() { _dirty = DirtyRange{}; }

    // The box around every instance's mesh box, in the node's space.
    AABB instances_aabb() const;
    const GpuSlot& gpu_slot() const { return _gpu; }

private:
    void _mark(int index);

    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<const Material> _override;
    bool _cast_shadow = true;
    bool _fixed = false;
    std::vector<Transform3D> _transforms;
    std::vector<Color> _colors;
    int _visible_count = -1;
    DirtyRange _dirty;
    mutable AABB _aabb;
    mutable bool _aabb_dirty = true;
    GpuSlot _gpu;
};

} // namespace plat
