#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "platform/scene/mesh_simplifier.h"
#include "platform/scene/standard_material.h"

using namespace plat;

namespace {

// A ball of radius 0.5 around `centre`, flat shaded as the figures are (three vertices of its own per
// triangle, so corners are split), its upper half bound to `top`, its lower half to `bottom`, and a
// band about the middle blended between the two.
void add_ball(MeshSurface& s, Vec3 centre, uint16_t top, uint16_t bottom, int rings = 16, int segments = 32) {
    auto at = [&](int ring, int seg) {
        // The poles and the seam exactly, so that no corner there is split by rounding.
        if (ring == 0 || ring == rings) return centre + Vec3(0.0f, ring == 0 ? 0.5f : -0.5f, 0.0f);
        seg %= segments;
        const float lat = PI * float(ring) / float(rings), lon = 2.0f * PI * float(seg) / float(segments);
        return centre +
               0.5f * Vec3(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
    };
    auto corner = [&](Vec3 p, Vec3 normal) {
        s.positions.push_back(p);
        s.normals.push_back(normal);
        s.uvs.push_back(Vec2(p.x, p.z));
        const float h = (p.y - centre.y) / 0.5f; // 1 at the top, -1 at the bottom
        const float up = std::clamp(0.5f + h * 2.0f, 0.0f, 1.0f);
        s.joints.push_back(glm::u16vec4(top, bottom, 0, 0));
        s.weights.push_back(Vec4(up, 1.0f - up, 0.0f, 0.0f));
    };
    auto triangle = [&](Vec3 a, Vec3 b, Vec3 c) {
        const Vec3 normal = safe_normalized(glm::cross(c - a, b - a));
        if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return; // the poles' slivers
        corner(a, normal);
        corner(b, normal);
        corner(c, normal);
    };
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g) {
            triangle(at(r, g), at(r, g + 1), at(r + 1, g + 1));
            triangle(at(r, g), at(r + 1, g + 1), at(r + 1, g));
        }
}

int main_joint(const MeshSurface& s, uint32_t v) {
    const Vec4& w = s.weights[v];
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (w[k] > w[best]) best = k;
    return s.joints[v][best];
}

// What every stand-in must be, whatever the cell: valid, within the source's box, each vertex one of the
// source's with its whole skinning, and no triangle without area or twice.
void expect_sound(const MeshSurface& source, const MeshSurface& out) {
    ASSERT_TRUE(out.is_valid());
    ASSERT_FALSE(out.indices.empty());
    const AABB box = source.compute_aabb();
    for (int v = 0; v < out.vertex_count(); ++v) {
        EXPECT_TRUE(box.has_point(out.positions[v])) << v;
        bool found = false;
        for (int k = 0; k < source.vertex_count() && !found; ++k)
            found = source.positions[k] == out.positions[v] && source.joints[k] == out.joints[v] &&
                    source.weights[k] == out.weights[v] && source.normals[k] == out.normals[v] &&
                    source.uvs[k] == out.uvs[v];
        EXPECT_TRUE(found) << "vertex " << v << " is none of the source's";
    }
    std::set<std::array<uint32_t, 3>> seen;
    for (int t = 0; t < out.triangle_count(); ++t) {
        std::array<uint32_t, 3> c = {out.corner(t, 0), out.corner(t, 1), out.corner(t, 2)};
        const Vec3 a = out.positions[c[0]], b = out.positions[c[1]], d = out.positions[c[2]];
        EXPECT_GT(glm::length(glm::cross(b - a, d - a)), 1e-9f) << "triangle " << t << " has no area";
        while (c[0] > c[1] || c[0] > c[2]) c = {c[1], c[2], c[0]};
        EXPECT_TRUE(seen.insert(c).second) << "triangle " << t << " repeats another";
    }
}

} // namespace

