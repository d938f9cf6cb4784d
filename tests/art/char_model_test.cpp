/*
 * Builds character figures, drives them through animate() and checks what results: figure, gear,
 * paint, clips, flash, freeze, roll, thinning, props and the death copy. A model is built for a
 * team and skin, then given a class, which picks its figure file and gear; after that animate() is
 * called tick by tick and moves the clips, the flash and the squash forward. Most tests hang their
 * models under the fixture's root node, which owns them. The bow test at the end uses a SceneTree
 * instead, because it needs the tree's step after each animate() call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "art/carry_arms.h"
#include "art/char_model.h"
#include "art/figure_library.h"
#include "art/figure_paint.h"
#include "art/mats.h"
#include "game/service_bridge.h"
#include "platform/core/files.h"
#include "platform/core/scene_tree.h"
#include "platform/core/weak.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/scene_duplicate.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "services/settings.h"

using namespace plat;
using Cls = Defs::Cls;
using Pose = CharModel::Pose;

namespace {

// One tick of a game running at 60 ticks a second; times in these tests are counted in it.
constexpr float TICK = 1.0f / 60.0f;

// The raw pointers handed out by make() stay valid while the model hangs under root, which lives
// as long as the test.
class CharModelTest : public testing::Test {
protected:
    // Sets reaper before the class, so the first set of gear already has the scythe in it. Mind
    // the order of team and skin here: FigurePaint::material() takes the skin first.
    CharModel* make(Cls cls, bool up, int team = 0, int skin = 0, bool reaper = false) {
        auto* m = root.add_child(std::make_unique<CharModel>());
        m->reaper = reaper;
        m->build(team, 7, skin);
        m->set_class(cls, up);
        return m;
    }
    // Writes each item as "name@bone", in the order the attachments are listed, so a comparison
    // covers hand and order as well as the item.
    static std::vector<std::string> gear_names(const CharModel& m) {
        std::vector<std::string> out;
        for (BoneAttachment3D* a : m.gear().attachments()) out.push_back(a->name() + "@" + a->bone_name());
        return out;
    }
    static float position(const AnimationPlayer* p) { return p->current_animation_position(); }
    // The box around the figure's skinned meshes as the skeleton poses them now, in world space.
    static AABB posed_bounds(const CharModel& m) {
        // The box starts at the first point with no size and grows from there; starting from a
        // default box could pull the origin in. Without points the default box is returned.
        std::vector<Vec3> points;
        collect_posed(m.figure(), points);
        if (points.empty()) return AABB();
        AABB box(points[0], Vec3(0.0f));
        for (Vec3 p : points) box = box.expanded(p);
        return box;
    }
    // Skins the vertices with the joint transforms of the moment, then moves them to world space,
    // and goes on through the children. The mesh's own box would not do, as it knows nothing of
    // the pose.
    static void collect_posed(const Node* n, std::vector<Vec3>& out) {
        if (auto* mi = dynamic_cast<const SkinnedMeshInstance3D*>(n); mi && mi->mesh()) {
            std::vector<Transform3D> joints;
            mi->compute_joint_transforms(joints);
            for (int i = 0; i < mi->mesh()->surface_count(); ++i)
                for (Vec3 p : SkinnedMeshInstance3D::skin_surface(mi->mesh()->surface(i), joints).positions)
                    out.push_back(mi->global_transform().xform(p));
        }
        for (const Node* c : n->children()) collect_posed(c, out);
    }
    // Lists a node before its children, so two figures of the same file give their meshes in the
    // same order and can be paired by index.
    static std::vector<SkinnedMeshInstance3D*> skinned_meshes(Node* n) {
        std::vector<SkinnedMeshInstance3D*> out;
        if (auto* mi = dynamic_cast<SkinnedMeshInstance3D*>(n)) out.push_back(mi);
        for (Node* c : n->children())
            for (SkinnedMeshInstance3D* mi : skinned_meshes(c)) out.push_back(mi);
        return out;
    }

    Node3D root;
};

} // namespace

// Squire to rogue swaps the figure, its players and its arm modifier; knight basic to upgraded keeps
// them and rebuilds gear and flair.
TEST_F(CharModelTest, SetClassSwapsTheFigureOnlyWhenItsFileChanges) {
    // The squire wears the "Rogue" file and the rogue "Rogue_Hooded", so the change between them
    // is a change of file although the names are close.
    CharModel* m = make(Cls::SQUIRE, false);
    EXPECT_EQ(m->figure_name(), "Rogue");
    // A Weak pointer turns empty once its node is gone, so the checks after the swap prove that
    // the old nodes were freed and not merely detached.
    Weak<Node3D> fig = m->figure();
    Weak<AnimationPlayer> upper = m->animator().upper();
    Weak<CarryArms> arms = m->carry_arms();
    ASSERT_TRUE(fig && upper && arms);
    EXPECT_EQ(upper->name(), "Upper");
    EXPECT_EQ(m->animator().lower()->name(), "AnimationPlayer");
    EXPECT_TRUE(gear_names(*m).empty());

    m->set_class(Cls::ROGUE, false);
    EXPECT_EQ(m->figure_name(), "Rogue_Hooded");
    EXPECT_FALSE(fig);
    EXPECT_FALSE(upper);
    EXPECT_FALSE(arms);
    EXPECT_TRUE(m->carry_arms() && m->animator().upper());
    EXPECT_EQ(gear_names(*m), std::vector<std::string>{"Gear_dagger@handslot.r"});

    m->set_class(Cls::KNIGHT, false);
    // Taken again for the knight, since the earlier pointers went empty with the squire's figure.
    fig = m->figure();
    upper = m->animator().upper();
    EXPECT_EQ(gear_names(*m), (std::vector<std::string>{"Gear_sword_1handed@handslot.r",
                                                        "Gear_shield_badge_color@handslot.l"}));
    size_t flair = m->flair().sockets().size();
    m->set_class(Cls::KNIGHT, true);
    EXPECT_TRUE(fig && upper);
    // The same node, not an equal one: the upgrade stays within the "Knight" file and changes only
    // what hangs on it.
    EXPECT_EQ(m->figure(), fig.get());
    EXPECT_EQ(gear_names(*m), (std::vector<std::string>{"Gear_sword_2handed_color@handslot.r",
                                                        "Gear_shield_square_color@handslot.l"}));
    EXPECT_EQ(m->flair().sockets().size(), flair);
    // No tracked part is left over from the old gear: every tracked part lives.
    EXPECT_EQ(int(m->tracked().parts().size()), m->tracked().size());
    // The figure stands HEIGHT tall.
    EXPECT_FLOAT_EQ(m->figure()->scale().y, FigureLibrary::fit_scale("Knight"));
}

// Every class's figure casts its shadow from a plainer stand-in of its skinned mesh, made once and shared
// by every figure of that file: far fewer triangles, within the mesh's box, and bound to the same skin.
TEST_F(CharModelTest, FiguresCastTheirShadowFromASharedStandIn) {
    for (int c = 0; c < Defs::CLASS_COUNT; ++c) {
        SCOPED_TRACE(c);
        CharModel* a = make(Cls(c), false);
        CharModel* b = make(Cls(c), false, 1, 2);
        std::vector<SkinnedMeshInstance3D*> skinned = skinned_meshes(a->figure());
        std::vector<SkinnedMeshInstance3D*> others = skinned_meshes(b->figure());
        ASSERT_FALSE(skinned.empty());
        ASSERT_EQ(skinned.size(), others.size());
        for (size_t k = 0; k < skinned.size(); ++k) {
            const SkinnedMeshInstance3D& mi = *skinned[k];
            ASSERT_TRUE(mi.mesh() && mi.shadow_mesh() && mi.skin());
            // Compares pointers, so an equal copy made for the second figure would fail.
            EXPECT_EQ(others[k]->shadow_mesh(), mi.shadow_mesh());
            const Mesh& stand_in = *mi.shadow_mesh();
            EXPECT_GT(stand_in.triangle_count(), 0);
            EXPECT_LE(stand_in.triangle_count(), mi.mesh()->triangle_count() * 3 / 4);
            // For two axis-aligned boxes it is enough to test the lowest and highest corner. The
            // small growth absorbs rounding.
            EXPECT_TRUE(mi.mesh()->aabb().grown(1e-4f).has_point(stand_in.aabb().position));
            EXPECT_TRUE(mi.mesh()->aabb().grown(1e-4f).has_point(stand_in.aabb().end()));
            ASSERT_EQ(stand_in.surface_count(), mi.mesh()->surface_count());
            for (int s = 0; s < stand_in.surface_count(); ++s) {
                const MeshSurface& surface = stand_in.surface(s);
                // Every vertex needs its joints, or the shadow could not follow the pose of the
                // figure.
                ASSERT_EQ(surface.joints.size(), surface.positions.size());
                for (size_t v = 0; v < surface.joints.size(); ++v)
                    for (int i = 0; i < 4; ++i) {
                        // A slot with zero weight does not move the vertex, so its joint number
                        // does not matter. Where the weight counts, the number must point into the
                        // skin's binds.
                        if (surface.weights[v][i] > 0.0f) {
                            EXPECT_LT(surface.joints[v][i], mi.skin()->binds.size());
                        }
                    }
            }
        }
    }
}

// Checks which items hang on which hand for a class, its upgrade and the soul harvest, and whether
// one of them is a weapon that gets aimed.
TEST_F(CharModelTest, GearPerClass) {
    struct Case {
        Cls cls;
        bool up;
        bool reaper;
        std::vector<std::string> gear;
        bool aimed;
    };
    // The scout shows the rule for the scythe best. The basic bow sits in the left hand, so it
    // stays and is still aimed; the upgraded crossbow sits in the right hand, gives way, and
    // leaves nothing to aim.
    const Case cases[] = {
        {Cls::TINKER, true, false, {"Gear_engineer_Wrench@handslot.r", "Gear_smokebomb@handslot.l"}, false},
        {Cls::SCOUT, false, false, {"Gear_bow_withString@handslot.l"}, true},
        {Cls::SCOUT, true, false, {"Gear_crossbow_2handed@handslot.r"}, true},
        {Cls::MAGE, true, false, {"Gear_wand@handslot.r", "Gear_spellbook_open@handslot.l"}, false},
        {Cls::PRIEST, true, false, {"Gear_druid_staff@handslot.r"}, false},
        {Cls::ROGUE, true, false, {"Gear_dagger@handslot.r", "Gear_dagger@handslot.l"}, false},
        // Soul harvest: the right hand's items give way to the scythe; left-hand items stay.
        {Cls::KNIGHT, true, true, {"Gear_shield_square_color@handslot.l", "Gear_scythe@handslot.r"}, false},
        {Cls::SCOUT, false, true, {"Gear_bow_withString@handslot.l", "Gear_scythe@handslot.r"}, true},
        {Cls::SCOUT, true, true, {"Gear_scythe@handslot.r"}, false},
        {Cls::SQUIRE, false, true, {"Gear_scythe@handslot.r"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.cls)) + (c.up ? " up" : "") + (c.reaper ? " reaper" : ""));
        CharModel* m = make(c.cls, c.up, 1, 0, c.reaper);
        EXPECT_EQ(gear_names(*m), c.gear);
        EXPECT_EQ(m->gear().aimed_holder() != nullptr, c.aimed);
        // Shooting works with or without an aimed holder.
        for (int i = 0; i < 10; ++i) m->animate(TICK, 0.0f, Pose::SHOOT, float(i) / 10.0f, false);
        if (c.aimed) {
            // Aim is blended in over time, not set at once; ten ticks, a sixth of a second, bring
            // it above 0.9.
            EXPECT_GT(m->gear().aim(), 0.9f);
        }
    }
}

// The upgraded rogue's daggers are painted with the rogue palette of its team and skin, like its figure.
TEST_F(CharModelTest, PaintKeysPerPaletteSkinTeamAndQuality) {
    struct Case {
        const char* palette;
        int skin, team, quality;
        const char* key;
        const char* texture;
    };
    // A key is made of palette, skin, team and ink. Knight with skin 3, team 2 and quality 0 gives
    // "knight_C_2_0": skin 3 is written C, and the last digit is 0 because ink needs quality 1 or
    // more. Qualities 1 and 2 both end in 1. The texture's name leaves the skin out when it is 0,
    // as in "knight_team0.png".
    const Case cases[] = {{"knight", 0, 0, 2, "knight_0_1", "knight_team0.png"},
                          {"knight", 3, 2, 0, "knight_C_2_0", "knight_C_team2.png"},
                          {"rogue", 5, 1, 1, "rogue_E_1_1", "rogue_E_team1.png"},
                          {"druid", 1, 2, 2, "druid_A_2_1", "druid_A_team2.png"}};
    // The settings file goes to the temporary directory, away from the settings of an installed
    // game.
    std::string dir = (std::filesystem::temp_directory_path() / "qv_art_paint").string();
    ServiceBridge bridge{true}; // the paint asks the options for the quality through the game's services
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Settings settings(Settings::Host{}, dir + "/settings.cfg");
        settings.quality = c.quality;
        bool ink = c.quality >= 1;
        EXPECT_EQ(FigurePaint::key(c.palette, c.skin, c.team, ink), c.key);
        auto m = FigurePaint::material(c.palette, c.skin, c.team);
        // Asking twice must return the same material, since figures share it through the cache.
        EXPECT_EQ(m, FigurePaint::material(c.palette, c.skin, c.team));
        EXPECT_EQ(m->next_pass != nullptr, ink);
        if (ink) {
            EXPECT_EQ(m->next_pass, FigurePaint::ink());
        }
        ASSERT_TRUE(m->albedo_texture);
        std::optional<Image> want =
            Image::load_png(plat::asset_path(std::string("models/team/") + c.texture));
        ASSERT_TRUE(want);
        // One pixel is compared with the file on disk, which is enough to tell a wrong team or
        // skin texture where they differ at that spot.
        EXPECT_EQ(m->albedo_texture->image().get_pixel(4, 12).to_hex(), want->get_pixel(4, 12).to_hex());
    }
    EXPECT_EQ(FigurePaint::ink()->grow, 0.03f);
    EXPECT_LE(FigurePaint::cached_count(), 216);

    // Team 2 and skin 3; the call below names them the other way round, skin first.
    CharModel* rogue = make(Cls::ROGUE, true, 2, 3);
    auto paint = FigurePaint::material("rogue", 3, 2);
    for (BoneAttachment3D* a : rogue->gear().attachments()) {
        auto* mi = a->find_child_of_type<MeshInstance3D>();
        ASSERT_TRUE(mi);
        EXPECT_EQ(mi->material_override(), paint);
    }
}

// Upper and lower clips chosen per pose, speed and class.
TEST_F(CharModelTest, AnimateChoosesUpperAndLowerClips) {
    struct Case {
        Cls cls;
        bool up;
        Pose pose;
        float speed01;
        float amount;
        const char* upper;
        const char* lower;
        // A value of -1 means the speed is not checked in that row.
        float upper_speed;
    };
    // Rows sit on both sides of a limit: up to 0.08 the figure idles and at 0.09 it runs; a swing
    // takes the legs along at 0.35 but leaves them running at 0.36. Running speed in these rows is
    // 0.65 + 0.5 * speed01, so 0.6 gives 0.95 and 1.0 gives 1.15. For an emote the amount picks
    // the clip, with the change between 2.9 and 3.0.
    const Case cases[] = {
        {Cls::KNIGHT, false, Pose::IDLE, 0.08f, 0, "Idle_A", "Idle_A", 1.0f},
        {Cls::KNIGHT, false, Pose::IDLE, 0.09f, 0, "Running_A", "Running_A", 0.695f},
        {Cls::KNIGHT, false, Pose::IDLE, 1.0f, 0, "Running_A", "Running_A", 1.15f},
        {Cls::KNIGHT, false, Pose::CARRY, 0.6f, 0, "Running_B", "Running_B", 0.95f},
        {Cls::KNIGHT, false, Pose::CARRY, 0.0f, 0, "Idle_B", "Idle_B", 1.0f},
        {Cls::KNIGHT, false, Pose::SWING, 0.35f, 0, "Melee_1H_Attack_Slice_Diagonal",
         "Melee_1H_Attack_Slice_Diagonal", -1},
        {Cls::KNIGHT, false, Pose::SWING, 0.36f, 0, "Melee_1H_Attack_Slice_Diagonal", "Running_A", -1},
        {Cls::KNIGHT, false, Pose::BLOCK, 0.0f, 0, "Melee_Blocking", "Melee_Blocking", 1.0f},
        {Cls::MAGE, false, Pose::CHANNEL, 0.5f, 0, "Ranged_Magic_Spellcasting", "Running_A", 1.0f},
        {Cls::SCOUT, false, Pose::WINDUP, 0.0f, 0.5f, "Ranged_Bow_Draw", "Ranged_Bow_Draw", 0.0f},
        {Cls::SQUIRE, false, Pose::EMOTE, 0.0f, 2.9f, "Ranged_Magic_Raise", "Ranged_Magic_Raise", -1},
        {Cls::SQUIRE, false, Pose::EMOTE, 0.0f, 3.0f, "Use_Item", "Use_Item", -1},
        {Cls::ROGUE, false, Pose::ROLL, 1.0f, 0, "Running_A", "Running_A", 1.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.pose)) + " at " + std::to_string(c.speed01));
        CharModel* m = make(c.cls, c.up);
        m->animate(TICK, c.speed01, c.pose, 0.1f, false, c.amount, 0.5f);
        EXPECT_EQ(m->animator().upper_clip(), c.upper);
        EXPECT_EQ(m->animator().lower_clip(), c.lower);
        // Both halves have their own version of a clip, told apart by the prefix "up_" or "lo_",
        // so the two players can run different clips at once.
        EXPECT_EQ(m->animator().upper()->current_animation(), std::string("up_") + c.upper);
        EXPECT_EQ(m->animator().lower()->current_animation(), std::string("lo_") + c.lower);
        if (c.upper_speed >= 0) {
            EXPECT_NEAR(m->animator().upper()->speed_scale(), c.upper_speed, 1e-4f);
        }
    }
}

// A knight's swing of 0.24 s fills its window; setting the same pose again restarts it; a wind-up holds
// the clip at its charge.
TEST_F(CharModelTest, OneShotsFillTheirWindowAndWindupsFollowTheCharge) {
    CharModel* m = make(Cls::KNIGHT, false);
    const float len = FigureLibrary::library()->get_animation("Melee_1H_Attack_Slice_Diagonal")->length();
    m->animate(TICK, 0.0f, Pose::SWING, 0.0f, false, 0.0f, 0.24f);
    const AnimationPlayer* up = m->animator().upper();
    // The window covers 48 percent of the clip, starting at 12 percent. A clip of 1 s in a window
    // of 0.24 s would run at speed 2, from 0.12 s to 0.6 s. The clamp keeps very short or long
    // windows between half and six times normal speed.
    float speed = std::clamp(0.48f * len / 0.24f, 0.5f, 6.0f);
    EXPECT_NEAR(up->speed_scale(), speed, 1e-4f);
    // The call that starts the swing already advances it by one tick, hence the extra step.
    EXPECT_NEAR(position(up), 0.12f * len + TICK * speed, 1e-4f);
    for (int i = 1; i < 14; ++i) m->animate(TICK, 0.0f, Pose::SWING, float(i) / 14.0f, false, 0.0f, 0.24f);
    EXPECT_GT(position(up), 0.4f * len);
    // The pose stays SWING while its progress falls from 13/14 back to 0, and the clip must jump
    // back to its start.
    m->animate(TICK, 0.0f, Pose::SWING, 0.0f, false, 0.0f, 0.24f);
    EXPECT_NEAR(position(up), 0.12f * len + TICK * speed, 1e-4f);

    CharModel* scout = make(Cls::SCOUT, false);
    const float draw = FigureLibrary::library()->get_animation("Ranged_Bow_Draw")->length();
    // Half a charge holds the clip at 30 percent of its length. A charge of 1.5 counts as 1 and
    // holds it at 60 percent.
    for (float amount : {0.5f, 1.5f}) {
        for (int i = 0; i < 5; ++i) scout->animate(TICK, 0.0f, Pose::WINDUP, 0.5f, false, amount, 1.0f);
        EXPECT_NEAR(position(scout->animator().upper()), std::min(amount, 1.0f) * 0.6f * draw, 1e-4f);
        // Speed is zero because the charge sets the position; a running clip would drift away from
        // it.
        EXPECT_EQ(scout->animator().upper()->speed_scale(), 0.0f);
    }
}

// A hit on an idle figure plays the reaction on the upper half only, for 0.25 s; during a swing it
// shows none. The flash ends 0.09 s after the last hit.
TEST_F(CharModelTest, FlashAndHitReaction) {
    CharModel* m = make(Cls::KNIGHT, false);
    m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
    // A copy of the list, good for the whole test because the class, and with it the set of parts,
    // does not change.
    auto parts = m->tracked().parts();
    ASSERT_FALSE(parts.empty());
    m->flash();
    for (MeshInstance3D* p : parts) EXPECT_EQ(p->material_override(), Mats::flash());
    m->animate(0.05f, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_EQ(m->animator().upper_clip(), "Hit_A");
    EXPECT_EQ(m->animator().lower_clip(), "Idle_A");
    // The second hit restarts the time: at 0.10 s after the first hit the flash is still on, being
    // 0.05 s old, and 0.05 s later it has passed 0.09 s and ends.
    m->flash(); // a second hit 0.05 s later
    m->animate(0.05f, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_TRUE(m->is_flashing());
    m->animate(0.05f, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_FALSE(m->is_flashing());
    // Each part must get its own material back, not one common to all.
    for (MeshInstance3D* p : parts) EXPECT_EQ(p->material_override(), m->tracked().own_material(p));
    // Twenty ticks are a third of a second, longer than the 0.25 s of the reaction.
    for (int i = 0; i < 20; ++i) m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_EQ(m->animator().upper_clip(), "Idle_A");

    m->flash();
    // The attack clip has priority, so a hit does not interrupt a swing on screen.
    m->animate(TICK, 0.0f, Pose::SWING, 0.0f, false);
    EXPECT_EQ(m->animator().upper_clip(), "Melee_1H_Attack_Slice_Diagonal");
    // Ends the flash at once, without waiting for the next animate() call.
    m->clear_flash();
    EXPECT_FALSE(m->is_flashing());
    for (MeshInstance3D* p : parts) EXPECT_NE(p->material_override(), Mats::flash());
}

// Squash eases back; frozen holds everything but still ends the flash; ROLL flips and lifts the body.
TEST_F(CharModelTest, SquashFreezeAndRoll) {
    // A squash of 0.18 widens the body to 1.18 and flattens it to 0.82.
    CharModel* m = make(Cls::MAGE, false);
    m->squash(0.18f);
    EXPECT_NEAR(m->body()->scale().x, 1.18f, 1e-5f);
    EXPECT_NEAR(m->body()->scale().y, 0.82f, 1e-5f);
    // After twelve ticks the body is still visibly off its normal height; the thirteenth brings it
    // within 0.01.
    for (int i = 0; i < 12; ++i) m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_GT(std::abs(m->body()->scale().y - 1.0f), 0.01f);
    m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_LT(std::abs(m->body()->scale().y - 1.0f), 0.01f);

    // Squash and flash are both started before the freeze, to show that one stops and the other
    // runs on.
    m->squash(0.2f);
    m->flash();
    float wisp = m->flair().wisps()->rotation().y;
    float at = position(m->animator().lower());
    // Six frozen ticks make 0.1 s, just past the 0.09 s of a flash.
    for (int i = 0; i < 6; ++i) m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, true);
    EXPECT_TRUE(m->shows_ice());
    EXPECT_FALSE(m->is_flashing());
    EXPECT_EQ(m->animator().lower()->speed_scale(), 0.0f);
    EXPECT_FLOAT_EQ(position(m->animator().lower()), at);
    EXPECT_FLOAT_EQ(m->flair().wisps()->rotation().y, wisp);
    // The squash has not eased at all while frozen, so the full 1.2 is still there.
    EXPECT_NEAR(m->body()->scale().x, 1.2f, 1e-5f);
    m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
    EXPECT_FALSE(m->shows_ice());

    m->animate(TICK, 1.0f, Pose::ROLL, 0.5f, false);
    // Halfway through the roll the body has made half a turn, so its up axis points straight down.
    // Normalizing removes what is left of the squash.
    Vec3 up = glm::normalize(m->body()->basis().y());
    EXPECT_NEAR(up.y, -1.0f, 1e-3f);
}

// A dodge roll flips the figure about the middle of its body: it tumbles over the ground, lifted a little
// halfway, and no part of it dips into the ground.
TEST_F(CharModelTest, RollFlipsAboutMidHeightAboveTheGround) {
    for (Cls cls : {Cls::SCOUT, Cls::KNIGHT}) {
        SCOPED_TRACE(int(cls));
        CharModel* m = make(cls, false);
        // The point the roll should turn about, given in the body's own space; turning about the
        // feet would swing it away.
        const Vec3 middle(0, CharModel::HEIGHT * 0.5f, 0);
        // Samples the roll at 21 moments from start to end, 0.05 apart.
        for (int i = 0; i <= 20; ++i) {
            float anim = float(i) / 20.0f;
            m->animate(TICK, 1.0f, Pose::ROLL, anim, false);
            Vec3 centre = m->body()->global_transform().xform(middle);
            // The lift follows half a sine wave: nothing at the start and end, 0.3 at the halfway
            // point.
            EXPECT_NEAR(centre.y, middle.y + std::sin(anim * 3.14159265f) * 0.3f, 1e-4f) << anim;
            EXPECT_NEAR(centre.z, 0.0f, 1e-4f) << anim;
            AABB box = posed_bounds(*m);
            // Allows 3 cm, since feet and gear-free meshes may touch the ground slightly in the
            // running pose.
            EXPECT_GT(box.position.y, -0.03f) << "into the ground at " << anim;
            // Also guards the check above, which a box without any points in it could pass.
            EXPECT_GT(box.size.y, 0.5f) << anim;
        }
        root.remove_child(m);
    }
}

// Carrying raises both arms in a V and hides the gear.
TEST_F(CharModelTest, CarryRaisesTheArms) {
    CharModel* m = make(Cls::KNIGHT, false);
    m->animate(TICK, 0.6f, Pose::CARRY, 0.0f, false);
    // The skeleton has to be brought up to date first, so that the bones read below include the
    // arm modifier's work.
    m->skeleton()->update();
    Skeleton3D* sk = m->skeleton();
    for (const char* side : {"l", "r"}) {
        Vec3 a = sk->bone_global_pose(sk->find_bone(std::string("upperarm.") + side)).origin;
        Vec3 b = sk->bone_global_pose(sk->find_bone(std::string("lowerarm.") + side)).origin;
        Vec3 dir = glm::normalize(b - a);
        // UP_DIR is given for the left arm; the right arm is its mirror image, so x changes sign.
        Vec3 want = glm::normalize(Vec3(CarryArms::UP_DIR.x * (side[0] == 'l' ? 1.0f : -1.0f),
                                        CarryArms::UP_DIR.y, CarryArms::UP_DIR.z));
        // A dot product of 0.999 allows the upper arm to be off by about 2.5 degrees.
        EXPECT_GT(glm::dot(dir, want), 0.999f) << side;
    }
    for (BoneAttachment3D* a : m->gear().attachments()) EXPECT_FALSE(a->is_visible());
    // One call in another pose is enough to lower the arms and show the gear again.
    m->animate(TICK, 0.6f, Pose::IDLE, 0.0f, false);
    EXPECT_FALSE(m->carry_arms()->lifting);
    for (BoneAttachment3D* a : m->gear().attachments()) EXPECT_TRUE(a->is_visible());
}

// Far from the camera's focus the players work on one call in 6 at six times the speed, and the clip
// advances as far as without thinning.
TEST_F(CharModelTest, DistanceThinningKeepsClipProgress) {
    CharModel* near = make(Cls::KNIGHT, false);
    CharModel* far = make(Cls::KNIGHT, false);
    // Thirty metres from the focus is far enough for thinning, while the other figure stands right
    // at it.
    far->set_position(Vec3(30, 0, 0));
    near->set_lod_focus(Vec3(0.0f));
    far->set_lod_focus(Vec3(0.0f));
    int active = 0;
    // 36 is a multiple of 6, so the far figure gets six working calls, each worth six ticks, and
    // has covered the same 36 ticks as the near one.
    for (int i = 0; i < 36; ++i) {
        near->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
        far->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
        active += far->animator().lower()->is_active();
    }
    EXPECT_EQ(active, 6);
    EXPECT_FLOAT_EQ(far->animator().lower()->speed_scale(), 6.0f);
    EXPECT_NEAR(position(far->animator().lower()), position(near->animator().lower()), 1e-4f);
}

// Chicken on, off, on: one chicken, shown again; a class change while a chicken keeps the figure hidden.
TEST_F(CharModelTest, Chicken) {
    CharModel* m = make(Cls::ROGUE, false);
    m->set_chicken(true);
    // The pointer is kept across the off and on below, because switching off hides the chicken
    // without freeing it.
    Node3D* chick = m->chicken();
    ASSERT_TRUE(chick);
    EXPECT_FALSE(m->figure()->is_visible());
    EXPECT_NEAR(chick->scale().x, 1.1f, 1e-5f);
    m->set_chicken(false);
    EXPECT_FALSE(chick->is_visible());
    EXPECT_TRUE(m->figure()->is_visible());
    m->set_chicken(true);
    EXPECT_EQ(m->chicken(), chick);
    EXPECT_TRUE(chick->is_visible());
    // This brings a new figure with new sockets, which must start hidden as well, or a knight
    // would stand inside the chicken.
    m->set_class(Cls::KNIGHT, false);
    EXPECT_FALSE(m->figure()->is_visible());
    for (BoneAttachment3D* s : m->flair().sockets()) EXPECT_FALSE(s->is_visible());
    // An idle pose normally shows the gear; while the chicken is on, animate() must leave it
    // hidden.
    m->animate(TICK, 0.5f, Pose::IDLE, 0.0f, false);
    for (BoneAttachment3D* a : m->gear().attachments()) EXPECT_FALSE(a->is_visible());
}

// One prop is carried at a time, at a fixed height: choosing another frees the first, and a kind
// without a prop leaves the hands empty.
TEST_F(CharModelTest, CarriedProps) {
    CharModel* m = make(Cls::SQUIRE, false);
    m->set_carry_prop(Defs::Carry::LOG);
    Weak<Node3D> log = m->carried();
    ASSERT_TRUE(log);
    EXPECT_NEAR(log->position().y, 1.87f, 1e-5f);
    m->set_carry_prop(Defs::Carry::SHARD);
    // The log is gone from memory, not just hidden under the shard.
    EXPECT_FALSE(log);
    ASSERT_TRUE(m->carried());
    // A swap of figure keeps the prop at its height; the prop is not a tracked part.
    m->set_class(Cls::MAGE, false);
    EXPECT_NEAR(m->carried()->position().y, 1.87f, 1e-5f);
    for (MeshInstance3D* p : m->tracked().parts()) EXPECT_FALSE(p->parent() == m->carried());
    // An egg has no prop here, so the shard is removed and nothing takes its place.
    m->set_carry_prop(Defs::Carry::EGG);
    EXPECT_EQ(m->carried(), nullptr);
}

// The fade goes to all tracked parts, but only when its value changes.
TEST_F(CharModelTest, GhostFade) {
    CharModel* m = make(Cls::PRIEST, true);
    m->set_ghost(0.6f);
    for (MeshInstance3D* p : m->tracked().parts()) EXPECT_FLOAT_EQ(p->transparency(), 0.6f);
    // A marker set by hand: if the same fade were applied again, this part would go back to 0.6.
    m->tracked().parts()[0]->set_transparency(0.1f);
    m->set_ghost(0.6f); // no change: nothing is set again
    EXPECT_FLOAT_EQ(m->tracked().parts()[0]->transparency(), 0.1f);
    // A new value reaches the altered part too, so no trace of the marker remains.
    m->set_ghost(0.0f);
    for (MeshInstance3D* p : m->tracked().parts()) EXPECT_FLOAT_EQ(p->transparency(), 0.0f);
}

// A death body copies a figure that was frozen and thinned: the copy plays "Death_A" whole at normal
// speed, without the upper player and the arm modifier.
TEST_F(CharModelTest, DeathCopyPlaysTheDeathClip) {
    CharModel* m = make(Cls::KNIGHT, false);
    // Forty metres from the focus, so the players are thinned, with raised speed and calls on
    // which they do not work.
    m->set_position(Vec3(40, 0, 0));
    m->set_lod_focus(Vec3(0.0f));
    for (int i = 0; i < 4; ++i) m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, false);
    // The last call is frozen and sets the clip speed to zero, the state a copy must not inherit.
    m->animate(TICK, 0.0f, Pose::IDLE, 0.0f, true);
    m->flash();
    m->clear_flash();
    std::unique_ptr<Node> copy = duplicate_subtree(*m);
    CharModel::start_death(*copy);
    // Both would work against the death clip: the upper player by posing the same bones, the
    // modifier by moving the arms.
    EXPECT_EQ(copy->find_child("Upper"), nullptr);
    EXPECT_EQ(copy->find_child("CarryArms"), nullptr);
    auto* player = dynamic_cast<AnimationPlayer*>(copy->find_child("AnimationPlayer"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->current_animation(), "Death_A");
    // The source may have been copied on a call its players skipped, so start_death() has to
    // switch the player on.
    EXPECT_TRUE(player->is_active());
    EXPECT_EQ(player->speed_scale(), 1.0f);
    Skeleton3D* sk = copy->find_child_of_type<Skeleton3D>();
    ASSERT_TRUE(sk);
    float hips = sk->bone_global_pose(sk->find_bone("hips")).origin.y;
    // Played by hand for 1.2 s, after which the hips must have dropped by more than 0.4: the clip
    // really moves the copy's own skeleton.
    player->advance(1.2);
    EXPECT_LT(sk->bone_global_pose(sk->find_bone("hips")).origin.y, hips - 0.4f);
}

// The scout's bow in a scene tree, as in a match: at rest it keeps one attitude to the body while the
// running hand swings it, and drawn or loosed it stands upright in the bow hand.
TEST(FigureAim, TheBowRestsSteadyAndStandsUprightWhenAimed) {
    SceneTree tree;
    auto* m = tree.root()->add_child(std::make_unique<CharModel>());
    m->build(0, 7, 0);
    m->set_class(Cls::SCOUT, false);
    // Animates first and steps the tree after, so the step sees the new pose. IDLE is called at
    // full speed, which makes it the running clip; the other poses stand still.
    auto tick = [&](Pose pose, float anim, float amount) {
        m->animate(TICK, pose == Pose::IDLE ? 1.0f : 0.0f, pose, anim, false, amount, 0.5f);
        tree.step_tick();
    };
    Node3D* holder = m->gear().aimed_holder();
    ASSERT_NE(holder, nullptr);
    // The holder's rotation as seen from the body, so turning the whole figure cancels out and
    // only the bow's own movement remains.
    auto attitude = [&] {
        return (m->body()->global_transform().basis.inverse() * holder->global_transform().basis).get_quat();
    };
    // Measured in the skeleton's space for the same reason: turning the figure does not move it.
    auto hand = [&] {
        return m->skeleton()->bone_global_pose(m->skeleton()->find_bone("handslot.l")).origin;
    };

    // One tick before the reference is taken, so rest is the attitude of a running figure and not
    // of a fresh one.
    tick(Pose::IDLE, 0.0f, 0.0f);
    const Quat rest = attitude();
    const Vec3 hand_from = hand();
    float hand_moved = 0.0f, worst = 0.0f;
    for (int i = 0; i < 40; ++i) {
        m->set_rotation(Vec3(0, 0.05f * float(i), 0)); // turning while it runs
        tick(Pose::IDLE, 0.0f, 0.0f);
        hand_moved = std::max(hand_moved, glm::distance(hand(), hand_from));
        // The angle in degrees between the first attitude and the present one; the largest over
        // the run is kept.
        worst = std::max(worst, glm::degrees(glm::angle(glm::inverse(rest) * attitude())));
    }
    // Without this the next check would prove little, as a hand that never moved could not disturb
    // the bow.
    EXPECT_GT(hand_moved, 0.05f) << "the run swings the bow hand";
    EXPECT_LT(worst, 0.5f) << "the resting bow follows the body, not last tick's hand";

    // The limbs' tips are the bow's two farthest points; aimed, the line through them stands upright.
    auto limb_tilt = [&] {
        auto* mesh = holder->find_child_of_type<MeshInstance3D>();
        std::vector<Vec3> pts;
        for (int s = 0; s < mesh->mesh()->surface_count(); ++s)
            for (Vec3 p : mesh->mesh()->surface(s).positions)
                pts.push_back(mesh->global_transform().xform(p));
        Vec3 a(0.0f), b(0.0f);
        // Negative, so the first pair of points is accepted whatever its distance.
        float far = -1.0f;
        for (size_t i = 0; i < pts.size(); ++i)
            for (size_t j = i + 1; j < pts.size(); ++j)
                if (float d = glm::distance(pts[i], pts[j]); d > far) {
                    far = d;
                    a = pts[i];
                    b = pts[j];
                }
        // Zero degrees is upright and 90 is level. Which tip was found first is chance, so the
        // sign of y is dropped.
        return glm::degrees(std::acos(std::abs(glm::normalize(b - a).y)));
    };
    struct Row {
        Pose pose;
        float amount;
    };
    for (Row r : {Row{Pose::WINDUP, 0.6f}, Row{Pose::WINDUP, 1.0f}, Row{Pose::SHOOT, 0.0f}}) {
        SCOPED_TRACE(int(r.pose));
        m->set_rotation(Vec3(0, 1.2f, 0));
        // Twelve ticks are enough for the aim to reach its full value of 1 from the resting pose.
        for (int i = 0; i < 12; ++i) tick(r.pose, float(i) / 24.0f, r.amount);
        EXPECT_FLOAT_EQ(m->gear().aim(), 1.0f);
        EXPECT_LT(limb_tilt(), 30.0f);
    }
}
