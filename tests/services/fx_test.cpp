/*
 * Checks the visual effects by reading the state of their pooled nodes, without drawing anything.
 * Emitters, rings and splats are built with the Fx object and reused in rotation, so a test knows
 * from the number of calls which slot an effect landed in, and one call more than the pool holds
 * takes over the oldest. Time passes only through on_frame(), called by frames() or by a scene
 * tree. With a Net in the host role and in a match, the operations are also recorded for the
 * peers.
 */
#include "services/fx.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "services/net.h"
#include "services/settings.h"
#include "temp_dir.h"

using plat::Array;
using plat::Color;
using plat::Value;
using plat::Vec3;

namespace {

// Also the colour text() uses when none is given, which the test of the recorded events relies on.
const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

int active_splats(const Fx& fx) {
    int n = 0;
    for (int i = 0; i < Fx::SPLAT_POOL; ++i) n += fx.splat_node(i).is_visible() ? 1 : 0;
    return n;
}

// Calls on_frame() directly, without a scene tree. The margin keeps rounding in the sum from
// adding a step, so 0.12 s is exactly twelve steps of 0.01.
void frames(Fx& fx, double seconds, double step = 0.01) {
    for (double t = 0.0; t < seconds - 1e-9; t += step) fx.on_frame(step);
}

} // namespace

TEST(Fx, PoolsAreBuiltOnceUnderTheRoot) {
    Fx fx;
    ASSERT_NE(fx.root(), nullptr);
    EXPECT_EQ(fx.root()->name(), "FxRoot");
    // Nothing is added to the tree later on: the full number of nodes is there before the first
    // effect.
    EXPECT_EQ(fx.root()->child_count(), Fx::KIND_COUNT * Fx::POOL + Fx::RING_POOL + Fx::SPLAT_POOL);
    struct Case {
        Fx::Kind kind;
        int amount;
        float life;
        float gravity;
        bool additive;
    };
    for (Case c :
         {Case{Fx::Kind::BURST, 10, 0.5f, 9.0f, false}, Case{Fx::Kind::PUFF, 8, 0.7f, -0.5f, false},
          Case{Fx::Kind::FIRE, 10, 0.55f, -3.0f, true}, Case{Fx::Kind::CONFETTI, 40, 1.6f, 6.0f, false},
          Case{Fx::Kind::SMOKE, 14, 1.2f, -1.0f, false}, Case{Fx::Kind::SPLASH, 9, 0.45f, 14.0f, false}}) {
        for (int i = 0; i < Fx::POOL; ++i) {
            const plat::CpuParticles3D& e = fx.emitter(c.kind, i);
            EXPECT_EQ(e.amount(), c.amount);
            EXPECT_FLOAT_EQ(e.lifetime(), c.life);
            // The table gives gravity as a downward pull, so the sign turns: a splash with 14
            // falls, while fire with -3 rises.
            EXPECT_FLOAT_EQ(e.gravity().y, -c.gravity);
            EXPECT_TRUE(e.one_shot());
            EXPECT_FLOAT_EQ(e.explosiveness(), 0.92f);
            EXPECT_FALSE(e.cast_shadow());
            EXPECT_FALSE(e.is_emitting()) << "nothing shows at rest";
            ASSERT_NE(e.material_override(), nullptr);
            EXPECT_EQ(e.material_override()->transparency == plat::Material::Transparency::ADDITIVE,
                      c.additive);
        }
    }
    for (int i = 0; i < Fx::RING_POOL; ++i) EXPECT_FALSE(fx.ring_node(i).is_visible());
    EXPECT_EQ(active_splats(fx), 0);
    EXPECT_NE(fx.process_mode(), plat::Node::ProcessMode::ALWAYS) << "effects stand still while paused";
}

