/*
 * Runs each rule of a table twice, once with the match's presenter and once after taking it away,
 * and compares the sounds, effects, camera shake and buzzes that come out. What still comes
 * without it must be what a fighter or structure plays by itself. rows() holds the rules, run()
 * plays one in a fresh world and returns a Heard, and the test compares that with the row. Two
 * further tests pin order: the beeps of the countdown, and the place of a knockout's effects among
 * the captured events.
 */
#include "game/camera_rig.h"
#include "objective/objective_world.h"
#include "world/outpost.h"
#include "world/pickup.h"
#include "world/stockpile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using plat::Vec3;

namespace {

// A fighter of the team other than the player's.
Unit* enemy_of(const Match& m) {
    // Gives the first match in list order, or null when every fighter is on the player's team.
    for (Unit* u : m.units)
        if (u->team != m.player_team) return u;
    return nullptr;
}

// A teammate of the player that is not the player.
Unit* mate_of(const Match& m) {
    for (Unit* u : m.units)
        if (u->team == m.player_team && u != m.player) return u;
    return nullptr;
}

// One rule and all it should bring out. The lists are compared whole, so order and repeats count,
// and a field left out means nothing is expected there.
struct Row {
    const char* rule;
    // Runs in a world already at play, with the recorded sounds and effects cleared.
    std::function<void(EggWorld&)> act;
    std::vector<std::string> sounds;
    std::vector<std::string> fx;
    float shake = 0.0f;
    std::vector<int> buzzes = {};
    // What the fighters and structures play and show of their own, with the presenter or without.
    std::vector<std::string> own_sounds = {};
    std::vector<std::string> own_fx = {};
};

// The table is built on the first call and shared by both runs of a row, so an act keeps its state
// in the world it is given and captures nothing.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"a blast in view",
         // The player's own team stands at the camera's focus and is spared by its own blast.
         [](EggWorld& w) { w.match->explode(w.match->camera->focus, 2.0f, 10.0f, w.match->player, 1.0f); },
         {"explosion"},
         {"explosion"},
         Match::BLAST_SHAKE},
        {"a blast far from the camera",
         [](EggWorld& w) {
             // 30 m off, the sound and the effect are the same but the shake is left at 0: only
             // the shake depends on the distance to the camera's focus.
             w.match->explode(w.match->camera->focus + Vec3(30.0f, 0.0f, 0.0f), 2.0f, 10.0f, w.match->player,
                              1.0f);
         },
         {"explosion"},
         {"explosion"}},
        {"the player hurt", [](EggWorld& w) { w.match->on_player_hurt(20.0f); }, {}, {}, 0.4f, {40}},
        {"a shard handed in",
         [](EggWorld& w) { w.match->deliver_shard(0, nullptr); },
         {"upgrade"},
         {"ring", "text"}},
        {"a soul handed in",
         [](EggWorld& w) { w.match->deliver_soul(0, w.match->player); },
         {"capture"},
         {"confetti", "ring", "text"}},
        {"wood handed in at the stockpile",
         [](EggWorld& w) {
             Unit* u = w.match->player;
             MatchWorld::place(u, w.match->level->stockpiles[0]->global_position() + Vec3(1.0f, 0.0f, 0.0f));
             u->set_carry(Defs::Carry::LOG);
             // The delivery is made by the tick, so standing 1 m from the stockpile does nothing
             // until a step runs.
             w.step();
         },
         {"deposit"},
         {"text"}},
        {"ore knocked loose",
         [](EggWorld& w) {
             w.match->player->set_carry(Defs::Carry::ORE);
             w.match->knock_loose(w.match->player, Vec3(1.0f, 0.0f, 0.0f));
         },
         {},
         {"puff", "text"}},
        {"a log let go",
         [](EggWorld& w) {
             w.match->player->set_carry(Defs::Carry::LOG);
             w.match->drop_action(w.match->player);
         },
         {},
         {"puff"}},
        {"a goal", [](EggWorld& w) { w.match->on_goal(0); }, {"capture"}, {}, 0.5f},
        {"the spawn choice moves", [](EggWorld& w) { w.match->cycle_player_spawn(); }, {"ui_move"}, {}},
        {"an egg stolen from its nest",
         [](EggWorld& w) { w.match->on_egg_taken(w.match->eggs[1], w.match->player, true); },
         {"alarm"},
         {},
         0.35f},
        {"an egg picked up from the ground",
         [](EggWorld& w) { w.match->on_egg_taken(w.match->eggs[1], w.match->player, false); },
         {},
         {}},
        {"a rune the player cannot afford",
         [](EggWorld& w) {
             // Both stocks are emptied so that the price cannot be met, whatever the team started
             // with.
             w.match->teams[0]->wood = 0;
             w.match->teams[0]->ore = 0;
             w.match->inscribe_rune(0, Defs::Rune::FIRE, w.match->player);
         },
         {},
         {"text"}},
        {"a rune a bot cannot afford",
         [](EggWorld& w) {
             w.match->teams[0]->wood = 0;
             w.match->teams[0]->ore = 0;
             // The same shortage as in the row before, but for a teammate: the notice is meant for
             // the player alone, so nothing shows.
             w.match->inscribe_rune(0, Defs::Rune::FIRE, mate_of(*w.match));
         },
         {},
         {}},
        {"a barricade where there is no room",
         [](EggWorld& w) {
             Unit* u = w.match->player;
             // The egg's own place serves as a spot where nothing can be built.
             MatchWorld::place(u, w.match->eggs[0]->global_position());
             u->set_carry(Defs::Carry::LOG);
             w.match->place_structure(u);
         },
         {},
         {"text"}},
        {"a barricade set up",
         [](EggWorld& w) {
             Unit* u = w.match->player;
             MatchWorld::place(u, w.field() + Vec3(0.0f, 0.0f, 4.0f));
             u->facing = Vec3(0.0f, 0.0f, 1.0f);
             u->set_carry(Defs::Carry::LOG);
             // A failed ASSERT leaves only this lambda; run() still goes on and the lists are
             // compared all the same.
             ASSERT_TRUE(w.match->place_structure(u));
         },
         {"repair"},
         {"puff"}},
        {"an outpost captured",
         [](EggWorld& w) {
             Outpost* op = w.match->level->outposts[0];
             // The signal is emitted by hand, so its listeners are tested without playing out a
             // capture.
             op->captured.emit(op, 0);
         },
         {"outpost"},
         {"confetti", "ring"}},
        {"an outpost lost",
         [](EggWorld& w) {
             Outpost* op = w.match->level->outposts[0];
             op->lost.emit(op, 0);
         },
         {"outpost_lost"},
         {}},
        {"a fallen fighter revived",
         [](EggWorld& w) {
             Unit* fallen = mate_of(*w.match);
             fallen->take_damage(1000.0f, nullptr);
             Pickup* soul = nullptr;
             for (Pickup* p : w.match->pickups)
                 if (p->kind == Pickup::Kind::SOUL) soul = p;
             ASSERT_NE(soul, nullptr);
             // Drops what the fall itself played and showed, so the lists hold the revival only.
             // The shake is still measured from before the fall.
             w.services.clear();
             // The revived fighter brings "respawn" and one "magic" of its own; the presenter adds
             // "upgrade", "ring" and the other "magic".
             w.match->revive(soul, w.match->player);
         },
         {"respawn", "upgrade"},
         {"magic", "ring", "magic"},
         0.0f,
         {},
         {"respawn"},
         {"magic"}},
        {"an egg hatched",
         [](EggWorld& w) {
             // A full egg hatches in the next tick, not at the moment its energy is set.
             w.egg(0)->energy = Defs::MAX_ENERGY;
             w.step();
             ASSERT_TRUE(w.egg(0)->dragon);
         },
         {"upgrade", "explosion"},
         {"confetti", "ring", "ring"},
         0.45f},
        {"the time runs into overtime",
         [](EggWorld& w) {
             // Half a tick is left, so a single step runs the clock out, and the level score of 0
             // to 0 leads to overtime.
             w.match->time_left = 1.0 / 120.0;
             w.step();
         },
         {"alarm"},
         {}},
    };
    return table;
}

