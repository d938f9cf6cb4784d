/*
 * Puts a figure in the middle of its playback, copies it with duplicate_subtree, and checks first
 * that the copy equals the source and then that changes to the copy do not reach the source.
 * Meshes, skin and material are expected to be the same objects on both sides, while references to
 * nodes must point into the copy. State that cannot be read directly, such as a cross-fade in
 * progress or an emitter's next particles, is checked by stepping both sides equally and comparing
 * the results.
 */
#include <gtest/gtest.h>

#include "fixture_figure.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/scene_duplicate.h"

using namespace plat;

namespace {

// A bone count mismatch returns from this helper only, and the calling test goes on. The assertion
// keeps index i valid for both skeletons. Parents and rest poses are not compared.
void expect_same_pose(const Skeleton3D& a, const Skeleton3D& b) {
    ASSERT_EQ(a.bone_count(), b.bone_count());
    for (int i = 0; i < a.bone_count(); ++i) {
        EXPECT_EQ(a.bone_name(i), b.bone_name(i));
        EXPECT_TRUE(a.bone_pose(i).is_equal_approx(b.bone_pose(i), 1e-6f)) << a.bone_name(i);
    }
}

} // namespace

TEST(DuplicateSubtree, KeepsThePoseAndPlaybackAndIsIndependentAfterwards) {
    fixture::Figure f = fixture::make_figure();
    f.root->set_position(Vec3(1, 2, 3));
    f.root->set_meta("team", Value(int64_t(2)));
    auto mat = std::make_shared<StandardMaterial>();
    f.body->set_material_override(mat);
    f.body->set_meta("mat", Value(std::string("paint")));
    f.body->set_transparency(0.4f);
    f.body->set_cast_shadow(false);
    f.body->set_shadow_mesh(std::make_shared<Mesh>());
    BoneAttachment3D* hand = BoneAttachment3D::attach(f.skeleton, "upperarm.l", "Hand");
    hand->add_child(std::make_unique<Node3D>("Grip"));
    auto* upper = f.root->add_child(std::make_unique<AnimationPlayer>("Upper"));
    // The library is shared with the first player, but the skeleton is set explicitly, so the copy
    // has a node reference that must be redirected.
    upper->set_library(f.player->library());
    upper->set_skeleton(f.skeleton);
    // Mid cross-fade on one player, a posed arm on the other.
    f.player->set_process(AnimationPlayer::Process::MANUAL);
    upper->set_process(AnimationPlayer::Process::MANUAL);
    f.player->play("Wave", 0.0f);
    f.player->advance(0.3);
    f.player->play("Kick", 0.2f, 1.5f);
    f.player->advance(0.05);
    // Written after the last advance, so the pose to copy holds a rotation that this advance did
    // not produce.
    f.skeleton->set_bone_pose_rotation(f.skeleton->find_bone("head"), fixture::rot_z(0.3f));
    f.skeleton->update();

    // copy_node owns the whole copied tree, and the pointers taken from it below are valid only
    // while it lives.
    std::unique_ptr<Node> copy_node = duplicate_subtree(*f.root);
    auto* copy = dynamic_cast<Node3D*>(copy_node.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
    EXPECT_EQ(copy->get_meta("team").as_int(), 2);
    auto* sk = dynamic_cast<Skeleton3D*>(copy->find_child("Skeleton"));
    auto* body = dynamic_cast<SkinnedMeshInstance3D*>(copy->find_child("Body"));
    auto* player = dynamic_cast<AnimationPlayer*>(copy->find_child("AnimationPlayer"));
    auto* copy_upper = dynamic_cast<AnimationPlayer*>(copy->find_child("Upper"));
    auto* copy_hand = dynamic_cast<BoneAttachment3D*>(copy->find_child("Hand"));
    ASSERT_TRUE(sk && body && player && copy_upper && copy_hand);
    EXPECT_NE(copy_hand->find_child("Grip"), nullptr);

    // Compared before the copy is stepped, so the pose itself must have been copied and not just
    // the means to compute it again.
    expect_same_pose(*sk, *f.skeleton);
    EXPECT_EQ(body->mesh(), f.body->mesh()) << "meshes are shared";
    EXPECT_EQ(body->shadow_mesh(), f.body->shadow_mesh()) << "and so are shadow stand-ins";
    EXPECT_EQ(body->skin(), f.body->skin());
    EXPECT_EQ(body->material_override(), mat);
    EXPECT_EQ(body->get_meta("mat").as_string(), "paint");
    EXPECT_FLOAT_EQ(body->transparency(), 0.4f);
    EXPECT_FALSE(body->cast_shadow());
    EXPECT_EQ(body->skeleton(), sk);
    EXPECT_EQ(copy_upper->chosen_skeleton(), sk) << "a chosen skeleton inside the copy becomes the copy's";
    EXPECT_EQ(player->skeleton(), sk);
    EXPECT_EQ(player->current_animation(), "Kick");
    EXPECT_FLOAT_EQ(player->current_animation_position(), f.player->current_animation_position());
    EXPECT_TRUE(copy_hand->transform().is_equal_approx(hand->transform()));

    // The same steps on both give the same pose: the blend in progress came along.
    f.player->advance(0.1);
    // The 0.2 s fade was 0.05 s old when copied, so this step brings it to 0.15 s, where both
    // clips still count.
    player->advance(0.1);
    expect_same_pose(*sk, *f.skeleton);

    // From here on they are apart.
    Skeleton3D before;
    // A snapshot of the source's bones, against which any leak from the copy's playback will show.
    before.copy_bones_from(*f.skeleton);
    player->play("Wave", 0.0f);
    player->advance(0.5);
    sk->update();
    expect_same_pose(*f.skeleton, before);
    EXPECT_FALSE(copy_hand->transform().is_equal_approx(hand->transform()));
    copy->remove_child(copy_upper);
    EXPECT_NE(f.root->find_child("Upper"), nullptr);
    EXPECT_EQ(f.player->current_animation(), "Kick");
}

TEST(DuplicateSubtree, CopiesEmittersWithTheirParticles) {
    Node3D root("Root");
    auto* p = root.add_child(std::make_unique<CpuParticles3D>("Sparks"));
    // With a wide spread and speeds between 1 and 2, particles differ by their random draws, so
    // equal positions later mean that the draws agree.
    p->set_seed(3);
    p->set_amount(6);
    p->set_lifetime(1.0f);
    p->set_spread(PI);
    p->set_initial_velocity(1, 2);
    p->set_color(Color::hex("ff8000"));
    p->advance(0.4);
    auto copy = duplicate_subtree(root);
    auto* q = dynamic_cast<CpuParticles3D*>(copy->find_child("Sparks"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->live_count(), p->live_count());
    EXPECT_EQ(q->color(), p->color());
    // Both emitters reach 0.6 s, still within the 1 s lifetime. The origins are compared exactly,
    // without a tolerance.
    p->advance(0.2);
    q->advance(0.2);
    // Fatal on a mismatch, because the loop uses p's count to index q.
    ASSERT_EQ(q->visible_instance_count(), p->visible_instance_count());
    for (int i = 0; i < p->visible_instance_count(); ++i)
        EXPECT_EQ(q->instance_transform(i).origin, p->instance_transform(i).origin);
}