TEST(Fx, EmittersRotateAndTheSeventhRestartsTheFirst) {
    Fx fx;
    // With six emitters per kind, call 6 wraps round to emitter 0 and moves it to x = 6, and
    // emitter 1 still shows call 1.
    for (int i = 0; i < 7; ++i) fx.fire(Vec3(float(i), 0.0f, 0.0f));
    EXPECT_EQ(fx.emitter(Fx::Kind::FIRE, 0).position(), Vec3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(fx.emitter(Fx::Kind::FIRE, 1).position(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(fx.emitter(Fx::Kind::FIRE, 0).is_emitting());
    EXPECT_NEAR(fx.emitter(Fx::Kind::FIRE, 0).spread(), plat::deg_to_rad(25.0f), 1e-5f);
}

TEST(Fx, BurstKeepsThePoolsOwnCountAndAimsAlongItsDirection) {
    Fx fx;
    fx.burst(Vec3(1.0f), WHITE, 30, 9.0f, Vec3(1.0f, 0.0f, 0.0f));
    const plat::CpuParticles3D& e = fx.emitter(Fx::Kind::BURST, 0);
    // The count of 30 that was asked for does not resize the emitter, and the speed of 9 ends up
    // as a top velocity of 8.
    EXPECT_EQ(e.amount(), 10);
    EXPECT_FLOAT_EQ(e.initial_velocity_max(), 8.0f);
    EXPECT_NEAR(e.spread(), plat::deg_to_rad(35.0f), 1e-5f);
    EXPECT_NEAR(e.direction().x, 1.0f, 1e-5f);
    fx.burst(Vec3(1.0f), WHITE);
    EXPECT_NEAR(fx.emitter(Fx::Kind::BURST, 1).spread(), plat::PI, 1e-5f) << "no direction: all around";
    fx.splash(Vec3(0.0f));
    EXPECT_NEAR(fx.emitter(Fx::Kind::SPLASH, 0).spread(), plat::deg_to_rad(28.0f), 1e-5f);
}

TEST(Fx, HitShowsBloodWithGoreAndTeamSparksWithout) {
    TempDir dir;
    Settings settings(Settings::Host{}, dir.file("settings.cfg"));
    const Color team{0.2f, 0.5f, 0.9f, 1.0f};
    for (bool gore : {true, false}) {
        settings.gore = gore;
        Fx fx;
        // A fixed seed makes the number of splats the same on each run, so the bounds below cannot
        // fail by chance.
        fx.rng().set_seed(7);
        for (int i = 0; i < 40; ++i) fx.hit(Vec3(3.0f, 1.0f, -2.0f), team);
        EXPECT_EQ(fx.emitter(Fx::Kind::BLOOD, 0).is_emitting(), gore);
        EXPECT_EQ(fx.emitter(Fx::Kind::MAGIC, 0).is_emitting(), !gore);
        if (!gore) {
            EXPECT_EQ(fx.emitter(Fx::Kind::MAGIC, 0).color(), team);
        }
        EXPECT_NEAR(fx.emitter(Fx::Kind::BURST, 0).spread(), plat::PI, 1e-5f);
        int splats = active_splats(fx);
        // A third of 40 hits is about 13, with wide bounds on both sides. The upper one also stays
        // below the 48 slots, so no splat has been replaced and slot i holds splat i.
        EXPECT_GT(splats, 4) << "about a third of the hits leave a splat";
        EXPECT_LT(splats, 28);
        for (int i = 0; i < splats; ++i) {
            // With no direction the splat lies right under the hit, on the ground.
            Vec3 p = fx.splat_node(i).position();
            EXPECT_FLOAT_EQ(p.x, 3.0f);
            EXPECT_FLOAT_EQ(p.z, -2.0f);
            // The height of the hit, 1.0, is not used. Each splat lies 0.0004 above the one
            // before, so that overlapping ones do not share a plane; splat 10 is at 0.049.
            EXPECT_NEAR(p.y, 0.045f + i * 0.0004f, 1e-5f);
            auto mat =
                std::dynamic_pointer_cast<const plat::StandardMaterial>(fx.splat_node(i).material_override());
            ASSERT_NE(mat, nullptr);
            bool red = mat->albedo.r > 2.0f * mat->albedo.g;
            EXPECT_EQ(red, gore) << "gore off: brown splats, no red anywhere";
        }
    }
}

TEST(Fx, SplatsGrowLieStillAndFade) {
    Fx fx;
    fx.splat(Vec3(0.0f), 1.0f);
    // A new splat starts at a fifth of its final size, so dividing by 0.2 gives the size it will
    // grow to. That varies between 0.85 and 1.2 times the size asked for.
    float size = fx.splat_node(0).scale().x / 0.2f;
    EXPECT_GE(size, 0.85f);
    EXPECT_LE(size, 1.2f);
    frames(fx, 0.12);
    EXPECT_NEAR(fx.splat_node(0).scale().x, size, 1e-3f);
    frames(fx, 10.0, 0.1);
    EXPECT_NEAR(fx.splat_node(0).scale().x, size, 1e-3f);
    // 0.12 s and 10 s have passed, so this brings the age to 21.9 s, just before the end.
    frames(fx, 21.9 - 10.12, 0.01);
    EXPECT_TRUE(fx.splat_node(0).is_visible());
    EXPECT_LT(fx.splat_node(0).scale().x, 0.05f * size) << "nearly gone";
    frames(fx, 0.11);
    EXPECT_FALSE(fx.splat_node(0).is_visible()) << "hidden at 22 s";

    // 48 more: the 49th splat of all takes over the first slot.
    for (int i = 0; i < Fx::SPLAT_POOL; ++i) fx.splat(Vec3(float(i), 0.0f, 0.0f));
    // The first splat used slot 0, so the loop fills slots 1 to 47 and its last one, at x = 47,
    // comes back to slot 0 with its age reset.
    EXPECT_FLOAT_EQ(fx.splat_node(0).position().x, float(Fx::SPLAT_POOL - 1));
    EXPECT_FLOAT_EQ(fx.splat_age(0), 0.0f);
}

TEST(Fx, RingsGrowToTheirRadiusFadeAndStartAfreshWhenReused) {
    Fx fx;
    fx.ring(Vec3(0.0f), 4.0f, Color{1.0f, 0.5f, 0.0f, 1.0f}, 0.5f);
    plat::MeshInstance3D& ring = fx.ring_node(0);
    EXPECT_TRUE(ring.is_visible());
    EXPECT_FLOAT_EQ(ring.position().y, 0.12f);
    // The outer edge is half the scale: 1.6 stands for 0.8, a fifth of the radius of 4.
    EXPECT_NEAR(ring.scale().x, 1.6f, 1e-4f) << "outer edge at a fifth of the radius";
    frames(fx, 0.25);
    auto mat = std::dynamic_pointer_cast<const plat::StandardMaterial>(ring.material_override());
    EXPECT_NEAR(mat->albedo.a, 0.5f, 0.03f);
    // The full scale is 8, so 6.4 remain to grow. At half time the ease-out has covered 1 - 0.5^3
    // = 0.875 of that, giving 7.2, while the opacity falls evenly and stands at one half.
    EXPECT_NEAR(ring.scale().x, 1.6f + 6.4f * 0.875f, 0.15f) << "cubic ease-out";
    frames(fx, 0.24);
    EXPECT_NEAR(ring.scale().x * 0.5f, 4.0f, 0.01f) << "outer edge reaches the radius";
    frames(fx, 0.02);
    EXPECT_FALSE(ring.is_visible());

    // Slot 0 was used above, so this ring takes slot 1. The loop then fills the slots after it and
    // slot 0, which leaves slot 1 next in turn.
    fx.ring(Vec3(0.0f), 2.0f, WHITE, 1.0f);
    frames(fx, 0.5);
    for (int i = 0; i < Fx::RING_POOL - 1; ++i) fx.ring(Vec3(0.0f), 1.0f, WHITE);
    fx.ring(Vec3(5.0f), 3.0f, WHITE, 1.0f); // takes over the ring still halfway
    // Begins again at a fifth of its own radius, 2 * 3 * 0.2 = 1.2, whatever size the old ring had
    // reached.
    EXPECT_NEAR(fx.ring_node(1).scale().x, 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(fx.ring_node(1).position().x, 5.0f);
    // The old ring was 0.5 s into its 1 s, so its end would fall within these 0.6 s. The new one
    // still has 0.4 s left.
    frames(fx, 0.6);
    EXPECT_TRUE(fx.ring_node(1).is_visible()) << "the old animation does not end the new one";
}

TEST(Fx, FloatingTextsRiseExpireAndDropTheOldest) {
    Fx fx;
    for (int i = 0; i < 45; ++i) fx.text(Vec3(0.0f), std::to_string(i));
    ASSERT_EQ(fx.texts.size(), Fx::MAX_TEXTS);
    // 45 texts with room for 40: the five oldest, "0" to "4", are gone.
    EXPECT_EQ(fx.texts.front().text, "5");
    EXPECT_EQ(fx.texts.back().text, "44");
    frames(fx, 0.5);
    EXPECT_NEAR(fx.texts.front().pos.y, 0.7f, 1e-3f);
    fx.text(Vec3(0.0f), "late", Color{1.0f, 0.55f, 0.5f, 1.0f}, 1.2f);
    // The first texts are now 0.91 s old and have expired, while the late one is only 0.41 s old.
    frames(fx, 0.41);
    ASSERT_EQ(fx.texts.size(), 1u);
    EXPECT_EQ(fx.texts[0].text, "late");
    EXPECT_FLOAT_EQ(fx.texts[0].size, 1.2f);
    fx.text(Vec3(0.0f), std::string(500, 'x'));
    // Text that is too long is cut to the limit, not refused.
    EXPECT_EQ(fx.texts.back().text.size(), Fx::MAX_TEXT_BYTES);
}

TEST(Fx, ClearHidesAndDropsEverything) {
    Fx fx;
    fx.explosion(Vec3(0.0f), 3.0f);
    fx.splat(Vec3(0.0f));
    fx.text(Vec3(0.0f), "x");
    fx.clear();
    EXPECT_TRUE(fx.texts.empty());
    EXPECT_EQ(active_splats(fx), 0);
    EXPECT_FALSE(fx.ring_node(0).is_visible());
    EXPECT_FALSE(fx.emitter(Fx::Kind::SMOKE, 0).is_emitting());
    // Hiding the ring is not enough: if its animation were still running, the next frame would
    // bring it back.
    frames(fx, 0.1);
    EXPECT_FALSE(fx.ring_node(0).is_visible()) << "a cleared ring stays hidden";
}

TEST(Fx, HostCapturesEveryOperationWithItsArgumentsInOrder) {
    Net net;
    net.set_role(Net::Role::HOST);
    net.set_in_match(true);
    Fx fx;
    const Vec3 p(1.0f, 2.0f, 3.0f);
    const Vec3 d(0.0f, 0.0f, 1.0f);
    const Color c{0.1f, 0.2f, 0.3f, 1.0f};
    fx.burst(p, c);
    fx.puff(p);
    fx.splash(p);
    fx.fire(p);
    fx.frost(p);
    fx.heal(p);
    fx.magic(p, c);
    fx.confetti(p);
    // hit() sets off several pools at once but is recorded as one operation, so the peer does not
    // get its parts a second time.
    fx.hit(p, c, d);
    fx.explosion(p, 2.5f);
    fx.ring(p, 2.0f, c);
    fx.text(p, "+1 Wood");
    fx.splat(p);
    // Leaves no event behind: the expected list ends with the splat.
    fx.clear();
    {
        Net::LocalFx quiet(&net);
        fx.puff(p);
    }
    // Arguments that were left out are recorded with their default values, such as the 8, 4.0 and
    // zero direction of the burst, so an event is complete by itself.
    EXPECT_EQ(net.take_events(),
              (Array{Array{"fx", "burst", p, c, 8, 4.0f, Vec3(0.0f)},
                     Array{"fx", "puff", p, Color{0.85f, 0.8f, 0.7f, 0.7f}}, Array{"fx", "splash", p},
                     Array{"fx", "fire", p}, Array{"fx", "frost", p},
                     Array{"fx", "heal", p, Color{0.6f, 1.0f, 0.55f, 1.0f}}, Array{"fx", "magic", p, c},
                     Array{"fx", "confetti", p}, Array{"fx", "hit", p, c, d},
                     Array{"fx", "explosion", p, 2.5f}, Array{"fx", "ring", p, 2.0f, c, 0.45f},
                     Array{"fx", "text", p, "+1 Wood", WHITE, 1.0f}, Array{"fx", "splat", p, 1.0f}}));
}

// Splat turns and sizes come from the process-wide generator's seed, so a seeded run shows the same ones.
TEST(Fx, SplatsRepeatWithTheProcessSeed) {
    auto splats = [](uint64_t seed) {
        // Set before the Fx is built, since its own generator takes its start from this one. Each
        // call uses a new Fx, so splat i is in slot i.
        plat::Rng::global().set_seed(seed);
        Fx fx;
        std::vector<std::pair<float, float>> out;
        for (int i = 0; i < 4; ++i) {
            fx.splat(Vec3(float(i), 0.0f, 0.0f));
            out.emplace_back(fx.splat_node(i).rotation().y, fx.splat_node(i).scale().x);
        }
        return out;
    };
    EXPECT_EQ(splats(7), splats(7));
    EXPECT_NE(splats(7), splats(8));
}

TEST(Fx, NothingIsCapturedOffTheHost) {
    // Both roles are tried inside a match, so it is the role alone that keeps the list empty.
    for (Net::Role role : {Net::Role::NONE, Net::Role::CLIENT}) {
        Net net;
        net.set_role(role, role == Net::Role::CLIENT ? 4 : 1);
        net.set_in_match(true);
        Fx fx;
        fx.hit(Vec3(0.0f), WHITE);
        fx.text(Vec3(0.0f), "x");
        EXPECT_TRUE(net.events().empty());
    }
}

TEST(Fx, StandsStillWhilePaused) {
    plat::SceneTree tree;
    // The tree owns the effects, and the pointer is only for looking at them.
    Fx* fx = tree.root()->add_child(std::make_unique<Fx>());
    fx->text(Vec3(0.0f), "x");
    tree.set_paused(true);
    // Frames skipped during the pause are not made up for: after the next step the age is 0.5, not
    // 1.0.
    tree.step_frame(0.5);
    EXPECT_FLOAT_EQ(fx->texts[0].age, 0.0f);
    tree.set_paused(false);
    tree.step_frame(0.5);
    EXPECT_FLOAT_EQ(fx->texts[0].age, 0.5f);
}
