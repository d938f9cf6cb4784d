/*
 * Checks the tables and builders that figures are made from, without drawing anything. The first
 * tests follow clips: FigureLibrary gathers them from animation files, adds an upper and a lower
 * half of each, and PoseTable picks one by pose, class, upgrade and emote, or by speed when a pose
 * has no action. The later tests build props and the whelp's meshes and inspect the resulting
 * nodes. Several of them reach parts by child index, so the order in which a builder adds its
 * children is part of what is tested.
 */
#include <gtest/gtest.h>

#include "art/char_model.h"
#include "art/class_props.h"
#include "art/dragon_mesh.h"
#include "art/figure_library.h"
#include "art/mats.h"
#include "art/pose_table.h"
#include "art/scythe.h"
#include "platform/scene/animation_player.h"

using namespace plat;
using Cls = Defs::Cls;
using Pose = PoseTable::Pose;

// A track belongs to the upper half when its bone begins with an upper prefix; every other track, a
// track without a bone included, to the lower half.
TEST(FigureLibrary, HalvesSplitByTheBonePrefix) {
    struct Case {
        const char* bone;
        bool upper;
    };
    // The near misses matter most here. "upperleg.l" shares "upper" with "upperarm.l" and
    // "lowerleg.r" shares "lower" with "lowerarm.r", yet both legs belong to the lower half, so a
    // prefix has to reach past the shared word. "shoulder.l" matches no upper prefix and goes to
    // the lower half.
    const Case cases[] = {
        {"handslot.r", true}, {"handslot.l", true}, {"head", true},        {"spine", true},
        {"chest", true},      {"upperarm.l", true}, {"lowerarm.r", true},  {"wrist.l", true},
        {"hand.r", true},     {"hips", false},      {"upperleg.l", false}, {"lowerleg.r", false},
        {"foot.l", false},    {"root", false},      {"", false},           {"shoulder.l", false}};
    Animation clip;
    clip.set_loop_mode(Animation::LoopMode::LINEAR);
    for (const Case& c : cases) {
        EXPECT_EQ(FigureLibrary::is_upper_bone(c.bone), c.upper) << c.bone;
        // Tracks are added in table order, which lets the expected lists below be read straight
        // from the table.
        clip.add_track(Animation::TrackType::ROTATION, c.bone);
    }
    for (bool upper : {true, false}) {
        std::shared_ptr<Animation> half = FigureLibrary::make_variant(clip, upper);
        EXPECT_EQ(half->loop_mode(), Animation::LoopMode::LINEAR);
        std::vector<std::string> kept, want;
        for (int t = 0; t < half->track_count(); ++t) kept.push_back(half->track_bone(t));
        for (const Case& c : cases)
            if (c.upper == upper) want.push_back(c.bone);
        // Vector equality also compares order, so a half must keep its tracks in the order of the
        // source clip. The 16 tracks split into 9 upper and 7 lower, with none lost or doubled.
        EXPECT_EQ(kept, want);
    }
}

// The shared library holds every clip the figures play, whole and in halves, with the loop modes of the
// loop list; the halves of a pack clip move disjoint bones.
TEST(FigureLibrary, LibraryHoldsEveryClipAndItsHalves) {
    const auto& lib = FigureLibrary::library();
    ASSERT_TRUE(lib);
    // The idle and running clips come from PoseTable::locomotion rather than from action(), so the
    // loops below would not collect them; they are listed by hand.
    std::vector<std::string> names = {"Idle_A", "Idle_B", "Running_A", "Running_B", "Hit_A", "Death_A"};
    // Walks every combination of pose, class, upgrade and emote, and skips those without an
    // action. The same clip turns up many times, which only repeats its checks. The 15 is a
    // literal, so a pose numbered 15 or higher is not covered until it is raised.
    for (int p = 0; p < 15; ++p)
        for (int c = 0; c < Defs::CLASS_COUNT; ++c)
            for (bool up : {false, true})
                for (int e = 0; e < 4; ++e)
                    if (auto a = PoseTable::action(Pose(p), Cls(c), up, e)) names.push_back(a->clip);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(lib->has_animation(name));
        bool loops = FigureLibrary::loops(name);
        for (const std::string& full : {name, "up_" + name, "lo_" + name}) {
            auto clip = lib->get_animation(full);
            ASSERT_TRUE(clip) << full;
            // Compares two booleans, so it fails in both directions: a looping clip that stops,
            // and a one-shot clip that repeats. The halves must follow the whole clip, or one half
            // of the body would stop while the other goes on.
            EXPECT_EQ(clip->loop_mode() == Animation::LoopMode::LINEAR, loops) << full;
        }
        auto up = lib->get_animation("up_" + name), lo = lib->get_animation("lo_" + name);
        // Without these two counts, the loops below would pass on an empty half without checking
        // anything.
        EXPECT_GT(up->track_count(), 0);
        EXPECT_GT(lo->track_count(), 0);
        for (int t = 0; t < up->track_count(); ++t)
            EXPECT_TRUE(FigureLibrary::is_upper_bone(up->track_bone(t)));
        for (int t = 0; t < lo->track_count(); ++t)
            EXPECT_FALSE(FigureLibrary::is_upper_bone(lo->track_bone(t)));
    }
}

