#pragma once

#include <memory>

#include "platform/scene/mesh.h"

namespace plat {

// Builds one mesh surface vertex by vertex: set the normal, colour and texture coordinate, then add the
// vertex that carries them. An attribute is stored once its setter has been called; vertices added before
// that get a zero normal, white or a zero coordinate. Indices are optional.
class SurfaceBuilder {
public:
    void set_normal(Vec3 normal);
    void set_color(Color color);
    void set_uv(Vec2 uv);
    void add_vertex(Vec3 position);
    void add_index(uint32_t index) { _surface.indices.push_back(index); }

    int vertex_count() const { return _surface.vertex_count(); }
    bool empty() const { return _surface.positions.empty(); }
    // What has been built so far.
    const MeshSurface& surface() const { return _surface; }

    // Adds what has been built as a new surface of the mesh; returns its index.
    int commit_to(Mesh& mesh) const { return mesh.add_surface(_surface); }
    // A new mesh with what has been built as its one surface.
    std::shared_ptr<Mesh> commit() const;
    void clear();

private:
    MeshSurface _surface;
    Vec3 _normal{0.0f};
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 _uv{0.0f};
    bool _has_normal = false;
    bool _has_color = false;
    bool _has_uv = false;
};

} // namespace plat