// The finer the grid, the more of the ball is kept; every grid gives a sound stand-in that still fills
// the ball's box to within a cell on every side, so its shadow has the ball's size.
TEST(MeshSimplifier, FewerTrianglesTheCoarserTheGrid) {
    MeshSurface ball;
    add_ball(ball, Vec3(1.0f, 2.0f, 3.0f), 3, 5);
    Mesh source;
    source.add_surface(ball);
    const int triangles = source.triangle_count();
    struct Case {
        float cell;
        int most_triangles; // of the source's
        int fewest_triangles;
    };
    const Case cases[] = {{0.05f, triangles, triangles / 2},
                          {0.1f, triangles * 2 / 3, triangles / 4},
                          {0.2f, triangles / 3, 40}};
    int last = triangles + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        std::shared_ptr<Mesh> out = MeshSimplifier::clustered(source, c.cell);
        ASSERT_EQ(out->surface_count(), 1);
        const MeshSurface& s = out->surface(0);
        expect_sound(ball, s);
        EXPECT_LE(s.triangle_count(), c.most_triangles);
        EXPECT_GE(s.triangle_count(), c.fewest_triangles);
        EXPECT_LT(s.triangle_count(), last);
        last = s.triangle_count();
        const AABB box = s.compute_aabb();
        EXPECT_TRUE(box.grown(c.cell).has_point(source.aabb().position));
        EXPECT_TRUE(box.grown(c.cell).has_point(source.aabb().end()));
    }
}

// A grid finer than any edge only joins the split corners of a flat-shaded mesh: every triangle stays.
TEST(MeshSimplifier, AFineGridJoinsOnlySplitCorners) {
    MeshSurface ball;
    add_ball(ball, Vec3(0.0f), 0, 1, 8, 12);
    Mesh source;
    source.add_surface(ball);
    std::shared_ptr<Mesh> out = MeshSimplifier::clustered(source, 0.001f);
    const MeshSurface& s = out->surface(0);
    expect_sound(ball, s);
    EXPECT_EQ(s.triangle_count(), source.triangle_count());
    std::set<std::array<float, 3>> corners;
    for (Vec3 p : ball.positions) corners.insert({p.x, p.y, p.z});
    EXPECT_EQ(size_t(s.vertex_count()), corners.size());
}

// Two balls bound to different joints overlap: their vertices share cells but are never merged, so no
// triangle of the stand-in joins the two (it would stretch between them once they move apart).
TEST(MeshSimplifier, VerticesOfDifferentMainJointsStayApart) {
    MeshSurface two;
    add_ball(two, Vec3(0.0f), 1, 1);
    add_ball(two, Vec3(0.3f, 0.1f, 0.0f), 2, 2);
    Mesh source;
    source.add_surface(two);
    std::shared_ptr<Mesh> out = MeshSimplifier::clustered(source, 0.15f);
    const MeshSurface& s = out->surface(0);
    expect_sound(two, s);
    std::set<int> joints;
    for (int t = 0; t < s.triangle_count(); ++t) {
        const int j = main_joint(s, s.corner(t, 0));
        joints.insert(j);
        EXPECT_EQ(main_joint(s, s.corner(t, 1)), j) << t;
        EXPECT_EQ(main_joint(s, s.corner(t, 2)), j) << t;
    }
    EXPECT_EQ(joints, (std::set<int>{1, 2}));
}

// Surfaces keep their order and materials (a surface smaller than a cell is left empty); a cell of no
// width is refused.
TEST(MeshSimplifier, KeepsSurfacesAndRefusesAnEmptyCell) {
    auto red = std::make_shared<StandardMaterial>(), blue = std::make_shared<StandardMaterial>();
    MeshSurface big, small;
    add_ball(big, Vec3(0.0f), 0, 0);
    big.material = red;
    for (Vec3 p : {Vec3(0.02f), Vec3(0.03f, 0.02f, 0.02f), Vec3(0.02f, 0.03f, 0.02f)})
        small.positions.push_back(p);
    small.material = blue;
    Mesh source;
    source.add_surface(big);
    source.add_surface(small);
    std::shared_ptr<Mesh> out = MeshSimplifier::clustered(source, 0.1f);
    ASSERT_EQ(out->surface_count(), 2);
    EXPECT_EQ(out->surface(0).material, red);
    EXPECT_GT(out->surface(0).triangle_count(), 0);
    EXPECT_EQ(out->surface(1).material, blue);
    EXPECT_EQ(out->surface(1).triangle_count(), 0);
    for (float cell : {0.0f, -1.0f, NAN})
        EXPECT_THROW(MeshSimplifier::clustered(source, cell), std::invalid_argument);
}
