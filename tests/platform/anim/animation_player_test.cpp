/*
 * Plays short clips on a small jointed figure and checks the bone poses that result. Most tests
 * move the players by hand with advance and seek, so every expected angle follows from a known
 * clip time; the last two put the figure in a SceneTree and let its ticks and frames do it. As the
 * expected values show, "Wave" loops in 1 s and turns the arm to a quarter turn at 0.5 s, while
 * "Kick" runs 0.5 s once and turns the leg evenly to -1 rad. Players write into the shared
 * skeleton, modifiers then change it, and attachments read the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_figure.h"
#include "platform/core/scene_tree.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/skeleton_modifier_3d.h"

using namespace plat;
using Track = Animation::TrackType;

namespace {

// A rotation by a about a unit axis stores axis * sin(a/2) and cos(a/2), so the dot product
// recovers the signed sine and atan2 the half angle. For -0.5 about z that is 2 *
// atan2(sin(-0.25), cos(-0.25)) = -0.5. The axis must be of unit length and the one the bone
// really turns about.
float angle_about(const Quat& q, Vec3 axis) {
    // Signed angle of a rotation about a known axis.
    return 2.0f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w);
}

// rfind with position 0 can match only at the start of the name, so "upperarm.l" is upper. Names
// without a listed prefix, such as "hips" and "leg.l", count as lower.
bool is_upper(const std::string& bone) {
    for (const char* prefix : {"spine", "upperarm", "head"})
        if (bone.rfind(prefix, 0) == 0) return true;
    return false;
}

// The library with each clip whole and split into "up_" and "lo_" halves by bone name.
std::shared_ptr<AnimationLibrary> split_library() {
    auto base = fixture::make_library();
    // Kick also crouches the hips, so both clips move the hips.
    auto kick = std::make_shared<Animation>(*base->get_animation("Kick"));
    // A single key holds the hips at 0.9 for the whole clip, which gives the cross-fades a second
    // value to blend towards.
    int hips = kick->add_track(Track::POSITION, "hips");
    kick->insert_position_key(hips, 0.0f, Vec3(0, 0.9f, 0));
    // Adding under an existing name replaces the clip, so the halves made below include the new
    // hips track.
    base->add_animation("Kick", kick);
    auto lib = std::make_shared<AnimationLibrary>();
    for (const std::string& name : base->animation_names()) {
        auto whole = base->get_animation(name);
        lib->add_animation(name, whole);
        for (bool upper : {true, false}) {
            auto half = std::make_shared<Animation>(*whole);
            // Runs backwards because removing a track shifts the later ones down; going forwards
            // would skip the track after each removal.
            for (int t = half->track_count() - 1; t >= 0; --t)
                if (is_upper(half->track_bone(t)) != upper) half->remove_track(t);
            // "Wave" thus becomes "Wave", "up_Wave" and "lo_Wave". The halves are cut from copies,
            // so the whole clip keeps all its tracks.
            lib->add_animation((upper ? "up_" : "lo_") + name, half);
        }
    }
    return lib;
}

// One skeleton with two players. The figure in f owns the nodes, and the plain pointers are valid
// only as long as it does.
struct TwoPlayers {
    fixture::Figure f = fixture::make_figure();
    AnimationPlayer* upper = nullptr;
    AnimationPlayer* lower = nullptr;
    int arm, hips, leg, spine;

    TwoPlayers() {
        auto lib = split_library();
        lower = f.player;
        lower->set_library(lib);
        upper = f.root->add_child(std::make_unique<AnimationPlayer>("Upper"));
        upper->set_library(lib);
        arm = f.skeleton->find_bone("upperarm.l");
        hips = f.skeleton->find_bone("hips");
        leg = f.skeleton->find_bone("leg.l");
        spine = f.skeleton->find_bone("spine");
    }
    // The arm is measured about z and the leg about x, the axes their clips turn them about.
    float arm_angle() const { return angle_about(f.skeleton->bone_pose_rotation(arm), Vec3(0, 0, 1)); }
    float leg_angle() const { return angle_about(f.skeleton->bone_pose_rotation(leg), Vec3(1, 0, 0)); }
    float hips_y() const { return f.skeleton->bone_pose_position(hips).y; }
};

} // namespace

TEST(Animation, SamplesLinearAndSteppedTracksAndKeepsKeysInOrder) {
    auto lib = fixture::make_library();
    const Animation& kick = *lib->get_animation("Kick");
    EXPECT_FLOAT_EQ(kick.length(), 0.5f);
    EXPECT_EQ(kick.loop_mode(), Animation::LoopMode::NONE);
    int leg = kick.find_track("leg.l", Track::ROTATION);
    int spine = kick.find_track("spine", Track::ROTATION);
    int scale = kick.find_track("leg.l", Track::SCALE);
    ASSERT_GE(leg, 0);
    ASSERT_GE(spine, 0);
    // A track is found by bone and type together: the spine has a rotation track but no position
    // track.
    EXPECT_EQ(kick.find_track("spine", Track::POSITION), -1);
    struct Case {
        float t, leg, spine, scale;
    };
    // Times outside the clip read its first or last key. At 0.125 s, a quarter of the way, the leg
    // is at -0.25 and the scale at 1 + 0.2 / 4 = 1.05, while the stepped spine stays at 0 until
    // its key at 0.25 s and then jumps to 0.3.
    const Case cases[] = {{-1.0f, 0, 0, 1},           {0.0f, 0, 0, 1},           {0.125f, -0.25f, 0, 1.05f},
                          {0.25f, -0.5f, 0.3f, 1.1f}, {0.5f, -1.0f, 0.3f, 1.2f}, {3.0f, -1.0f, 0.3f, 1.2f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(angle_about(kick.sample_rotation(leg, c.t), Vec3(1, 0, 0)), c.leg, 1e-4f) << c.t;
        EXPECT_NEAR(angle_about(kick.sample_rotation(spine, c.t), Vec3(1, 0, 0)), c.spine, 1e-4f) << c.t;
        EXPECT_NEAR(kick.sample_vec3(scale, c.t).x, c.scale, 1e-4f) << c.t;
    }

    Animation a;
    int p = a.add_track(Track::POSITION, "hips");
    a.insert_position_key(p, 1.0f, Vec3(1));
    // Inserted after the key at 1 s, yet it must come out first: keys are kept sorted by time, not
    // by order of insertion.
    a.insert_position_key(p, 0.0f, Vec3(0));
    a.insert_position_key(p, 1.0f, Vec3(2));
    ASSERT_EQ(a.key_count(p), 2);
    EXPECT_FLOAT_EQ(a.key_time(p, 0), 0.0f);
    EXPECT_FLOAT_EQ(a.key_vec3(p, 1).x, 2.0f) << "a key at an existing time replaces it";
    // A key must match its track's type; a rotation on a position track throws instead of being
    // converted.
    EXPECT_THROW(a.insert_rotation_key(p, 0.5f, Quat(1, 0, 0, 0)), std::invalid_argument);

    // A copy is independent of its original.
    Animation copy = a;
    copy.remove_track(0);
    EXPECT_EQ(copy.track_count(), 0);
    EXPECT_EQ(a.track_count(), 1);
}

TEST(AnimationPlayer, TwoPlayersDriveDisjointHalvesWithCrossFades) {
    TwoPlayers s;
    ASSERT_TRUE(s.upper->play("up_Wave", 0.0f));
    ASSERT_TRUE(s.lower->play("lo_Wave", 0.0f));
    s.upper->advance(0.25);
    s.lower->advance(0.5);
    EXPECT_NEAR(s.arm_angle(), PI / 4, 1e-4f) << "each player keeps its own time";
    EXPECT_NEAR(s.hips_y(), 1.1f, 1e-4f);

    // The lower half cross-fades into the kick over 0.2 s while the wave goes on under it.
    ASSERT_TRUE(s.lower->play("lo_Kick", 0.2f));
    // Halfway through the 0.2 s blend. The wave has run on to 0.6 s, where the hips are at 1.08,
    // so the mix is (1.08 + 0.9) / 2 = 0.99. The kick's leg is at -0.2 by then and counts half,
    // from a pose of 0.
    s.lower->advance(0.1);
    EXPECT_NEAR(s.hips_y(), glm::mix(1.08f, 0.9f, 0.5f), 1e-4f);
    EXPECT_NEAR(s.leg_angle(), -0.1f, 1e-4f) << "a bone only the new clip names fades from its pose";
    EXPECT_NEAR(s.arm_angle(), PI / 4, 1e-4f) << "the lower player never writes the upper bones";
    s.lower->advance(0.1);
    EXPECT_NEAR(s.hips_y(), 0.9f, 1e-4f);
    EXPECT_EQ(s.lower->current_animation(), "lo_Kick");

    // The upper half cross-fades too; the lower bones stay as the lower player left them.
    Quat leg_before = s.f.skeleton->bone_pose_rotation(s.leg);
    ASSERT_TRUE(s.upper->play("up_Kick", 0.1f));
    // The 0.1 s blend is over, but the clip stands at 0.15 s, before the spine's step at 0.25 s.
    // The next advance reaches 0.3 s and passes it.
    s.upper->advance(0.15);
    EXPECT_NEAR(s.hips_y(), 0.9f, 1e-4f);
    EXPECT_NEAR(glm::dot(s.f.skeleton->bone_pose_rotation(s.leg), leg_before), 1.0f, 1e-6f);
    EXPECT_NEAR(angle_about(s.f.skeleton->bone_pose_rotation(s.spine), Vec3(1, 0, 0)), 0.0f, 1e-4f);
    s.upper->advance(0.15);
    EXPECT_NEAR(angle_about(s.f.skeleton->bone_pose_rotation(s.spine), Vec3(1, 0, 0)), 0.3f, 1e-4f);
    // Asking for an unknown clip returns false and leaves the current one in place.
    EXPECT_FALSE(s.upper->play("up_Missing", 0.1f));
    EXPECT_EQ(s.upper->current_animation(), "up_Kick");
}

TEST(AnimationPlayer, AClipHeldStillStillFinishesItsBlend) {
    // Speed 0 given to play, or a speed scale of 0: the clip stands at its seek point, the blend runs.
    for (bool by_scale : {false, true}) {
        SCOPED_TRACE(by_scale ? "speed scale 0" : "play at speed 0");
        TwoPlayers s;
        AnimationPlayer& p = *s.f.player;
        p.set_library(split_library());
        p.play("Wave", 0.0f);
        p.advance(0.5);
        p.play("Kick", 0.2f, by_scale ? 1.0f : 0.0f);
        if (by_scale) p.set_speed_scale(0.0f);
        // Poses at once, but seeking adds no blend time: the kick has weight 0 and the leg stays
        // where the wave left it.
        p.seek(0.25f, true);
        EXPECT_NEAR(s.leg_angle(), 0.0f, 1e-4f) << "the blend has not started";
        // The blend runs on the time given to advance, not on the clip's scaled time. With the
        // clip held at 0.25 s, where the leg is at -0.5, half the blend gives -0.25 and the whole
        // of it -0.5.
        p.advance(0.1);
        EXPECT_NEAR(s.leg_angle(), -0.25f, 1e-4f);
        p.advance(0.1);
        EXPECT_NEAR(s.leg_angle(), -0.5f, 1e-4f);
        EXPECT_NEAR(s.hips_y(), 0.9f, 1e-4f);
        EXPECT_FLOAT_EQ(p.current_animation_position(), 0.25f);
        EXPECT_TRUE(p.is_playing());
    }
}

TEST(AnimationPlayer, AnInactivePlayerNeitherAdvancesNorPoses) {
    TwoPlayers s;
    AnimationPlayer& p = *s.upper;
    p.play("up_Wave", 0.0f);
    p.advance(0.25);
    p.set_active(false);
    p.advance(0.25);
    // The new time is stored but no pose is written, even with update_now set. The arm keeps its
    // angle from 0.25 s.
    p.seek(0.5f, true);
    EXPECT_NEAR(s.arm_angle(), PI / 4, 1e-4f);
    // Someone else's pose is not undone either.
    s.f.skeleton->set_bone_pose_rotation(s.arm, fixture::rot_z(0.1f));
    p.advance(0.1);
    EXPECT_NEAR(s.arm_angle(), 0.1f, 1e-4f);
    p.set_active(true);
    // A step of zero length adds no time and only writes the pose for the stored 0.5 s, a quarter
    // turn.
    p.advance(0.0);
    EXPECT_NEAR(s.arm_angle(), PI / 2, 1e-4f) << "the seek took effect on the clip's time";
}

TEST(AnimationPlayer, ForcedRestartAndSeekWithImmediateUpdate) {
    TwoPlayers s;
    AnimationPlayer& p = *s.f.player;
    p.play("Kick", 0.0f);
    p.advance(0.4);
    // Without the restart flag the call succeeds but leaves the running clip at 0.4 s; only the
    // speed changes.
    EXPECT_TRUE(p.play("Kick", 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(p.current_animation_position(), 0.4f) << "playing the same clip only sets its speed";
    EXPECT_FLOAT_EQ(p.playing_speed(), 2.0f);

    // The fourth argument forces the clip back to 0 although it is already playing.
    EXPECT_TRUE(p.play("Kick", 0.0f, 1.0f, true));
    EXPECT_FLOAT_EQ(p.current_animation_position(), 0.0f);
    p.seek(0.1f, true);
    EXPECT_NEAR(s.leg_angle(), -0.2f, 1e-4f) << "posed at once, without advancing";
    p.seek(0.3f);
    EXPECT_NEAR(s.leg_angle(), -0.2f, 1e-4f) << "without update_now the pose waits";
    p.advance(0.0);
    EXPECT_NEAR(s.leg_angle(), -0.6f, 1e-4f);

    // A restart with a blend fades from the running copy of the same clip.
    p.play("Kick", 0.2f, 1.0f, true);
    p.advance(0.1);
    EXPECT_NEAR(s.leg_angle(), glm::mix(-0.8f, -0.2f, 0.5f), 1e-3f);
}

TEST(AnimationPlayer, FinishesOnceAndLoopsWrap) {
    TwoPlayers s;
    AnimationPlayer& p = *s.f.player;
    std::vector<std::string> finished;
    p.animation_finished.connect([&](const std::string& name) { finished.push_back(name); });
    p.play("Kick", 0.0f);
    p.advance(0.3);
    // This step crosses the end at 0.5 s and sends the signal; the third one falls on a finished
    // clip and must not send it again.
    p.advance(0.3);
    p.advance(0.3);
    EXPECT_EQ(finished, std::vector<std::string>{"Kick"});
    EXPECT_FALSE(p.is_playing());
    EXPECT_EQ(p.current_animation(), "Kick");
    EXPECT_NEAR(s.leg_angle(), -1.0f, 1e-4f) << "the end pose holds";
    // No restart flag is needed here, unlike for a clip that is still running.
    p.play("Kick", 0.0f);
    EXPECT_FLOAT_EQ(p.current_animation_position(), 0.0f) << "a finished clip plays again from the start";

    p.play("Wave", 0.0f);
    // On the 1 s loop 1.25 s wraps to 0.25 s. Wrapping does not count as finishing, so the list
    // still holds only the kick.
    p.advance(1.25);
    EXPECT_NEAR(p.current_animation_position(), 0.25f, 1e-5f);
    EXPECT_TRUE(p.is_playing());
    EXPECT_EQ(finished.size(), 1u);

    // A scale above the limit is cut to MAX_SPEED_SCALE, not refused.
    p.set_speed_scale(100.0f);
    EXPECT_FLOAT_EQ(p.speed_scale(), AnimationPlayer::MAX_SPEED_SCALE);
}

namespace {

// Lifts the arm to a fixed angle, remembering what the players left there.
class ArmLifter : public SkeletonModifier3D {
public:
    std::vector<float> seen;
    // Records the arm before overwriting it; the other way round, each entry would be the
    // modifier's own -0.5 and tell nothing about the players.
    void process_modification() override {
        Skeleton3D* sk = skeleton();
        int arm = sk->find_bone("upperarm.l");
        seen.push_back(angle_about(sk->bone_pose_rotation(arm), Vec3(0, 0, 1)));
        sk->set_bone_pose_rotation(arm, fixture::rot_z(-0.5f));
    }
};

} // namespace

TEST(SkeletonModifier3D, RunsAfterThePlayersAndAttachmentsReadItsPose) {
    SceneTree tree;
    fixture::Figure f = fixture::make_figure();
    // Tree order puts the skeleton (with modifier and attachment) before the player.
    auto* lifter = f.skeleton->add_child(std::make_unique<ArmLifter>());
    BoneAttachment3D* hand = BoneAttachment3D::attach(f.skeleton, "upperarm.l", "Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(BoneAttachment3D::attach(f.skeleton, "handslot.r"), nullptr);
    EXPECT_EQ(BoneAttachment3D::attach(nullptr, "upperarm.l"), nullptr);
    // One child came with the figure; the lifter and the hand make three.
    EXPECT_EQ(f.skeleton->child_count(), 3) << "a refused attachment adds nothing";
    Vec3 rest = hand->position();

    f.player->play("Wave", 0.0f);
    // Ownership of the figure passes to the tree. The nodes themselves stay where they are, so
    // f.player and f.skeleton can still be used.
    Node3D* figure = tree.root()->add_child(std::move(f.root));
    figure->set_position(Vec3(10, 0, 0));
    // In this single frame the player poses the arm at 0.25 s, the lifter sees that angle and
    // replaces it, and the attachment takes the replaced pose.
    tree.step_frame(0.25);
    ASSERT_EQ(lifter->seen.size(), 1u);
    EXPECT_NEAR(lifter->seen[0], PI / 4, 1e-4f);
    Transform3D want = f.skeleton->bone_global_pose(f.skeleton->find_bone("upperarm.l"));
    EXPECT_NEAR(angle_about(want.basis.get_quat(), Vec3(0, 0, 1)), -0.5f, 1e-4f);
    EXPECT_TRUE(hand->transform().is_equal_approx(want, 1e-5f));
    EXPECT_NEAR(hand->global_position().x, 10.0f + rest.x, 1e-4f) << "the attachment moves with the figure";

    // The player writes the arm anew each frame. If it did not, the lifter would find its own -0.5
    // here instead of a quarter turn.
    tree.step_frame(0.25);
    ASSERT_EQ(lifter->seen.size(), 2u) << "one pass per frame";
    EXPECT_NEAR(lifter->seen[1], PI / 2, 1e-4f) << "the clip, not the last modified pose";

    // With the modifier off, the attachment follows the clip.
    lifter->set_active(false);
    tree.step_frame(0.25);
    EXPECT_EQ(lifter->seen.size(), 2u);
    // By 0.75 s the wave is on its way back down, hence the same angle as at 0.25 s.
    EXPECT_NEAR(angle_about(hand->transform().basis.get_quat(), Vec3(0, 0, 1)), PI / 4, 1e-4f);
}

TEST(AnimationPlayer, AdvancesInItsChosenUpdateAndStopsWhilePaused) {
    struct Case {
        AnimationPlayer::Process process;
        float after_tick, after_frame;
    };
    // One tick of 1/60 s and one frame of 0.25 s.
    const Case cases[] = {{AnimationPlayer::Process::FRAME, 0.0f, 0.25f},
                          {AnimationPlayer::Process::TICK, 1.0f / 60, 1.0f / 60},
                          {AnimationPlayer::Process::MANUAL, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SceneTree tree;
        fixture::Figure f = fixture::make_figure();
        AnimationPlayer* p = f.player;
        p->set_process(c.process);
        p->play("Wave", 0.0f);
        // Each case has its own tree and figure, so no clip time carries over from the case
        // before.
        tree.root()->add_child(std::move(f.root));
        tree.step_tick();
        EXPECT_NEAR(p->current_animation_position(), c.after_tick, 1e-6f);
        tree.step_frame(0.25);
        EXPECT_NEAR(p->current_animation_position(), c.after_frame, 1e-6f);
        tree.set_paused(true);
        // Both kinds of step run while paused, so the check covers whichever one the player
        // listens to.
        tree.step_tick();
        tree.step_frame(0.25);
        EXPECT_NEAR(p->current_animation_position(), c.after_frame, 1e-6f) << "paused with the game";
    }
}
