/*
 * Checks the mesh data types from the outside: which surfaces a mesh accepts, how its box, counts
 * and version follow its content, how a builder pads attributes that begin late, and how long a
 * renderer's object lives in its slot. The surface tests start from one valid three-vertex
 * triangle and change or extend it. The slot test relies on a shared static counter, which it
 * resets before use and reads after each step that could free something.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/image/texture_2d.h"
#include "platform/scene/mesh.h"
#include "platform/scene/surface_builder.h"

using namespace plat;

namespace {

// Counts its instances so a test can see when the renderer's object is freed.
struct CountedResource : GpuResource {
    // Static, so it outlives a single test; a test must set it to 0 before counting.
    static inline int alive = 0;
    CountedResource() { ++alive; }
    ~CountedResource() override { --alive; }
};

// Has no indices, so its three positions form the triangle in order. The extents differ per axis
// (1, 2 and -1), so a box with mixed up axes or a lost minimum would show.
MeshSurface triangle() {
    MeshSurface s;
    s.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 2, -1)};
    return s;
}

} // namespace

TEST(Mesh, RejectsInconsistentSurfaces) {
    struct Case {
        const char* what;
        void (*spoil)(MeshSurface&);
    };
    // Each case spoils a fresh valid triangle in one way, so a refusal can only come from that
    // rule. An attribute array that is present must match the three vertices: one normal is too
    // few, four colours too many.
    const Case cases[] = {
        {"normals short", [](MeshSurface& s) { s.normals = {Vec3(0, 1, 0)}; }},
        {"colours long", [](MeshSurface& s) { s.colors.assign(4, Color{}); }},
        {"uvs short", [](MeshSurface& s) { s.uvs = {Vec2(0)}; }},
        {"index out of range",
         [](MeshSurface& s) {
             // With three vertices the highest valid index is 2.
             s.indices = {0, 1, 3};
         }},
        {"indices not triples",
         [](MeshSurface& s) {
             s.indices = {0, 1};
         }},
        {"vertices not triples", [](MeshSurface& s) { s.positions.push_back(Vec3(0)); }},
        {"joints without weights", [](MeshSurface& s) { s.joints.assign(3, glm::u16vec4(0)); }},
    };
    for (const Case& c : cases) {
        MeshSurface s = triangle();
        c.spoil(s);
        EXPECT_FALSE(s.is_valid()) << c.what;
        Mesh mesh;
        // The refusal must leave the mesh as it was, hence the surface count of 0 afterwards.
        EXPECT_THROW(mesh.add_surface(s), std::invalid_argument) << c.what;
        EXPECT_EQ(mesh.surface_count(), 0) << c.what;
    }
    EXPECT_TRUE(triangle().is_valid());
}

TEST(Mesh, BoxVersionAndCounts) {
    Mesh mesh;
    uint64_t v0 = mesh.version();
    mesh.add_surface(triangle());
    MeshSurface quad;
    quad.positions = {Vec3(-1, 0, 5), Vec3(1, 0, 5), Vec3(1, 0, 6), Vec3(-1, 0, 6)};
    quad.indices = {0, 1, 2, 0, 2, 3};
    mesh.add_surface(quad);
    EXPECT_GT(mesh.version(), v0);
    EXPECT_EQ(mesh.triangle_count(), 3);
    // Corner 2 of triangle 1 is index 1 * 3 + 2 = 5, which holds vertex 3.
    EXPECT_EQ(mesh.surface(1).corner(1, 2), 3u);
    AABB box = mesh.aabb();
    // The triangle spans (0, 0, -1) to (1, 2, 0) and the quad (-1, 0, 5) to (1, 0, 6); together
    // they reach from (-1, 0, -1) to (1, 2, 6), a size of (2, 2, 7).
    EXPECT_EQ(box.position, Vec3(-1, 0, -1));
    EXPECT_EQ(box.size, Vec3(2, 2, 7));
    uint64_t v1 = mesh.version();
    mesh.clear_surfaces();
    EXPECT_GT(mesh.version(), v1);
    EXPECT_EQ(mesh.aabb().size, Vec3(0));
}

TEST(SurfaceBuilder, AttributesSetLateAreFilledForEarlierVertices) {
    SurfaceBuilder b;
    b.add_vertex(Vec3(0, 0, 0));
    b.set_color(Color{1, 0, 0, 1});
    b.add_vertex(Vec3(1, 0, 0));
    b.set_normal(Vec3(0, 1, 0));
    b.add_vertex(Vec3(0, 0, 1));
    const MeshSurface& s = b.surface();
    ASSERT_TRUE(s.is_valid());
    // Vertex 0 came before the first colour and is filled with white; vertices 0 and 1 came before
    // the first normal and get a zero one. An attribute never set, like the uvs, stays empty.
    EXPECT_EQ(s.colors[0], (Color{1, 1, 1, 1}));
    EXPECT_EQ(s.colors[2], (Color{1, 0, 0, 1}));
    EXPECT_EQ(s.normals[1], Vec3(0));
    EXPECT_EQ(s.normals[2], Vec3(0, 1, 0));
    EXPECT_TRUE(s.uvs.empty());
    std::shared_ptr<Mesh> mesh = b.commit();
    EXPECT_EQ(mesh->surface_count(), 1);
    EXPECT_EQ(mesh->surface(0).positions.size(), 3u);
    b.clear();
    EXPECT_TRUE(b.empty());
    // Clearing also forgets the current colour, or this vertex would bring the colour array back.
    b.add_vertex(Vec3(0));
    EXPECT_TRUE(b.surface().colors.empty());
}

TEST(GpuSlot, RendererObjectGoesWithTheLastReferenceAndIsNeverCopied) {
    CountedResource::alive = 0;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(triangle());
    std::shared_ptr<const Mesh> shared = mesh;
    // The slot can be filled through a const mesh, so a holder of read-only meshes can still
    // attach its object.
    shared->gpu_slot().set(std::make_unique<CountedResource>());
    EXPECT_EQ(CountedResource::alive, 1);

    // A copy takes the surfaces but starts with an empty slot, so two meshes never own one
    // renderer object.
    Mesh copy = *shared;
    EXPECT_EQ(copy.gpu_slot().get(), nullptr);
    EXPECT_EQ(copy.surface_count(), 1);

    mesh.reset();
    EXPECT_EQ(CountedResource::alive, 1);
    shared.reset();
    EXPECT_EQ(CountedResource::alive, 0);

    auto tex = std::make_shared<Texture2D>(Image::create(2, 2), Texture2D::Filter::NEAREST);
    tex->gpu_slot().set(std::make_unique<CountedResource>());
    uint64_t v = tex->version();
    tex->set_image(Image::create(4, 4));
    EXPECT_GT(tex->version(), v);
    EXPECT_EQ(tex->width(), 4);
    tex.reset();
    EXPECT_EQ(CountedResource::alive, 0);
}