// A clip found in two animation files comes from the earlier one; loop modes follow the loop list, not
// the file.
TEST(FigureLibrary, EarlierFileWins) {
    // Builds a small animation file in memory: a root node with an AnimationPlayer child whose
    // library holds two clips. Length tells the files apart, and the loop flag is set per file so
    // that it can disagree with the loop list.
    auto file = [](float length, bool loop) {
        auto root = std::make_unique<Node3D>("File");
        auto lib = std::make_shared<AnimationLibrary>();
        for (const char* name : {"Idle_A", "Throw"}) {
            auto a = std::make_shared<Animation>();
            a->set_length(length);
            a->set_loop_mode(loop ? Animation::LoopMode::LINEAR : Animation::LoopMode::NONE);
            lib->add_animation(name, a);
        }
        root->add_child(std::make_unique<AnimationPlayer>("AnimationPlayer"))->set_library(lib);
        return root;
    };
    auto first = file(1.0f, false), second = file(2.0f, true);
    // Only raw pointers are passed, and the two roots stay owned by this test until it ends. The
    // order of the list is the order of precedence.
    auto lib = FigureLibrary::build_library({first.get(), second.get()});
    EXPECT_FLOAT_EQ(lib->get_animation("Idle_A")->length(), 1.0f);
    // The winning file marked this clip as not looping, so LINEAR can only come from the loop
    // list.
    EXPECT_EQ(lib->get_animation("Idle_A")->loop_mode(), Animation::LoopMode::LINEAR);
    EXPECT_EQ(lib->get_animation("Throw")->loop_mode(), Animation::LoopMode::NONE);
    // Two distinct names, each stored whole, as "up_" and as "lo_", give 2 * 3 = 6. The duplicates
    // in the second file add nothing.
    EXPECT_EQ(lib->animation_count(), 6);
}

// Every figure is scaled to stand HEIGHT tall.
TEST(FigureLibrary, FitScalePerFigure) {
    for (const char* name : CharModel::FIGURE) {
        float s = FigureLibrary::fit_scale(name);
        EXPECT_GT(s, 0.3f) << name;
        EXPECT_LT(s, 1.0f) << name;
        // A second call must give the same scale, so that figures of one name stand equally tall.
        EXPECT_FLOAT_EQ(FigureLibrary::fit_scale(name), s);
    }
    // The hooded rogue's hood rises above the plain rogue's hair: a smaller scale.
    EXPECT_LE(FigureLibrary::fit_scale("Rogue_Hooded"), FigureLibrary::fit_scale("Rogue") + 1e-4f);
}