// What one run brought out. The shake is the rise since the act began, not the camera's total.
struct Heard {
    std::vector<std::string> sounds;
    std::vector<std::string> fx;
    float shake;
    std::vector<int> buzzes;
};

Heard run(const Row& row, bool presenting) {
    // Short enough for no call of the last minute.
    MatchConfig c = MatchWorld::config("meadow");
    c.time_limit = 120.0f;
    EggWorld w(c);
    // Taken away before play(), so it has no part in the countdown either.
    if (!presenting) w.match->remove_presenter();
    w.play();
    // The countdown has played its beeps by now; without this they would head every list.
    w.services.clear();
    const float shake_before = w.match->camera->trauma();
    row.act(w);
    return {w.services.sounds, w.services.fx, w.match->camera->trauma() - shake_before, w.services.buzzes};
}

} // namespace

TEST(MatchPresenter, EveryRuleThatPlaysOrShowsSomethingStillDoesAndOnlyThroughThePresenter) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.rule);
        const Heard on = run(row, true);
        EXPECT_EQ(on.sounds, row.sounds);
        EXPECT_EQ(on.fx, row.fx);
        EXPECT_NEAR(on.shake, row.shake, 1e-6f);
        EXPECT_EQ(on.buzzes, row.buzzes);
        const Heard off = run(row, false);
        EXPECT_EQ(off.sounds, row.own_sounds);
        EXPECT_EQ(off.fx, row.own_fx);
        // Compared exactly, unlike the run above: without the presenter nothing may touch the
        // camera.
        EXPECT_EQ(off.shake, 0.0f);
        EXPECT_TRUE(off.buzzes.empty());
    }
}

