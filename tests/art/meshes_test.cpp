#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "art/meshes.h"
#include "platform/scene/standard_material.h"

using namespace plat;

namespace {

Vec3 winding_normal(Vec3 a, Vec3 b, Vec3 c) {
    return safe_normalized(glm::cross(c - a, b - a));
}

float radius_xz(Vec3 p) {
    return std::sqrt(p.x * p.x + p.z * p.z);
}

std::string hex8(Color c) {
    return c.to_hex(false);
}

// For every triangle: its stored normals equal its flat normal by the winding rule, and that normal
// points away from `inside(centroid)`, a point inside the solid near the triangle.
void expect_faces_out(const Mesh& mesh, const std::function<Vec3(Vec3)>& inside, const std::string& what) {
    const MeshSurface& s = mesh.surface(0);
    ASSERT_EQ(s.normals.size(), s.positions.size()) << what;
    for (int t = 0; t < s.triangle_count(); ++t) {
        uint32_t i0 = s.corner(t, 0), i1 = s.corner(t, 1), i2 = s.corner(t, 2);
        Vec3 a = s.positions[i0], b = s.positions[i1], c = s.positions[i2];
        Vec3 n = winding_normal(a, b, c);
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << what << " triangle " << t << " has no area";
        Vec3 centroid = (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(n, centroid - inside(centroid)), 0.0f) << what << " triangle " << t << " faces in";
        for (uint32_t i : {i0, i1, i2}) EXPECT_NEAR(glm::distance(s.normals[i], n), 0.0f, 1e-4f) << what;
    }
}

class MeshesTest : public ::testing::Test {
protected:
    void SetUp() override { Meshes::clear_cache(); }
    void TearDown() override { Meshes::clear_cache(); }
};

} // namespace

TEST_F(MeshesTest, PrimitivesHaveTheirTriangleCountsAndFaceOutward) {
    auto centre = [](Vec3) { return Vec3(0.0f); };
    struct Case {
        std::string what;
        Meshes::MeshPtr mesh;
        int triangles;
        std::function<Vec3(Vec3)> inside;
    };
    auto tube_centre = [](float inner) {
        return [inner](Vec3 p) {
            Vec3 dir = safe_normalized(Vec3(p.x, 0, p.z));
            return dir * ((0.5f + inner) * 0.5f);
        };
    };
    const Case cases[] = {
        // 7 bands of 10: 140 triangles, of which the 20 at the poles have no area.
        {"sphere 10x6", Meshes::sphere(), 120, centre},
        {"sphere 6x4", Meshes::sphere(6, 4), 48, centre},
        {"sphere 8x5", Meshes::sphere(8, 5), 80, centre},
        // One ring of side faces and two caps.
        {"cylinder 8", Meshes::cylinder(), 32, centre},
        {"frustum 6", Meshes::cylinder(6, 0.3f, 0.5f), 24, centre},
        // At the tip each side quad is one triangle; no top cap.
        {"cone 8", Meshes::cone(), 16, centre},
        {"box", Meshes::box(), 12, centre},
        {"torus 12x6", Meshes::torus(), 144, tube_centre(0.35f)},
        {"torus 24x4 wide", Meshes::torus(24, 4, 0.94f), 192, tube_centre(0.94f)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.mesh->surface_count(), 1) << c.what;
        EXPECT_EQ(c.mesh->triangle_count(), c.triangles) << c.what;
        expect_faces_out(*c.mesh, c.inside, c.what);
    }
    // Unit size: the upright shapes reach exactly from y -0.5 to 0.5.
    for (const auto& m : {Meshes::sphere(), Meshes::cylinder(), Meshes::cone(), Meshes::box()}) {
        EXPECT_FLOAT_EQ(m->aabb().position.y, -0.5f);
        EXPECT_FLOAT_EQ(m->aabb().end().y, 0.5f);
        EXPECT_GE(m->aabb().position.x, -0.5f - 1e-6f);
        EXPECT_LE(m->aabb().end().z, 0.5f + 1e-6f);
    }
    // Faceted meshes carry only positions and normals, no index list.
    const MeshSurface& s = Meshes::sphere()->surface(0);
    EXPECT_TRUE(s.indices.empty());
    EXPECT_TRUE(s.colors.empty());
    EXPECT_TRUE(s.uvs.empty());
    EXPECT_EQ(Meshes::box()->surface(0).indices.size(), 36u);
    EXPECT_EQ(Meshes::box()->surface(0).positions.size(), 24u);
}

