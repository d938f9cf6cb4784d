/*
 * Follows a dead fighter's body from the blow until it has removed itself. A lethal take_damage
 * puts a Corpse among the level's actors; the tests look it up there, check its velocity and its
 * copied figure, then tick the tree until no body is left. The figure depends on the display
 * setting, so that is set before the death, while the fall and the bounces go the same without it.
 */
#include "art/char_model.h"
#include "game/match_world.h"
#include "platform/scene/node_3d.h"
#include "units/corpse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A body marked for deletion can still be among the children, so it is left out here. The pointers
// belong to the scene and should not be used after a tick that may delete the body.
std::vector<Corpse*> corpses(const Match* m) {
    std::vector<Corpse*> out;
    for (plat::Node* n : m->level->actors->children())
        if (auto* c = dynamic_cast<Corpse*>(n); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
}

// Ticks until the body has freed itself (or the budget runs out); the most ground contacts seen.
int play_out(MatchWorld& w, int ticks = 600) {
    int bounces = 0;
    for (int i = 0; i < ticks && !corpses(w.match).empty(); ++i) {
        // Read before the tick, because the body may be gone after it; for the same reason the
        // list is fetched anew each time. Just the first body is watched, which is enough for
        // tests with a single death.
        bounces = std::max(bounces, corpses(w.match).front()->bounces());
        w.tree.step_tick();
    }
    return bounces;
}

} // namespace

TEST(Corpse, FlungAwayFromTheKillerBouncesOnceRestsAndShrinksAway) {
    MatchWorld w(MatchWorld::config("meadow", 2));
    w.services.no_display = false; // the body copies the figure only where a window shows it
    Match* m = w.match;
    w.play();
    Unit* killer = m->units[0];
    Unit* victim = m->units[2];
    // The victim stands on the killer's +x side, so being flung away has to show as a positive x
    // velocity.
    plat::Vec3 at = killer->global_position() + plat::Vec3(2.0f, 0.0f, 0.0f);
    victim->set_global_position(at);
    victim->invuln = 0.0f;
    w.services.host = true;
    // Emptied right before the blow, so that the corpse events counted below come from this death.
    w.services.captured.clear();
    victim->take_damage(1000.0f, killer);
    ASSERT_FALSE(victim->alive);

    std::vector<Corpse*> bodies = corpses(m);
    ASSERT_EQ(bodies.size(), 1u);
    Corpse* body = bodies.front();
    EXPECT_GT(body->velocity().x, 0.0f) << "flung away from the killer";
    EXPECT_GE(body->velocity().y, 7.0f);
    ASSERT_EQ(body->children().size(), 1u);
    auto* copy = dynamic_cast<plat::Node3D*>(body->children().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_visible()) << "the figure is hidden, its copy shown";
    EXPECT_FALSE(victim->model->is_visible());
    // Neither of these parts is found in the copied figure.
    EXPECT_EQ(copy->find_child("Upper"), nullptr);
    EXPECT_EQ(copy->find_child("Hat"), nullptr);

    int events = 0;
    for (const plat::Array& e : w.services.captured)
        if (e[0].as_string() == "corpse") {
            ++events;
            // 2 is the victim's index in the match's units.
            EXPECT_EQ(e[1].as_int(), 2);
        }
    EXPECT_EQ(events, 1);

    w.services.local_sounds.clear();
    EXPECT_EQ(play_out(w), 2) << "one bounce, then rest on the second contact";
    EXPECT_TRUE(corpses(m).empty()) << "the body frees itself";
    // Two ground contacts but one sound: the second contact, where the body comes to rest, is
    // silent.
    EXPECT_EQ(w.services.local_sounds, std::vector<std::string>{"hit"}) << "the bounce stays on this machine";
    EXPECT_FALSE(w.services.local_fx);
}

