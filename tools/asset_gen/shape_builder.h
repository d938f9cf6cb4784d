#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/math.h"
#include "platform/scene/mesh.h"

namespace gen {

// Bakes faceted low-poly shapes into one mesh surface: every vertex carries its face's normal, the texture
// coordinate of one colour cell of the palette atlas, a vertex colour, and (for skinned figures) the one
// joint it is bound to. Triangles are wound so that their front shows away from the shape's centre.
class ShapeBuilder {
public:
    // The atlas cell (0..63, row-major in an 8 x 8 grid) and the joint of the shapes that follow.
    void set_cell(int cell) { _cell = cell; }
    void set_joint(int joint) { _joint = joint; }
    void set_color(plat::Color color) { _color = color; }
    void set_skinned(bool skinned) { _skinned = skinned; }

    // An ellipsoid of `radii` about `center`, turned by `rot` (Euler angles, Z, X, Y).
    void ellipsoid(plat::Vec3 center, plat::Vec3 radii, int segments = 8, int rings = 5,
                   plat::Vec3 rot = plat::Vec3(0.0f));
    // A box of `size` about `center`, turned by `rot`.
    void box(plat::Vec3 center, plat::Vec3 size, plat::Vec3 rot = plat::Vec3(0.0f));
    // A frustum along its local y from radius `bottom` at -h/2 to `top` at +h/2 (0 gives a cone), with
    // elliptical sections scaled by `squash` in z.
    void frustum(plat::Vec3 center, float height, float bottom, float top, int segments = 8,
                 plat::Vec3 rot = plat::Vec3(0.0f), float squash = 1.0f);
    // One triangle showing toward `outside`'s side.
    void tri(plat::Vec3 a, plat::Vec3 b, plat::Vec3 c, plat::Vec3 outside_hint);

    bool empty() const { return _surface.positions.empty(); }
    const plat::MeshSurface& surface() const { return _surface; }
    std::shared_ptr<plat::Mesh> commit(std::shared_ptr<const plat::Material> material) const;

    // The texture coordinate of an atlas cell's centre.
    static plat::Vec2 cell_uv(int cell);

private:
    void _vertex(plat::Vec3 p, plat::Vec3 n);

    plat::MeshSurface _surface;
    int _cell = 0;
    int _joint = 0;
    bool _skinned = false;
    plat::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace gen