TEST_F(MeshesTest, TorusSpansBetweenItsRadii) {
    struct Case {
        int ring, segments;
        float inner, lo, hi, height;
    };
    const Case cases[] = {
        // A hexagon of radius 0.075 with corners on the inner and outer edge.
        {12, 6, 0.35f, 0.35f, 0.5f, 0.15f * std::sin(PI / 3.0f)},
        {24, 4, 0.94f, 0.5f, 0.94f, 0.44f},
    };
    for (const Case& c : cases) {
        const MeshSurface& s = Meshes::torus(c.ring, c.segments, c.inner)->surface(0);
        float lo = 10, hi = 0, ylo = 10, yhi = -10;
        for (Vec3 p : s.positions) {
            lo = std::min(lo, radius_xz(p));
            hi = std::max(hi, radius_xz(p));
            ylo = std::min(ylo, p.y);
            yhi = std::max(yhi, p.y);
        }
        EXPECT_NEAR(lo, c.lo, 1e-5f) << c.inner;
        EXPECT_NEAR(hi, c.hi, 1e-5f) << c.inner;
        EXPECT_NEAR(yhi - ylo, c.height, 1e-5f) << c.inner;
    }
}

TEST_F(MeshesTest, RingIsAFlatAnnulusFacingUp) {
    struct Case {
        float inner;
        int segments;
        float hole;
    };
    for (const Case& c : {Case{0.0f, 12, 0.0f}, Case{0.9f, 48, 0.45f}, Case{0.72f, 36, 0.36f}}) {
        Meshes::MeshPtr m = Meshes::ring(c.inner, c.segments);
        const MeshSurface& s = m->surface(0);
        ASSERT_EQ(s.vertex_count(), c.segments * 6);
        int with_area = 0;
        for (int t = 0; t < s.triangle_count(); ++t) {
            Vec3 a = s.positions[3 * t], b = s.positions[3 * t + 1], cc = s.positions[3 * t + 2];
            if (glm::length(glm::cross(cc - a, b - a)) < 1e-9f) continue;
            ++with_area;
            EXPECT_NEAR(glm::distance(winding_normal(a, b, cc), Vec3(0, 1, 0)), 0.0f, 1e-5f);
        }
        // A disc draws with one triangle per sector, a band with two.
        EXPECT_EQ(with_area, c.inner == 0.0f ? c.segments : 2 * c.segments);
        for (int i = 0; i < s.vertex_count(); ++i) {
            EXPECT_EQ(s.normals[i], Vec3(0, 1, 0));
            EXPECT_EQ(s.positions[i].y, 0.0f);
            float r = radius_xz(s.positions[i]);
            EXPECT_TRUE(std::fabs(r - 0.5f) < 1e-5f || std::fabs(r - c.hole) < 1e-5f) << r;
        }
    }
}

TEST_F(MeshesTest, CacheSharesByKeyAndClearingBuildsAnew) {
    EXPECT_EQ(Meshes::cone(6), Meshes::cylinder(6, 0.0f, 0.5f));
    EXPECT_EQ(Meshes::cylinder(8, 0.501f, 0.499f), Meshes::cylinder(8, 0.5f, 0.5f));
    EXPECT_EQ(Meshes::cylinder(), Meshes::cylinder(8, 0.5f, 0.5f));
    EXPECT_EQ(Meshes::sphere(), Meshes::sphere(10, 6));
    EXPECT_EQ(Meshes::torus(12, 6, 0.354f), Meshes::torus());
    EXPECT_EQ(Meshes::ring(0.851f, 32), Meshes::ring());
    EXPECT_NE(Meshes::sphere(6, 4), Meshes::sphere(4, 6));
    EXPECT_NE(Meshes::cylinder(8, 0.5f, 0.3f), Meshes::cylinder(8, 0.3f, 0.5f));
    EXPECT_NE(Meshes::ring(0.5f, 8).get(), Meshes::cylinder(8).get());

    Meshes::MeshPtr old = Meshes::box();
    Meshes::clear_cache();
    Meshes::MeshPtr fresh = Meshes::box();
    EXPECT_NE(old, fresh);
    EXPECT_EQ(old->triangle_count(), 12);
    EXPECT_EQ(Meshes::box(), fresh);
}