TEST(MatchPresenter, TheCountdownBeepsEachSecondThenStarts) {
    MatchWorld w(MatchWorld::config("meadow"));
    w.play();
    // The whole list is compared, so any other sound during the countdown would fail this too.
    EXPECT_EQ(w.services.sounds, (std::vector<std::string>{"beep", "beep", "beep", "beep_go"}));
}

namespace {

// Records the effects and the LAN capture of a knockout in one list, in the order they are asked for.
class OrderedServices : public RecordingServices {
public:
    std::vector<std::string> log;
    void fx_heal(plat::Vec3 pos, plat::Color color) override {
        RecordingServices::fx_heal(pos, color);
        log.push_back("heal");
    }
    void fx_text(plat::Vec3 pos, const std::string& message, plat::Color color, float size) override {
        RecordingServices::fx_text(pos, message, color, size);
        log.push_back("text " + message);
    }
    void net_capture(const plat::Array& event) override {
        RecordingServices::net_capture(event);
        // An event is logged by its first element, its name, such as "kill"; an empty event gives
        // an empty string.
        log.push_back(event.empty() ? std::string() : event[0].as_string());
    }
};

} // namespace

TEST(MatchPresenter, AKnockoutsEffectsKeepTheirPlaceAmongTheCapturedEvents) {
    MatchWorld w(MatchWorld::config("meadow"));
    // Nothing hands this to the match by name: making it after the world is enough for the later
    // calls to reach its log.
    OrderedServices ordered;
    ordered.show_numbers = false;
    // Idle bots add no fights of their own to the log.
    w.idle_bots();
    w.play();
    ordered.log.clear();
    Unit* player = w.match->player;
    Unit* victim = enemy_of(*w.match);
    ASSERT_NE(victim, nullptr);
    // The knockout raises the streak from 2 to 3, which gives the "3 in a row!" below.
    player->streak = 2;
    // At half health the kill heal has something to restore.
    player->hp = player->max_hp * 0.5f;
    victim->take_damage(1000.0f, player);
    // First blood, the kill heal, the streak's call and its floating text, the kill row, then the body.
    EXPECT_EQ(ordered.log,
              (std::vector<std::string>{"ann", "heal", "ann", "text 3 in a row!", "kill", "corpse"}));
}
