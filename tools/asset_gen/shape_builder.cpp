/*
 * Turns ellipsoids, boxes and frustums into a flat list of triangles and hands it over as a mesh.
 * The shapes compute corner points plus a hint of which way is out, and tri settles winding and
 * normal from that, so corner order in the shapes does not matter. Cell, joint and colour are
 * state read as each vertex is added, so set them before the shape. Vertices are not shared
 * between triangles, since each needs its own face's normal.
 */
#include "shape_builder.h"

#include <cmath>

using plat::Basis;
using plat::Vec2;
using plat::Vec3;

namespace gen {

// Cell 10 is column 2, row 1, giving (0.3125, 0.1875). The centre is the point farthest from the
// neighbouring colours.
Vec2 ShapeBuilder::cell_uv(int cell) {
    return Vec2((float(cell % 8) + 0.5f) / 8.0f, (float(cell / 8) + 0.5f) / 8.0f);
}

void ShapeBuilder::_vertex(Vec3 p, Vec3 n) {
    _surface.positions.push_back(p);
    _surface.normals.push_back(n);
    _surface.uvs.push_back(cell_uv(_cell));
    _surface.colors.push_back(_color);
    // Joints and weights must run parallel to the positions, so choose skinned or not before the
    // first shape and keep to it.
    if (_skinned) {
        _surface.joints.push_back(glm::u16vec4(uint16_t(_joint), 0, 0, 0));
        _surface.weights.push_back(plat::Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void ShapeBuilder::tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outside_hint) {
    // The operand order makes clockwise triangles face the viewer. Corners (0,0,0), (1,0,0),
    // (0,1,0) give a normal along -Z; with a hint of +Z, b and c are swapped and the normal
    // flipped.
    Vec3 n = glm::cross(c - a, b - a);
    // Drops triangles collapsed at poles and cone tips, whose normal could not be normalized. The
    // limit is not zero because rounding leaves tiny remainders there.
    if (glm::dot(n, n) < 1e-14f) return;
    if (glm::dot(n, outside_hint) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    n = glm::normalize(n);
    _vertex(a, n);
    _vertex(b, n);
    _vertex(c, n);
}

void ShapeBuilder::ellipsoid(Vec3 center, Vec3 radii, int segments, int rings, Vec3 rot) {
    Basis basis = Basis::from_euler(rot);
    auto point = [&](int ring, int seg) {
        // Rings count the circles between the poles: 3 rings give latitudes -90, -45, 0, 45 and 90
        // degrees, hence four bands.
        float lat = float(M_PI) * (float(ring) / float(rings + 1) - 0.5f);
        float lon = 2.0f * float(M_PI) * float(seg) / float(segments);
        Vec3 unit(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
        return center + basis.xform(unit * radii);
    };
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            Vec3 mid = (a + b + c + d) * 0.25f - center;
            tri(a, b, c, mid);
            tri(a, c, d, mid);
        }
}

void ShapeBuilder::box(Vec3 center, Vec3 size, Vec3 rot) {
    Basis basis = Basis::from_euler(rot);
    Vec3 h = size * 0.5f;
    auto corner = [&](float x, float y, float z) { return center + basis.xform(Vec3(x, y, z) * h); };
    const int faces[6][4][3] = {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
                                {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}},
                                {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
                                {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
                                {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                                {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}};
    for (const auto& f : faces) {
        Vec3 q[4];
        for (int k = 0; k < 4; ++k) q[k] = corner(float(f[k][0]), float(f[k][1]), float(f[k][2]));
        Vec3 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f - center;
        tri(q[0], q[1], q[2], mid);
        tri(q[0], q[2], q[3], mid);
    }
}

void ShapeBuilder::frustum(Vec3 center, float height, float bottom, float top, int segments, Vec3 rot,
                           float squash) {
    Basis basis = Basis::from_euler(rot);
    auto point = [&](float radius, float y, int seg) {
        float a = 2.0f * float(M_PI) * float(seg) / float(segments);
        return center + basis.xform(Vec3(std::sin(a) * radius, y, std::cos(a) * radius * squash));
    };
    float h = height * 0.5f;
    Vec3 top_c = center + basis.xform(Vec3(0, h, 0)), bottom_c = center + basis.xform(Vec3(0, -h, 0));
    for (int s = 0; s < segments; ++s) {
        Vec3 a = point(bottom, -h, s), b = point(bottom, -h, s + 1);
        Vec3 c = point(top, h, s + 1), d = point(top, h, s);
        Vec3 out = (a + b + c + d) * 0.25f - center;
        out -= basis.y() * glm::dot(out, basis.y());
        tri(a, b, c, out);
        tri(a, c, d, out);
        tri(bottom_c, a, b, bottom_c - center);
        // A cone needs no top cap; its sides already meet in the tip, where tri drops one triangle
        // of each pair.
        if (top > 0.0f) tri(top_c, d, c, top_c - center);
    }
}

std::shared_ptr<plat::Mesh> ShapeBuilder::commit(std::shared_ptr<const plat::Material> material) const {
    // Works on a copy, so the builder can take more shapes and be committed again without touching
    // this mesh.
    plat::MeshSurface s = _surface;
    s.material = std::move(material);
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->add_surface(std::move(s));
    return mesh;
}

} // namespace gen
