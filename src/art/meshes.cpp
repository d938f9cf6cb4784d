/*
 * Builds unit-size shapes as triangle meshes and bakes meshes, boxes and quads into a coloured
 * surface. A shape request goes to one shared cache under a key spelled from its arguments. The
 * curved solids lay out a grid of points, join it with add_grid and pass through facet, which
 * gives each surviving triangle three vertices of its own and a flat normal; the box and the flat
 * ring write their normals themselves. The baking helpers set colour and normal on a
 * SurfaceBuilder before adding the vertices that take them.
 */
#include "art/meshes.h"

#include <cmath>
#include <string>

#include "art/kit_cache.h"

using namespace plat;

namespace {

// Constructed on the first call, so it does not depend on the order of static initialisation. The
// shapes share it, hence the shape name at the start of each key.
KitCache<Mesh>& cache() {
    static KitCache<Mesh> meshes;
    return meshes;
}

// A grid of rows × (cols + 1) points (the first column repeated at the seam) joined into quads. Each quad
// is split so that, seen from the side the caller's point order makes the outside, the corners run
// clockwise: with `flip` the quads are emitted the other way round.
void add_grid(MeshSurface& s, uint32_t first, int rows, int cols, bool flip) {
    for (int j = 1; j < rows; ++j) {
        for (int i = 1; i <= cols; ++i) {
            // A row is cols + 1 points long, so the seam needs no wrap-around. With first 0 and
            // cols 10, the first quad has ul 0, ur 1, ll 11 and lr 12.
            uint32_t ul = first + (j - 1) * (cols + 1) + (i - 1), ur = ul + 1;
            uint32_t ll = first + j * (cols + 1) + (i - 1), lr = ll + 1;
            if (flip) {
                s.indices.insert(s.indices.end(), {ul, lr, ur, ul, ll, lr});
            } else {
                s.indices.insert(s.indices.end(), {ul, ur, lr, ul, lr, ll});
            }
        }
    }
}

// Point on a circle of radius r around Y at height y; angle 0 is +Z, growing toward +X.
Vec3 around_y(float angle, float r, float y) {
    return Vec3(r * std::sin(angle), y, r * std::cos(angle));
}

Mesh indexed(MeshSurface s) {
    Mesh mesh;
    mesh.add_surface(std::move(s));
    return mesh;
}

} // namespace

Meshes::MeshPtr Meshes::sphere(int segments, int rings) {
    return cache().get("sphere" + std::to_string(segments) + "_" + std::to_string(rings), [&] {
        MeshSurface s;
        int rows = rings + 2; // both poles and the latitude circles between them
        for (int j = 0; j < rows; ++j) {
            float phi = PI * static_cast<float>(j) / static_cast<float>(rings + 1);
            // The poles get exact values because the sine of a rounded PI is not quite 0; each
            // pole row thus collapses to one point and facet finds no area there. sphere(10, 6)
            // makes 8 rows and 140 triangles, of which the 20 collapsed ones drop out.
            bool pole = j == 0 || j == rows - 1;
            float w = pole ? 0.0f : std::sin(phi);
            float y = j == 0 ? 0.5f : (j == rows - 1 ? -0.5f : 0.5f * std::cos(phi));
            for (int i = 0; i <= segments; ++i)
                s.positions.push_back(
                    around_y(TAU * static_cast<float>(i) / static_cast<float>(segments), 0.5f * w, y));
        }
        add_grid(s, 0, rows, segments, false);
        return facet(indexed(std::move(s)));
    });
}

Meshes::MeshPtr Meshes::cylinder(int segments, float top, float bottom) {
    return cache().get(
        "cyl" + std::to_string(segments) + "_" + cache_key_real(top) + "_" + cache_key_real(bottom), [&] {
            MeshSurface s;
            // The top and bottom circles with one ring of side faces between them (at a tip of radius 0 the
            // faceting drops the collapsed half of each side quad).
            auto circle = [&](float r, float y) {
                for (int i = 0; i <= segments; ++i)
                    s.positions.push_back(
                        around_y(TAU * static_cast<float>(i) / static_cast<float>(segments), r, y));
            };
            // Top before bottom: add_grid treats the first row as the upper one, and swapping
            // these calls would turn the side faces inward.
            circle(top, 0.5f);
            circle(bottom, -0.5f);
            add_grid(s, 0, 2, segments, false);
            // A fan around a centre point. The rim runs from +Z toward +X, anticlockwise seen from
            // above, so the upper cap takes p1 before p0 to be clockwise from outside, and the
            // lower cap keeps the rising order.
            auto cap = [&](float r, float y, bool up) {
                if (r <= 0.0f) return;
                uint32_t centre = static_cast<uint32_t>(s.positions.size());
                s.positions.push_back(Vec3(0.0f, y, 0.0f));
                for (int i = 0; i <= segments; ++i)
                    s.positions.push_back(
                        around_y(TAU * static_cast<float>(i) / static_cast<float>(segments), r, y));
                for (int i = 0; i < segments; ++i) {
                    uint32_t p0 = centre + 1 + i, p1 = p0 + 1;
                    if (up) {
                        s.indices.insert(s.indices.end(), {centre, p1, p0});
                    } else {
                        s.indices.insert(s.indices.end(), {centre, p0, p1});
                    }
                }
            };
            cap(top, 0.5f, true);
            cap(bottom, -0.5f, false);
            return facet(indexed(std::move(s)));
        });
}

