/*
 * Checks the skeleton from its bone table up to the vertices it moves. The first tests use a bare
 * Skeleton3D with five fixture bones and cover lookup, the conversion between local and global
 * poses, and refused input. The last one takes a whole figure, turns bone poses into joint
 * transforms and those into skinned vertices, and compares these with positions worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "fixture_figure.h"
#include "platform/scene/skeleton_3d.h"
#include "vec_expect.h"

using namespace plat;

TEST(Skeleton3D, BonesByNameWithParentsAndGlobalPoses) {
    Skeleton3D sk;
    fixture::add_bones(sk);
    ASSERT_EQ(sk.bone_count(), 5);
    EXPECT_EQ(sk.find_bone("upperarm.l"), 3);
    EXPECT_EQ(sk.bone_name(3), "upperarm.l");
    EXPECT_EQ(sk.find_bone("tail"), -1);
    EXPECT_EQ(sk.bone_parent(3), sk.find_bone("spine"));
    // A refused bone gives -1, the same value that find_bone gives for an unknown name.
    EXPECT_EQ(sk.add_bone("spine"), -1) << "names are unique";
    EXPECT_EQ(sk.add_bone(""), -1);

    expect_vec_near(sk.bone_global_pose(3).origin, Vec3(0.3f, 1.6f, 0));
    expect_vec_near(sk.bone_global_rest(2).origin, Vec3(0, 1.7f, 0));

    // Turning the spine carries its children along.
    sk.set_bone_pose_rotation(1, fixture::rot_z(PI / 2));
    // The spine sits at (0, 1.3, 0). A quarter turn about z takes an offset (x, y) to (-y, x), so
    // the head's (0, 0.4) becomes (-0.4, 0).
    expect_vec_near(sk.bone_global_pose(2).origin, Vec3(-0.4f, 1.3f, 0));
    expect_vec_near(sk.bone_global_pose(4).origin, Vec3(0.15f, 0.9f, 0)); // a sibling branch stays

    // A global pose is stored as the matching local pose.
    Transform3D want(Basis::from_euler(Vec3(0.2f, 0.4f, 0)), Vec3(1, 2, 3));
    // The spine, this bone's parent, is still turned here, so the local pose comes out right only
    // if the parent's current pose is inverted, not its rest.
    sk.set_bone_global_pose(3, want);
    EXPECT_TRUE(sk.bone_global_pose(3).is_equal_approx(want, 1e-4f));
    EXPECT_TRUE(sk.bone_pose(3).is_equal_approx(sk.bone_global_pose(1).affine_inverse() * want, 1e-4f));

    sk.reset_bone_pose(1);
    expect_vec_near(sk.bone_global_pose(2).origin, Vec3(0, 1.7f, 0));
    EXPECT_FALSE(sk.bone_pose(3).is_equal_approx(sk.bone_rest(3))) << "resetting one bone leaves the others";
}

TEST(Skeleton3D, RefusesCyclesAndIgnoresBadIndices) {
    Skeleton3D sk;
    fixture::add_bones(sk);
    // The three refusals are a descendant as parent, the bone itself, and an index past the five
    // bones. A refused call must leave the old parent in place, which the hips' -1 confirms.
    EXPECT_FALSE(sk.set_bone_parent(0, 2)) << "hips under its own grandchild";
    EXPECT_FALSE(sk.set_bone_parent(1, 1));
    EXPECT_FALSE(sk.set_bone_parent(1, 9));
    EXPECT_EQ(sk.bone_parent(0), -1);

    // Valid indices are 0 to 4. Setters given others must simply return, and getters answer with
    // an identity transform, an empty name or -1.
    sk.set_bone_pose_position(-1, Vec3(5));
    sk.set_bone_global_pose(99, Transform3D());
    EXPECT_TRUE(sk.bone_global_pose(-1).is_equal_approx(Transform3D()));
    EXPECT_EQ(sk.bone_name(7), "");
    EXPECT_EQ(sk.bone_parent(7), -1);
}

TEST(Skeleton3D, PoseWithScaleSurvivesTheRoundTripThroughATransform) {
    Skeleton3D sk;
    fixture::add_bones(sk);
    // The three scale factors differ, so swapped axes would be noticed.
    Transform3D pose(Basis::from_euler(Vec3(0.3f, -1.2f, 0.5f)).scaled(Vec3(1.5f, 0.5f, 2.0f)),
                     Vec3(1, 0, 2));
    sk.set_bone_pose(4, pose);
    EXPECT_TRUE(sk.bone_pose(4).is_equal_approx(pose, 1e-4f));
    expect_vec_near(sk.bone_pose_scale(4), Vec3(1.5f, 0.5f, 2.0f));
}

TEST(SkinnedMeshInstance3D, VerticesFollowTheirBone) {
    fixture::Figure f = fixture::make_figure();
    const MeshSurface& rest = f.body->mesh()->surface(0);
    std::vector<Transform3D> joints;
    f.body->compute_joint_transforms(joints);
    ASSERT_EQ(joints.size(), 4u);
    MeshSurface at_rest = SkinnedMeshInstance3D::skin_surface(rest, joints);
    // At rest the joint transforms must cancel out and give back the mesh's own positions.
    for (size_t v = 0; v < rest.positions.size(); ++v)
        expect_vec_near(at_rest.positions[v], rest.positions[v]);

    // The arm turns 90 degrees up about the shoulder at (0.3, 1.6, 0): its tip goes from +x to +y.
    int arm = f.skeleton->find_bone("upperarm.l");
    f.skeleton->set_bone_pose_rotation(arm, fixture::rot_z(PI / 2));
    f.body->compute_joint_transforms(joints);
    MeshSurface posed = SkinnedMeshInstance3D::skin_surface(rest, joints);
    int moved = 0;
    for (size_t v = 0; v < rest.positions.size(); ++v) {
        Vec3 p = rest.positions[v];
        // This number indexes the four joint transforms, not the skeleton's bones. Looking at the
        // first influence alone supposes that it decides the vertex.
        if (rest.joints[v][0] == 2) {
            Vec3 d = p - Vec3(0.3f, 1.6f, 0);
            // The same quarter turn as a formula: an offset of (0.4, 0, 0) from the shoulder
            // becomes (0, 0.4, 0), which puts the vertex at (0.3, 2.0, 0).
            expect_vec_near(posed.positions[v], Vec3(0.3f - d.y, 1.6f + d.x, d.z));
            ++moved;
        } else {
            expect_vec_near(posed.positions[v], p);
        }
    }
    // Without this count the test would also pass if no vertex belonged to the arm.
    EXPECT_EQ(moved, 24);

    // Moving the whole skeleton node moves nothing relative to the mesh that sits under it.
    f.skeleton->set_position(Vec3(5, 0, 0));
    std::vector<Transform3D> again;
    // The arm is still raised, so joint 2 is compared with its turned transform.
    f.body->compute_joint_transforms(again);
    EXPECT_TRUE(again[2].is_equal_approx(joints[2], 1e-4f));
}