TEST_F(MeshesTest, AddBoxBakesFiveShadedFaces) {
    SurfaceBuilder b;
    Color wood = Color::hex("7b5232");
    Meshes::add_box(b, Vec3(1, 2, 3), Vec3(2, 1, 4), wood);
    const MeshSurface& s = b.surface();
    ASSERT_EQ(s.vertex_count(), 30);
    struct Face {
        Vec3 normal;
        const char* color;
    };
    const Face faces[] = {{{0, 1, 0}, "8b674b"},
                          {{0, 0, 1}, "7b5232"},
                          {{0, 0, -1}, "6c482c"},
                          {{1, 0, 0}, "744d2f"},
                          {{-1, 0, 0}, "744d2f"}};
    for (int f = 0; f < 5; ++f) {
        for (int v = 0; v < 6; ++v) {
            int i = f * 6 + v;
            EXPECT_EQ(s.normals[i], faces[f].normal) << f;
            EXPECT_EQ(hex8(s.colors[i]), faces[f].color) << f;
            EXPECT_EQ(s.colors[i].a, 1.0f);
        }
        for (int t = 0; t < 2; ++t) {
            int i = f * 6 + t * 3;
            Vec3 n = winding_normal(s.positions[i], s.positions[i + 1], s.positions[i + 2]);
            EXPECT_NEAR(glm::distance(n, faces[f].normal), 0.0f, 1e-5f) << f;
            // The face lies on the box side its normal names.
            Vec3 centre = Vec3(1, 2, 3) + Vec3(1, 0.5f, 2);
            Vec3 half = Vec3(1, 0.5f, 2);
            EXPECT_NEAR(glm::dot(s.positions[i] - centre, faces[f].normal),
                        glm::dot(half, glm::abs(faces[f].normal)), 1e-5f);
        }
    }
    for (Vec3 n : s.normals) EXPECT_NE(n, Vec3(0, -1, 0));

    // An opaque top colour is used as it is; a transparent one means "lighten the colour".
    SurfaceBuilder b2;
    Color grass{0.2f, 0.6f, 0.1f, 1.0f};
    Meshes::add_box(b2, Vec3(0), Vec3(1), wood, grass);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b2.surface().colors[i], grass);
    EXPECT_EQ(b2.surface().colors[6], wood);
}

TEST_F(MeshesTest, AddQuadFacesItsNormalWhicheverWayRound) {
    Vec3 a(0, 0, 0), b(1, 0, 0), c(1, 0, 1), d(0, 0, 1);
    Color red{1, 0, 0, 1};
    for (Vec3 n : {Vec3(0, 1, 0), Vec3(0, -1, 0)}) {
        // The same corners given one way round and the other.
        for (bool reversed : {false, true}) {
            SurfaceBuilder sb;
            if (reversed) {
                Meshes::add_quad(sb, a, d, c, b, n, red);
            } else {
                Meshes::add_quad(sb, a, b, c, d, n, red);
            }
            const MeshSurface& s = sb.surface();
            ASSERT_EQ(s.vertex_count(), 6);
            for (int t = 0; t < 2; ++t) {
                Vec3 w = winding_normal(s.positions[3 * t], s.positions[3 * t + 1], s.positions[3 * t + 2]);
                EXPECT_NEAR(glm::distance(w, n), 0.0f, 1e-6f) << n.y << reversed;
            }
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(s.normals[i], n);
                EXPECT_EQ(s.colors[i], red);
            }
            // Split along the a–c diagonal, first corner a in both triangles.
            EXPECT_EQ(s.positions[0], a);
            EXPECT_EQ(s.positions[3], a);
        }
    }
    // (c − a) × (b − a) of a, b, c, d points up: facing up keeps the order, facing down reverses it.
    SurfaceBuilder up, down;
    Meshes::add_quad(up, a, b, c, d, Vec3(0, 1, 0), red);
    Meshes::add_quad(down, a, b, c, d, Vec3(0, -1, 0), red);
    const Vec3 kept[6] = {a, b, c, a, c, d};
    const Vec3 reversed[6] = {a, c, b, a, d, c};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(up.surface().positions[i], kept[i]) << i;
        EXPECT_EQ(down.surface().positions[i], reversed[i]) << i;
    }
}