Meshes::MeshPtr Meshes::cone(int segments) {
    return cylinder(segments, 0.0f, 0.5f);
}

Meshes::MeshPtr Meshes::box() {
    return cache().get("box", [] {
        const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        MeshSurface s;
        for (const Vec3& n : normals) {
            // Two axes across the face, chosen so that a, b, c, d run clockwise seen from outside.
            Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            // u must not be parallel to n or this product would vanish, hence the X axis for the
            // ±Y faces. For n = +Z, u is +Y and v is +X, and the corners go lower left, upper
            // left, upper right, lower right.
            Vec3 v = glm::cross(u, n);
            uint32_t first = static_cast<uint32_t>(s.positions.size());
            Vec3 centre = n * 0.5f;
            const Vec3 corners[4] = {centre - u * 0.5f - v * 0.5f, centre + u * 0.5f - v * 0.5f,
                                     centre + u * 0.5f + v * 0.5f, centre - u * 0.5f + v * 0.5f};
            for (const Vec3& p : corners) {
                s.positions.push_back(p);
                s.normals.push_back(n);
            }
            // (c − a) × (b − a) must point along n; swap the order when it does not.
            bool outward = glm::dot(glm::cross(corners[2] - corners[0], corners[1] - corners[0]), n) > 0.0f;
            if (outward) {
                s.indices.insert(s.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            } else {
                s.indices.insert(s.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            }
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->add_surface(std::move(s));
        return mesh;
    });
}

Meshes::MeshPtr Meshes::torus(int ring, int segments, float inner) {
    return cache().get(
        "torus" + std::to_string(ring) + "_" + std::to_string(segments) + "_" + cache_key_real(inner), [&] {
            float centre = (0.5f + inner) * 0.5f;
            // For inner 0.35 the centre line lies at 0.425 and r is 0.075. The absolute value
            // keeps the first corner on the hole when inner exceeds 0.5: 0.6 gives r 0.05 and a
            // start at radius 0.5.
            float r = std::fabs(0.5f - inner) * 0.5f;
            MeshSurface s;
            // Rows are the slices around Y, columns the corners of the cross-section, starting on the hole.
            for (int i = 0; i <= ring; ++i) {
                float theta = TAU * static_cast<float>(i) / static_cast<float>(ring);
                for (int k = 0; k <= segments; ++k) {
                    float phi = PI + TAU * static_cast<float>(k) / static_cast<float>(segments);
                    s.positions.push_back(around_y(theta, centre + r * std::cos(phi), r * std::sin(phi)));
                }
            }
            add_grid(s, 0, ring + 1, segments, false);
            return facet(indexed(std::move(s)));
        });
}

Meshes::MeshPtr Meshes::ring(float inner, int segments) {
    return cache().get("ring" + cache_key_real(inner) + "_" + std::to_string(segments), [&] {
        MeshSurface s;
        for (int i = 0; i < segments; ++i) {
            float a0 = TAU * static_cast<float>(i) / static_cast<float>(segments);
            // The same expression the next sector uses for its a0, so their common edge points
            // match exactly and no crack opens.
            float a1 = TAU * static_cast<float>(i + 1) / static_cast<float>(segments);
            Vec3 o0 = 0.5f * Vec3(std::cos(a0), 0.0f, std::sin(a0));
            Vec3 o1 = 0.5f * Vec3(std::cos(a1), 0.0f, std::sin(a1));
            // Both triangles run clockwise from above. With inner 0 the first has no area and the
            // second is the whole slice from the centre.
            for (Vec3 p : {o0, inner * o1, inner * o0, o0, o1, inner * o1}) {
                s.positions.push_back(p);
                s.normals.push_back(Vec3(0, 1, 0));
            }
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->add_surface(std::move(s));
        return mesh;
    });
}

// Corners are copied for each triangle because a vertex shared by two faces could hold just one
// normal. Their order is kept, so the source's winding decides where the normal points. A source
// without a surface still yields a mesh with one empty surface.
std::shared_ptr<Mesh> Meshes::facet(const Mesh& source) {
    MeshSurface out;
    if (source.surface_count() > 0) {
        const MeshSurface& s = source.surface(0);
        for (int t = 0; t < s.triangle_count(); ++t) {
            Vec3 a = s.positions[s.corner(t, 0)], b = s.positions[s.corner(t, 1)],
                 c = s.positions[s.corner(t, 2)];
            Vec3 n = glm::cross(c - a, b - a);
            float len = glm::length(n);
            // len is twice the triangle's area. The negated comparison also skips a NaN length,
            // and it has to come before the division.
            if (!(len > 1e-9f)) continue; // no area: a collapsed triangle at a pole or a tip
            n /= len;
            for (Vec3 p : {a, b, c}) {
                out.positions.push_back(p);
                out.normals.push_back(n);
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(out));
    return mesh;
}

void Meshes::append(SurfaceBuilder& builder, const Mesh& mesh, const Transform3D& transform, Color color) {
    if (mesh.surface_count() == 0) return;
    const MeshSurface& s = mesh.surface(0);
    // The inverse transpose keeps normals perpendicular under uneven scale. Doubling y turns the
    // slope (1, −1, 0) into (1, −2, 0) and its normal (1, 1, 0) into (1, 0.5, 0), whose dot
    // product is again 0.
    glm::mat3 normal_matrix = glm::transpose(glm::inverse(transform.basis.m));
    builder.set_color(color);
    int count = s.indices.empty() ? s.vertex_count() : static_cast<int>(s.indices.size());
    for (int k = 0; k < count; ++k) {
        uint32_t i = s.indices.empty() ? static_cast<uint32_t>(k) : s.indices[k];
        Vec3 n = s.normals.empty() ? Vec3(0.0f) : s.normals[i];
        builder.set_normal(safe_normalized(normal_matrix * n));
        builder.add_vertex(transform.xform(s.positions[i]));
    }
}

void Meshes::add_box(SurfaceBuilder& builder, Vec3 p, Vec3 size, Color color, Color top_color) {
    Vec3 c000 = p, c100 = p + Vec3(size.x, 0, 0), c010 = p + Vec3(0, size.y, 0),
         c110 = p + Vec3(size.x, size.y, 0);
    Vec3 c001 = p + Vec3(0, 0, size.z), c101 = p + Vec3(size.x, 0, size.z),
         c011 = p + Vec3(0, size.y, size.z);
    Vec3 c111 = p + size;
    Color top = top_color.a > 0.0f ? top_color : color.lightened(0.12f);
    add_quad(builder, c010, c110, c111, c011, Vec3(0, 1, 0), top);
    add_quad(builder, c001, c101, c111, c011, Vec3(0, 0, 1), color);
    add_quad(builder, c000, c100, c110, c010, Vec3(0, 0, -1), color.darkened(0.12f));
    add_quad(builder, c100, c101, c111, c110, Vec3(1, 0, 0), color.darkened(0.06f));
    add_quad(builder, c000, c001, c011, c010, Vec3(-1, 0, 0), color.darkened(0.06f));
}

void Meshes::add_quad(SurfaceBuilder& builder, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color color) {
    builder.set_color(color);
    builder.set_normal(n);
    // The test reads a, b and c, so the corners must go round the quad in order, in either
    // direction. For add_box's +z face the product points to −z, so the second order is used.
    bool reverse = glm::dot(glm::cross(c - a, b - a), n) < 0.0f;
    const Vec3 corners[2][6] = {{a, b, c, a, c, d}, {a, c, b, a, d, c}};
    for (const Vec3& v : corners[reverse ? 1 : 0]) builder.add_vertex(v);
}

MeshInstance3D* Meshes::part(Node* parent, MeshPtr mesh, std::shared_ptr<const Material> material,
                             Vec3 position, Vec3 scale, Vec3 rotation) {
    auto node = std::make_unique<MeshInstance3D>();
    node->set_mesh(std::move(mesh));
    node->set_material_override(std::move(material));
    node->set_position(position);
    node->set_scale(scale);
    node->set_rotation(rotation);
    node->set_cast_shadow(true);
    // The parent takes ownership; the returned pointer is valid only while the node lives.
    return parent->add_child(std::move(node));
}

void Meshes::clear_cache() {
    cache().clear();
}