TEST(PoseTable, ActionsPerPoseAndClass) {
    // One row is one lookup. The upgrade flag can change the clip: the scout shoots with
    // "Ranged_Bow_Release", but upgraded with "Ranged_2H_Shoot". The emote number matters in the
    // EMOTE rows, where 0 to 3 give four different clips.
    struct Case {
        Pose pose;
        Cls cls;
        bool up;
        int emote;
        const char* clip; // null: locomotion
        float from, to;
    };
    const Case cases[] = {
        {Pose::SWING, Cls::SQUIRE, false, 0, "Melee_Unarmed_Attack_Punch_A", 0.1f, 0.6f},
        {Pose::SWING, Cls::TINKER, true, 0, "Melee_1H_Attack_Chop", 0.15f, 0.65f},
        {Pose::SWING, Cls::KNIGHT, false, 0, "Melee_1H_Attack_Slice_Diagonal", 0.12f, 0.6f},
        {Pose::BACKSWING, Cls::ROGUE, false, 0, "Melee_1H_Attack_Slice_Horizontal", 0.15f, 0.6f},
        {Pose::SMASH, Cls::KNIGHT, true, 0, "Melee_2H_Attack_Chop", 0.15f, 0.6f},
        {Pose::LUNGE, Cls::SQUIRE, false, 0, "Melee_Unarmed_Attack_Kick", 0.1f, 0.6f},
        {Pose::LUNGE, Cls::ROGUE, false, 0, "Melee_1H_Attack_Stab", 0.2f, 0.6f},
        {Pose::SPIN, Cls::KNIGHT, false, 0, "Melee_2H_Attack_Spinning", 0.0f, 1.0f},
        {Pose::SHOOT, Cls::SCOUT, true, 0, "Ranged_2H_Shoot", 0.0f, 0.6f},
        {Pose::SHOOT, Cls::SCOUT, false, 0, "Ranged_Bow_Release", 0.0f, 0.55f},
        {Pose::SHOOT, Cls::TINKER, false, 0, "Throw", 0.2f, 0.7f},
        {Pose::SHOOT, Cls::MAGE, false, 0, "Ranged_Magic_Shoot", 0.0f, 0.7f},
        {Pose::CAST, Cls::ROGUE, true, 0, "Throw", 0.2f, 0.7f},
        {Pose::CAST, Cls::PRIEST, false, 0, "Ranged_Magic_Shoot", 0.0f, 0.7f},
        {Pose::CHANNEL, Cls::MAGE, false, 0, "Ranged_Magic_Spellcasting", 0.0f, 1.0f},
        {Pose::BLOCK, Cls::KNIGHT, false, 0, "Melee_Blocking", 0.0f, 1.0f},
        {Pose::STUNNED, Cls::SCOUT, false, 0, "Hit_A", 0.0f, 1.0f},
        {Pose::EMOTE, Cls::SQUIRE, false, 0, "Jump_Full_Short", 0.0f, 1.0f},
        {Pose::EMOTE, Cls::SQUIRE, false, 1, "Interact", 0.0f, 1.0f},
        {Pose::EMOTE, Cls::SQUIRE, false, 2, "Ranged_Magic_Raise", 0.0f, 1.0f},
        {Pose::EMOTE, Cls::SQUIRE, false, 3, "Use_Item", 0.0f, 1.0f},
        {Pose::WINDUP, Cls::SCOUT, true, 0, "Ranged_2H_Aiming", 0.0f, 0.3f},
        {Pose::WINDUP, Cls::SCOUT, false, 0, "Ranged_Bow_Draw", 0.0f, 0.6f},
        {Pose::WINDUP, Cls::PRIEST, false, 0, "Ranged_Magic_Raise", 0.0f, 0.45f},
        {Pose::WINDUP, Cls::ROGUE, false, 0, "Melee_1H_Attack_Stab", 0.0f, 0.3f},
        {Pose::WINDUP, Cls::TINKER, false, 0, "Melee_2H_Attack_Chop", 0.0f, 0.3f},
        {Pose::IDLE, Cls::KNIGHT, false, 0, nullptr, 0, 0},
        {Pose::CARRY, Cls::KNIGHT, false, 0, nullptr, 0, 0},
        {Pose::ROLL, Cls::ROGUE, false, 0, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.pose)) + " " + std::to_string(int(c.cls)));
        auto a = PoseTable::action(c.pose, c.cls, c.up, c.emote);
        // A row without a clip expects no action at all, and its from and to are never read. The
        // continue also keeps the null pointer away from the string comparison below.
        if (!c.clip) {
            EXPECT_FALSE(a);
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_STREQ(a->clip, c.clip);
        EXPECT_FLOAT_EQ(a->from, c.from);
        EXPECT_FLOAT_EQ(a->to, c.to);
    }
}