TEST_F(MeshesTest, AppendMovesPositionsAndNormalsThroughTheTransform) {
    SurfaceBuilder b;
    Meshes::append(b, *Meshes::box(), Transform3D(), Color{0, 0, 1, 1});
    EXPECT_EQ(b.vertex_count(), 36);

    // A non-uniform scale with a turn: normals go through the inverse transpose, so every baked facet's
    // normal stays perpendicular to its (stretched) triangle and on its outer side.
    Transform3D t(Basis::from_euler(Vec3(0.4f, 0.9f, -0.3f)).scaled(Vec3(1.0f, 3.0f, 0.5f)), Vec3(5, 1, -2));
    Meshes::MeshPtr sphere = Meshes::sphere();
    SurfaceBuilder sb;
    sb.add_vertex(Vec3(9)); // something already in the builder stays first
    Meshes::append(sb, *sphere, t, Color{1, 0.5f, 0, 1});
    const MeshSurface& src = sphere->surface(0);
    const MeshSurface& out = sb.surface();
    ASSERT_EQ(out.vertex_count(), 1 + src.vertex_count());
    for (int i = 0; i < src.vertex_count(); i += 3) {
        Vec3 a = out.positions[1 + i], bb = out.positions[2 + i], c = out.positions[3 + i];
        // Triangle order and corner order are kept.
        EXPECT_NEAR(glm::distance(a, t.xform(src.positions[i])), 0.0f, 1e-5f);
        Vec3 n = out.normals[1 + i];
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(n, safe_normalized(bb - a)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(n, safe_normalized(c - a)), 0.0f, 1e-4f);
        EXPECT_GT(glm::dot(n, winding_normal(a, bb, c)), 0.999f);
        EXPECT_EQ(out.colors[1 + i], (Color{1, 0.5f, 0, 1}));
    }
}

TEST_F(MeshesTest, PartPlacesAShadowCastingMeshNode) {
    Node3D parent;
    auto mat = std::make_shared<StandardMaterial>();
    Vec3 rot(0.3f, 1.2f, -0.4f);
    MeshInstance3D* p = Meshes::part(&parent, Meshes::box(), mat, Vec3(1, 2, 3), Vec3(2, 1, 0.5f), rot);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), &parent);
    EXPECT_EQ(p->mesh(), Meshes::box());
    EXPECT_EQ(p->material_override().get(), mat.get());
    EXPECT_TRUE(p->cast_shadow());
    // Scaled, then turned about Z, X and Y in that order, then moved.
    Vec3 local(0.5f, 0.5f, 0.5f);
    Vec3 expected = Basis::from_euler(rot).xform(local * Vec3(2, 1, 0.5f)) + Vec3(1, 2, 3);
    EXPECT_NEAR(glm::distance(p->transform().xform(local), expected), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(p->rotation(), rot), 0.0f, 1e-6f);

    MeshInstance3D* plain = Meshes::part(&parent, Meshes::sphere(), mat, Vec3(0));
    EXPECT_EQ(plain->scale(), Vec3(1));
    EXPECT_EQ(plain->rotation(), Vec3(0));
    EXPECT_EQ(parent.child_count(), 2);
}