TEST(Corpse, WithoutAFlingFallsBackwardsAndAChickenLeavesAChicken) {
    MatchWorld w(MatchWorld::config("meadow", 2));
    w.services.no_display = false;
    Match* m = w.match;
    w.play();
    Unit* u = m->units[2];
    u->invuln = 0.0f;
    // With no knockback and no killer there is no direction to be flung in, so the facing decides:
    // it looks along +z and the body has to go towards -z.
    u->knockback = plat::Vec3(0.0f);
    u->facing = plat::Vec3(0.0f, 0.0f, 1.0f);
    // Has to come before the blow, since the body takes the shape the fighter has when it dies.
    u->polymorph(5.0f);
    u->take_damage(1000.0f, nullptr);
    std::vector<Corpse*> bodies = corpses(m);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_LT(bodies.front()->velocity().z, -3.9f) << "falls backwards relative to its facing";
    EXPECT_NEAR(bodies.front()->velocity().x, 0.0f, 1e-4f);
    auto* chicken = dynamic_cast<plat::Node3D*>(bodies.front()->find_child("Chicken"));
    ASSERT_NE(chicken, nullptr);
    EXPECT_TRUE(chicken->is_visible());
    play_out(w);
    EXPECT_TRUE(corpses(m).empty());
}

// The figure follows a class change and a turn in the next frame; a fighter that falls before one leaves
// a body in the class and the turn it died in. Without a window the body holds no figure, yet falls, bounces and goes the same.
TEST(Corpse, TheBodyWearsTheClassTheFighterFellInAndNeedsAWindowForItsFigure) {
    struct Case {
        bool display;
        bool frame_before_death;
    };
    // The second case is the hard one: class and turn are changed, but no frame has brought the
    // figure up to date before the death, so dying itself has to do that. The third drops the
    // window and expects the same two contacts.
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "display " << c.display << ", frame " << c.frame_before_death);
        MatchWorld w(MatchWorld::config("meadow", 2));
        w.services.no_display = !c.display;
        Match* m = w.match;
        w.play();
        Unit* u = m->units[2];
        u->set_class(Defs::Cls::KNIGHT, false);
        EXPECT_EQ(u->cls, Defs::Cls::KNIGHT);
        if (c.frame_before_death) {
            w.tree.step_frame(1.0 / 60.0);
            EXPECT_EQ(u->model->cls(), Defs::Cls::KNIGHT);
            EXPECT_EQ(u->model->figure_name(), "Knight");
        }
        // A hop turns the fighter east; it falls before it could be seen to turn without a frame.
        u->start_transit(u->global_position() + plat::Vec3(3.0f, 0.0f, 0.0f), 1.0f, 1.0f, false, false);
        if (c.frame_before_death) w.tree.step_frame(1.0 / 60.0);
        // Cleared so that the damage is sure to kill, whatever protection the fighter had.
        u->invuln = 0.0f;
        u->take_damage(1000.0f, nullptr);
        ASSERT_FALSE(u->alive);
        std::vector<Corpse*> bodies = corpses(m);
        ASSERT_EQ(bodies.size(), 1u);
        if (c.display) {
            ASSERT_EQ(bodies.front()->children().size(), 1u);
            auto* copy = dynamic_cast<const plat::Node3D*>(bodies.front()->children().front());
            ASSERT_NE(copy, nullptr);
            // The hop went along +x, so the expected turn is atan2(1, 0), a quarter turn from +z.
            EXPECT_EQ(copy->rotation().y, std::atan2(1.0f, 0.0f)) << "the body faces where the fighter did";
            EXPECT_EQ(u->model->figure_name(), "Knight");
            const plat::Node* figure = u->model->figure();
            ASSERT_NE(figure, nullptr);
            EXPECT_NE(bodies.front()->find_child(figure->name()), nullptr) << "the copy holds the knight";
        } else {
            // Without a window the body has no child at all, not a hidden one.
            EXPECT_TRUE(bodies.front()->children().empty());
        }
        EXPECT_EQ(play_out(w), 2);
        EXPECT_TRUE(corpses(m).empty());
    }
}