TEST(PoseTable, Locomotion) {
    struct Case {
        float speed;
        Pose pose;
        const char* clip;
        float rate;
    };
    const Case cases[] = {{0.0f, Pose::IDLE, "Idle_A", 1.0f},       {0.08f, Pose::IDLE, "Idle_A", 1.0f},
                          {0.09f, Pose::IDLE, "Running_A", 0.695f}, {1.0f, Pose::ROLL, "Running_A", 1.15f},
                          {0.05f, Pose::CARRY, "Idle_B", 1.0f},     {0.5f, Pose::CARRY, "Running_B", 0.9f}};
    for (const Case& c : cases) {
        EXPECT_STREQ(PoseTable::locomotion(c.speed, c.pose), c.clip) << c.speed;
        EXPECT_NEAR(PoseTable::loco_speed(c.speed), c.rate, 1e-5f) << c.speed;
    }
}

// The scythe: a shaft, a collar and seven steel and seven glowing edge boxes narrowing to the tip, the
// edge in the team's light colour.
TEST(Scythe, BladeOfSevenSteps) {
    std::unique_ptr<Node3D> s = Scythe::build(1);
    std::vector<MeshInstance3D*> parts;
    for (Node* c : s->children())
        if (auto* mi = dynamic_cast<MeshInstance3D*>(c)) parts.push_back(mi);
    // With seven steps this is 2 + 2 * 7 = 16 parts. It has to be an ASSERT because the fixed
    // indexes below would otherwise run past the end of the vector.
    ASSERT_EQ(parts.size(), 2u + 2u * Scythe::BLADE_STEPS);
    auto edge = Mats::glow(Color::hex("ffc59a"), 1.5f);
    EXPECT_NEAR(parts[2]->scale().y, 0.179f, 1e-3f);
    // Steel and edge boxes alternate after the first two parts: step i has its steel at 2 + 2 * i
    // and its edge at 3 + 2 * i. The last steel box is therefore part 14 and the last edge box
    // part 15, which is the tip read below.
    EXPECT_NEAR(parts[2 + 2 * (Scythe::BLADE_STEPS - 1)]->scale().y, 0.05f, 1e-4f);
    for (int i = 0; i < Scythe::BLADE_STEPS; ++i)
        EXPECT_EQ(parts[size_t(3 + 2 * i)]->material_override(), edge);
    Vec3 tip = parts.back()->position();
    EXPECT_NEAR(tip.z, 0.95f, 0.1f);
}

TEST(ClassProps, WeaponsAndHats) {
    // The squire has neither weapon nor hat, even when upgraded, so callers of build_weapon must
    // be ready for null.
    EXPECT_EQ(ClassProps::build_weapon(Cls::SQUIRE, true, 0), nullptr);
    Node3D squire_hat;
    ClassProps::build_hat(&squire_hat, Cls::SQUIRE, false, 0);
    EXPECT_EQ(squire_hat.child_count(), 0);
    // The upgraded knight's sword: blade 1.05 long, wider guard, a glowing fuller in the team's colour.
    std::unique_ptr<Node3D> sword = ClassProps::build_weapon(Cls::KNIGHT, true, 1);
    ASSERT_TRUE(sword);
    EXPECT_NEAR(sword->rotation().x, 1.1f, 1e-5f);
    // The casts and indexes below rely on this count and on the child order: 1 is the guard, 2 the
    // blade, 3 the fuller.
    ASSERT_EQ(sword->child_count(), 4);
    auto* blade = static_cast<MeshInstance3D*>(sword->get_child(2));
    EXPECT_NEAR(blade->scale().y, 1.05f, 1e-5f);
    EXPECT_NEAR(static_cast<MeshInstance3D*>(sword->get_child(1))->scale().x, 0.34f, 1e-5f);
    // Compares the material itself, not its colour, so Mats::glow has to return the same material
    // again for an equal colour and strength.
    EXPECT_EQ(static_cast<MeshInstance3D*>(sword->get_child(3))->material_override(),
              Mats::glow(Color::hex(Defs::TEAM_COLOR[1]), 1.4f));
    // Starts at 1 to leave out the squire, checked above. Every other class needs a weapon and a
    // hat of at least four parts, with or without the upgrade.
    for (int c = 1; c < Defs::CLASS_COUNT; ++c)
        for (bool up : {false, true}) {
            Node3D hat;
            ClassProps::build_hat(&hat, Cls(c), up, 2);
            EXPECT_GT(hat.child_count(), 3) << c;
            EXPECT_TRUE(ClassProps::build_weapon(Cls(c), up, 2)) << c;
        }
}

