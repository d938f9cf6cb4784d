/*
 * Checks how a scene tree is turned into the flat lists a renderer reads, and how mesh instances
 * and multi-mesh instances answer for materials, boxes and changed ranges. The gathering test
 * builds one tree holding hidden branches, plain nodes and a nested viewport, then gathers it
 * twice: from the root and from the viewport. It compares raw pointers, so the tree keeps
 * ownership and must outlive the results. The other tests work on single nodes outside a tree.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "platform/scene/surface_builder.h"
#include "platform/scene/viewport_3d.h"
#include "platform/scene/world_3d.h"
#include "platform/scene/world_environment.h"

using namespace plat;

namespace {

// Spans (0, 0, 0) to (1, 1, 0); the box checks below build on this size.
std::shared_ptr<const Mesh> tri_mesh() {
    SurfaceBuilder b;
    b.add_vertex(Vec3(0, 0, 0));
    b.add_vertex(Vec3(0, 1, 0));
    b.add_vertex(Vec3(1, 0, 0));
    return b.commit();
}

} // namespace

TEST(World3D, GathersVisibleContentOfOneWorldInTreeOrder) {
    Node root;
    auto mesh = tri_mesh();
    auto* shown = root.add_child(std::make_unique<MeshInstance3D>("shown"));
    shown->set_mesh(mesh);
    // Visible but without a mesh, so it must not be gathered.
    root.add_child(std::make_unique<MeshInstance3D>("no mesh"));
    auto* hidden = root.add_child(std::make_unique<Node3D>("hidden"));
    hidden->hide();
    hidden->add_child(std::make_unique<MeshInstance3D>("under hidden"))->set_mesh(mesh);
    hidden->add_child(std::make_unique<DirectionalLight3D>("hidden light"));
    // Added below the hidden node on purpose: it is the first camera in tree order and the one
    // expected from the root, although the meshes and the light beside it are skipped.
    auto* cam_under_hidden = hidden->add_child(std::make_unique<Camera3D>("cam"));
    auto* sun = root.add_child(std::make_unique<DirectionalLight3D>("sun"));
    auto* group = root.add_child(std::make_unique<Node>("group"));
    auto env = std::make_shared<Environment>();
    group->add_child(std::make_unique<WorldEnvironment>(env));
    // A second environment in the same world; the first in tree order is the one expected.
    group->add_child(std::make_unique<WorldEnvironment>(std::make_shared<Environment>()));
    auto* trees = group->add_child(std::make_unique<MultiMeshInstance3D>("trees"));
    trees->set_mesh(mesh);
    trees->set_instance_count(3);
    auto* none = group->add_child(std::make_unique<MultiMeshInstance3D>("none shown"));
    none->set_mesh(mesh);
    none->set_instance_count(3);
    // Has a mesh and three instances but shows none of them, so it must be left out like a node
    // with nothing to draw.
    none->set_visible_instance_count(0);

    // A viewport starts a world of its own: the outer gathering lists the viewport itself but not
    // the figure or camera below it.
    auto* preview = root.add_child(std::make_unique<Viewport3D>("preview"));
    auto* figure = preview->add_child(std::make_unique<MeshInstance3D>("figure"));
    figure->set_mesh(mesh);
    auto* preview_cam = preview->add_child(std::make_unique<Camera3D>("preview cam"));
    auto* later = root.add_child(std::make_unique<MeshInstance3D>("later"));
    later->set_mesh(mesh);
    // Kinds of mesh draw as meshes, below plain nodes and visible 3D nodes alike.
    auto* figure_place = group->add_child(std::make_unique<Node3D>("figure place"));
    // Created after "later" but placed under "group", which comes earlier among the root's
    // children. It is therefore expected before "later", which shows that the order is that of the
    // tree and not of creation.
    auto* skinned = figure_place->add_child(std::make_unique<SkinnedMeshInstance3D>("skinned"));
    skinned->set_mesh(mesh);
    hidden->add_child(std::make_unique<SkinnedMeshInstance3D>("hidden skinned"))->set_mesh(mesh);

    World3D world = World3D::gather(root);
    ASSERT_EQ(world.meshes.size(), 3u);
    EXPECT_EQ(world.meshes[0], shown);
    EXPECT_EQ(world.meshes[1], skinned);
    EXPECT_EQ(world.meshes[2], later);
    ASSERT_EQ(world.lights.size(), 1u);
    EXPECT_EQ(world.lights[0], sun);
    ASSERT_EQ(world.multi_meshes.size(), 1u);
    EXPECT_EQ(world.multi_meshes[0], trees);
    EXPECT_EQ(world.environment, env.get());
    // A camera counts even when hidden; the preview's camera belongs to the preview.
    EXPECT_EQ(world.camera, cam_under_hidden);
    ASSERT_EQ(world.viewports.size(), 1u);
    EXPECT_EQ(world.viewports[0], preview);

    // Gathering from the viewport itself does go into it, and finds no environment because those
    // of the outer world are not inherited.
    World3D inner = World3D::gather(*preview);
    ASSERT_EQ(inner.meshes.size(), 1u);
    EXPECT_EQ(inner.meshes[0], figure);
    EXPECT_EQ(inner.camera, preview_cam);
    EXPECT_EQ(inner.environment, nullptr);

    // Making the outer camera current leaves the preview's current camera alone.
    auto* main_cam = root.add_child(std::make_unique<Camera3D>("main cam"));
    preview_cam->make_current();
    // Made current after the preview's camera, so a single current camera shared by all worlds
    // would fail the next check. Within the outer world it takes over from the camera found by
    // tree order.
    main_cam->make_current();
    EXPECT_TRUE(preview_cam->is_current());
    EXPECT_EQ(World3D::gather(root).camera, main_cam);
    EXPECT_EQ(World3D::gather(*preview).camera, preview_cam);
}

TEST(MeshInstance3D, MaterialPrecedence) {
    MeshInstance3D mi;
    SurfaceBuilder b;
    b.add_vertex(Vec3(0));
    b.add_vertex(Vec3(0, 1, 0));
    b.add_vertex(Vec3(1, 0, 0));
    auto mesh = std::make_shared<Mesh>();
    b.commit_to(*mesh);
    // Committing twice gives the mesh two surfaces from the same vertices; only surface 0 gets a
    // material of its own.
    b.commit_to(*mesh);
    auto own = std::make_shared<StandardMaterial>();
    mesh->set_surface_material(0, own);
    mi.set_mesh(mesh);
    EXPECT_EQ(mi.active_material(0), own.get());
    // With no material at any level the answer is null, not a default material.
    EXPECT_EQ(mi.active_material(1), nullptr);
    auto surf = std::make_shared<StandardMaterial>();
    mi.set_surface_override_material(1, surf);
    EXPECT_EQ(mi.active_material(1), surf.get());
    // The mesh has two surfaces; asking for an override beyond them gives null and does not throw.
    EXPECT_EQ(mi.surface_override_material(5), nullptr);
    auto all = std::make_shared<StandardMaterial>();
    // The override for the whole instance beats both the mesh's own material on surface 0 and the
    // surface override on 1.
    mi.set_material_override(all);
    EXPECT_EQ(mi.active_material(0), all.get());
    EXPECT_EQ(mi.active_material(1), all.get());
    EXPECT_TRUE(mi.cast_shadow());

    mi.set_position(Vec3(10, 0, 0));
    mi.set_scale(Vec3(2));
    AABB box = mi.global_aabb();
    EXPECT_EQ(box.position, Vec3(10, 0, 0));
    // The mesh's (1, 1, 0) box is doubled by the scale, then moved to x = 10.
    EXPECT_EQ(box.size, Vec3(2, 2, 0));
}

TEST(MultiMeshInstance3D, DirtyRangeCoversChangedInstances) {
    MultiMeshInstance3D mm;
    mm.set_mesh(tri_mesh());
    mm.set_instance_count(1000);
    // The range is half open, and new instances count as changed, so all 1000 are dirty until the
    // range is cleared.
    EXPECT_EQ(mm.dirty_range().begin, 0);
    EXPECT_EQ(mm.dirty_range().end, 1000);
    mm.clear_dirty();
    EXPECT_TRUE(mm.dirty_range().empty());

    mm.set_instance_color(500, Color{1, 0, 0, 1});
    EXPECT_EQ(mm.dirty_range().begin, 500);
    EXPECT_EQ(mm.dirty_range().end, 501);
    mm.set_instance_transform(20, Transform3D(Basis(), Vec3(100, 0, 0)));
    mm.set_instance_color(700, Color{0, 1, 0, 1});
    EXPECT_EQ(mm.dirty_range().begin, 20);
    // One range covers all changes since the last clear: instances 20, 500 and 700 give 20 to 701,
    // unchanged instances in between included.
    EXPECT_EQ(mm.dirty_range().end, 701);
    EXPECT_EQ(mm.instance_color(0), (Color{1, 1, 1, 1}));
    EXPECT_EQ(mm.instance_color(500), (Color{1, 0, 0, 1}));
    // 1000 is one past the last instance.
    EXPECT_THROW(mm.set_instance_color(1000, Color{}), std::out_of_range);

    AABB box = mm.instances_aabb();
    EXPECT_EQ(box.position, Vec3(0, 0, 0));
    // Instance 20 reaches from x = 100 to 101 while the rest stay at 0 to 1, so the joint box is
    // 101 wide.
    EXPECT_EQ(box.size, Vec3(101, 1, 0));
    // Moving the instance back must shrink the box again; a box that only ever grows would keep
    // the width of 101.
    mm.set_instance_transform(20, Transform3D());
    EXPECT_EQ(mm.instances_aabb().size, Vec3(1, 1, 0));

    EXPECT_EQ(mm.visible_instance_count(), 1000);
    mm.set_visible_instance_count(10);
    EXPECT_EQ(mm.visible_instance_count(), 10);
    mm.set_instance_count(4);
    // A limit of 10 is above the new count of 4, so the visible count reported is 4.
    EXPECT_EQ(mm.visible_instance_count(), 4);
}