// The whelp: two builds of one colour give independent meshes and materials; the horns keep their colour;
// the palette of 5fb8ff comes out as listed; every triangle has area and faces its normals.
TEST(DragonMesh, PaletteAndMeshes) {
    DragonMesh::Palette p(Color::hex("5fb8ff"));
    EXPECT_EQ(p.belly.to_hex(), "cfe4e7");
    // Each channel is the base times 0.65: 95, 184, 255 become 62, 120, 166, which is 3e78a6.
    EXPECT_EQ(p.dark.to_hex(), "3e78a6");
    EXPECT_EQ(p.spine.to_hex(), "c5cba4");
    // The skin lies 18% of the way from the base to white: 95 becomes 124, 184 becomes 197, and
    // 255 stays.
    EXPECT_EQ(p.skin.to_hex(), "7cc5ff");
    EXPECT_EQ(p.skin_edge.to_hex(), "a7d2e4");
    EXPECT_EQ(p.horn.to_hex(), "f6e7b8");
    auto m1 = DragonMesh::material(), m2 = DragonMesh::material();
    EXPECT_NE(m1, m2);
    EXPECT_EQ(m1->cull, Material::Cull::NONE);
    // Turning culling off for the whelp must not carry over to the vertex material from Mats.
    EXPECT_EQ(Mats::vertex(true)->cull, Material::Cull::BACK);
    Node3D a, b;
    MeshInstance3D* body1 = DragonMesh::build_body(&a, p.body, m1);
    MeshInstance3D* body2 = DragonMesh::build_body(&b, p.body, m2);
    EXPECT_NE(body1->mesh(), body2->mesh());
    MeshInstance3D* left = DragonMesh::build_wing(&a, -1.0f, p.body, m1);
    MeshInstance3D* right = DragonMesh::build_wing(&a, 1.0f, p.body, m1);
    MeshInstance3D* tail = DragonMesh::build_tail(&a, p.body, m1);
    for (MeshInstance3D* mi : {body1, left, right, tail}) {
        const MeshSurface& s = mi->mesh()->surface(0);
        for (int t = 0; t < s.triangle_count(); ++t) {
            Vec3 pa = s.positions[s.corner(t, 0)], pb = s.positions[s.corner(t, 1)],
                 pc = s.positions[s.corner(t, 2)];
            // The third corner comes first in the product, so f points towards the side from which
            // the corners run clockwise. With a at the origin, b at (0, 1, 0) and c at (1, 0, 0),
            // f is (0, 0, 1).
            Vec3 f = glm::cross(pc - pa, pb - pa);
            // The squared length of f is the square of twice the area, so this limit rejects
            // triangles smaller than about 5e-7 in area.
            ASSERT_GE(glm::dot(f, f), 1e-12f);
            // The sum is left unnormalized because only the sign of its dot product with f is
            // used.
            Vec3 n = s.normals[s.corner(t, 0)] + s.normals[s.corner(t, 1)] + s.normals[s.corner(t, 2)];
            ASSERT_GE(glm::dot(f, n), 0.0f);
        }
    }
    // The wings mirror each other across x (up to where the rings of their round bones start).
    AABB l = left->mesh()->aabb(), r = right->mesh()->aabb();
    // The left wing's lowest x must be the negative of the right wing's highest x: a left box
    // starting at -1.8 needs a right box ending at 1.8.
    EXPECT_NEAR(l.position.x, -r.end().x, 0.01f);
    EXPECT_NEAR(l.size.y, r.size.y, 0.01f);
}
