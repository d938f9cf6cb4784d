/*
 * Checks how a headless Match is joined to its surroundings: camera, keyboard, LAN peers,
 * outposts, mines and the event stream. Tests that press keys use WiredWorld, where a fed key
 * event is latched by the tree's tick hook, read by the player's controller and turned into
 * movement, a director's command or a recorded action. The others use MatchWorld and act on the
 * match directly, then read the fighter, the recorded announcements or the recorded service calls.
 * Role flags and roster must be set before build() when the fighters depend on them, and play()
 * runs the countdown out before a test that needs the fight itself.
 */
#include "ai/team_director.h"
#include "game/camera_rig.h"
#include "game/player_controller.h"
#include "game/remote_controller.h"
#include "match_world.h"
#include "platform/input/input.h"
#include "services/settings.h"
#include "world/mine.h"
#include "world/outpost.h"
#include "world/pickup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::Key;
using plat::Vec2;
using plat::Vec3;

// One fixed tick in seconds, for the places that call on_frame() or drive() by hand instead of
// stepping the tree.
constexpr float DT = 1.0f / 60.0f;

// Services that hand the match a real input (its actions registered by the settings); installed over the
// world's recording services before the match is built.
struct WiredServices : RecordingServices {
    // Not owned: points at WiredWorld::input, and stays null until the constructor sets it just
    // before build().
    plat::Input* in = nullptr;
    plat::Input* input() const override { return in; }
};

// Actions the player sends are recorded in wired, not in the base's services, so tests look at
// w.wired.actions.
struct WiredWorld : MatchWorld {
    plat::Input input;
    std::unique_ptr<Settings> settings;
    WiredServices wired;

    // The base gets false so that it doesn't build yet; the match is built in the body, once
    // input, settings and services exist. The base takes a copy of cfg, which leaves the original
    // to be moved into build().
    explicit WiredWorld(MatchConfig cfg = MatchWorld::config("meadow")) : MatchWorld(cfg, false) {
        Settings::Host host;
        host.input_map = &input.map();
        // The process id in the directory name keeps test programs that run at the same time from
        // sharing one settings file.
        auto dir = std::filesystem::temp_directory_path() / ("qv_wiring_" + std::to_string(getpid()));
        settings = std::make_unique<Settings>(host, (dir / "settings.cfg").string());
        wired.in = &input;
        // The hook runs before the tick, so a key fed between two steps is already latched when
        // the controllers are driven.
        tree.set_tick_hook([this] { input.begin_tick(); });
        build(std::move(cfg));
    }
    // Members are destroyed before the base, so leaving the removal to ~MatchWorld would take the
    // match down after the input and settings it was built on. Setting match to null makes the
    // base's destructor skip its own removal.
    ~WiredWorld() {
        if (match) tree.root()->remove_child(match);
        match = nullptr;
    }
    // Feeding the event is half the work: a tick, or a direct begin_tick(), has to follow before
    // the controller is driven.
    void key(Key k, bool down) { input.feed_event(plat::InputEvent::make_key(k, down)); }
};

TEST(MatchWiring, TheCameraIsMadeAfterTheFightersFollowsThePlayerAndShakes) {
    WiredWorld w;
    Match& m = *w.match;
    ASSERT_NE(m.camera, nullptr);
    EXPECT_EQ(m.camera->parent(), &m);
    ASSERT_NE(m.player, nullptr);
    EXPECT_EQ(m.camera->focus, m.player->global_position());
    EXPECT_TRUE(m.camera->cam->is_current());

    Vec2 size = m.map->world_size();
    Vec3 middle = m.map->on_ground(Vec3(size.x * 0.5f, 0.0f, size.y * 0.5f));
    MatchWorld::place(m.player, middle);
    // The frames are run by hand and the tree isn't stepped, so the fighter stays put while the
    // camera catches up. 180 frames are three seconds, enough to close the gap to under 0.05.
    for (int i = 0; i < 180; ++i) m.camera->on_frame(DT);
    EXPECT_LT(plat::flat_dist(m.camera->focus, middle), 0.05f);

    // Zero and negative strengths are tried while trauma is still 0, so a wrongly added value
    // would show. The 0.3 that follows must then arrive unchanged.
    for (float none : {0.0f, -0.5f}) m.shake(none);
    EXPECT_EQ(m.camera->trauma(), 0.0f);
    m.shake(0.3f);
    EXPECT_FLOAT_EQ(m.camera->trauma(), 0.3f);
}

TEST(MatchWiring, ThePlayerControllerReadsTheInputAndShoutsReachTheDirector) {
    WiredWorld w;
    w.play();
    Unit* me = w.match->player;
    ASSERT_NE(me, nullptr);
    ASSERT_NE(dynamic_cast<PlayerController*>(me->controller.get()), nullptr);
    // The local fighter alone is driven by the keyboard; a second PlayerController would make
    // another fighter copy its moves.
    for (Unit* u : w.match->units)
        if (u != me) {
            EXPECT_EQ(dynamic_cast<PlayerController*>(u->controller.get()), nullptr);
        }

    // A held key moves the fighter through the fixed tick.
    w.key(Key::D, true);
    w.step(2);
    EXPECT_GT(me->move_input.x, 0.5f);
    w.key(Key::D, false);

    // Offline a shout becomes the director's command and sends nothing.
    w.key(Key::DIGIT_2, true);
    // One tick is enough for a shout: the press is latched by the hook and handled in the same
    // tick. The key is released afterwards so that it isn't still down in the LAN part below.
    w.step();
    w.key(Key::DIGIT_2, false);
    const auto& director = w.match->teams[size_t(me->team)]->director;
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->command, TeamDirector::Command::ATTACK);
    EXPECT_EQ(director->command_unit.get(), me);
    EXPECT_TRUE(w.wired.actions.empty());

    // On a LAN client (whose fighters the host moves, so the controller is driven here) the shout and an
    // emote go to the host instead.
    director->command = TeamDirector::Command::NONE;
    // Flipped on a running offline match, so the fighters and controllers stay the same and just
    // the path a shout takes changes.
    w.match->net_client = true;
    w.key(Key::DIGIT_1, true);
    w.key(Key::DIGIT_4, true);
    // No tick is stepped here, so the hook doesn't run and the two presses must be latched by hand
    // before drive().
    w.input.begin_tick();
    me->controller->drive(*me, DT);
    EXPECT_EQ(director->command, TeamDirector::Command::NONE);
    // An assertion rather than an expectation, because the lines below index both entries. Both
    // keys are handled in one drive(), the shout ahead of the emote.
    ASSERT_EQ(w.wired.actions.size(), 2u);
    EXPECT_EQ(w.wired.actions[0].first, "shout");
    EXPECT_EQ(w.wired.actions[0].second, plat::Value("follow"));
    EXPECT_EQ(w.wired.actions[1].first, "emote");
}

// One fighter a side gives two fighters, which matches the two roster rows in lan_host().
MatchConfig lan_config() {
    return MatchWorld::config("meadow", 1);
}

// Call it before build(): the match takes its fighters' names and peers from the roster. Rows hold
// team, name, seed and peer, so the host is peer 1 on team 0 and the guest is peer 2 on team 1.
void lan_host(RecordingServices& s) {
    s.lan = true;
    s.host = true;
    s.my_id = 1;
    s.roster = plat::Array{
        plat::Value(plat::Array{plat::Value(0), plat::Value("Host"), plat::Value(7), plat::Value(1)}),
        plat::Value(plat::Array{plat::Value(1), plat::Value("Gast"), plat::Value(9), plat::Value(2)})};
}

TEST(MatchWiring, RemoteInputReachesThePeersFighterAndNothingElse) {
    MatchWorld w(lan_config(), false);
    lan_host(w.services);
    w.build(lan_config());
    ASSERT_EQ(w.match->units.size(), 2u);
    Unit* guest = w.match->units[1];
    ASSERT_EQ(guest->remote_peer, 2);
    auto* rc = dynamic_cast<RemoteController*>(guest->controller.get());
    ASSERT_NE(rc, nullptr);
    w.play();

    // The first value is the move and the fourth is the held primary button; the checks below read
    // these two back from the fighter.
    const plat::Array good{plat::Value(Vec2(1.0f, 0.0f)), plat::Value(Vec3(0.0f, 0.0f, -1.0f)),
                           plat::Value(Vec3(3.0f, 0.0f, 4.0f)), plat::Value(true), plat::Value(false)};
    // Four of the five values, each of them valid, so the length is the sole reason to refuse it.
    const plat::Array shorter(good.begin(), good.begin() + 4);
    struct Row {
        const char* what;
        int peer;
        plat::Array data;
        bool reaches;
    };
    // The accepted row has to stay last. The loop resets the move but not the held button, so a
    // row after it could still see primary_held true from the guest's input.
    const Row rows[] = {
        {"too short", 2, shorter, false},
        {"from a peer with no fighter", 5, good, false},
        {"the host's own id", 1, good, false},
        {"the guest's full array", 2, good, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        rc->move = Vec2(0.0f);
        w.match->remote_input(r.peer, r.data);
        // remote_input() hands the values to the controller; the fighter shows them once a tick
        // has driven it.
        w.step();
        EXPECT_EQ(guest->move_input, r.reaches ? Vec2(1.0f, 0.0f) : Vec2(0.0f));
        EXPECT_EQ(guest->primary_held, r.reaches);
    }
}

TEST(MatchWiring, ATeamShoutTellsOnlyTheShoutersTeam) {
    MatchWorld w(lan_config(), false);
    lan_host(w.services);
    w.build(lan_config());
    Unit* guest = w.match->units[1];
    size_t before = w.said.size();
    // Two unknown kinds and one known. Just "defend" may speak, so the three calls add a single
    // announcement.
    for (const char* kind : {"dance", "", "defend"}) w.match->team_shout(guest, kind);
    ASSERT_EQ(w.said.size(), before + 1);
    const MatchWorld::Said& s = w.said.back();
    EXPECT_EQ(s.text, "Gast: Defend!");
    EXPECT_FALSE(s.big);
    EXPECT_EQ(s.for_team, 1);
    EXPECT_EQ(s.color.to_hex(), plat::Color::hex(Defs::TEAM_LIGHT[1]).to_hex());
}

TEST(MatchWiring, AnOutpostsCaptureAndLossReachTheMatch) {
    MatchWorld w(MatchWorld::config("meadow"));
    w.play();
    ASSERT_FALSE(w.match->level->outposts.empty());
    Outpost* op = w.match->level->outposts[0];
    Unit* red = nullptr;
    for (Unit* u : w.match->units)
        if (u->team == 1) red = u;
    ASSERT_NE(red, nullptr);
    // The fighter has picked this outpost as its respawn point, which lets the test follow what
    // capture and loss do to that choice.
    red->spawn_pref = op->index;

    size_t before = w.said.size();
    // The signal is emitted directly, without a real capture, so this tests the match's reaction
    // and not the outpost's rules. Team 0 gets a big banner and team 1 a small notice, hence two
    // entries.
    op->captured.emit(op, 0);
    ASSERT_EQ(w.said.size(), before + 2);
    EXPECT_EQ(w.said[before].text, op->title + " captured!");
    EXPECT_TRUE(w.said[before].big);
    EXPECT_EQ(w.said[before].for_team, 0);
    EXPECT_EQ(w.said[before + 1].for_team, 1);
    EXPECT_FALSE(w.said[before + 1].big);
    EXPECT_EQ(w.services.count_sound("outpost"), 1);
    EXPECT_EQ(red->spawn_pref, op->index);

    op->lost.emit(op, 1);
    ASSERT_EQ(w.said.size(), before + 3);
    EXPECT_EQ(w.said.back().text, op->title + " lost!");
    EXPECT_EQ(w.said.back().for_team, 1);
    EXPECT_EQ(w.services.count_sound("outpost_lost"), 1);
    // Losing the outpost resets the choice to -1, since the fighter could otherwise go on asking
    // for a point its team no longer holds. The capture signal above left it alone.
    EXPECT_EQ(red->spawn_pref, -1);
}

TEST(MatchWiring, AFreedMineLeavesTheList) {
    MatchWorld w(MatchWorld::config("meadow"));
    w.play();
    Vec3 at = MatchWorld::open_spot(*w.match->map);
    std::vector<Mine*> laid;
    for (int i = 0; i < 2; ++i) {
        // add_actor() gives the mine to the scene; the pointer kept here and the entry in
        // match->mines don't own it.
        Mine* mine = w.match->add_actor(std::make_unique<Mine>());
        mine->setup(0, at + Vec3(float(i), 0.0f, 0.0f));
        w.match->mines.push_back(mine);
        laid.push_back(mine);
    }
    laid[0]->remove();
    EXPECT_EQ(w.match->mines[0].get(), nullptr); // never a dangling pointer, even before the tick
    // The entry reads null at once but stays in the list until ticks have run, so code that walks
    // mines must expect null entries.
    w.step(2);
    ASSERT_EQ(w.match->mines.size(), 1u);
    EXPECT_EQ(w.match->mines[0].get(), laid[1]);
}

TEST(MatchWiring, KnockingLooseDropsWhatIsCarried) {
    // One case: what is carried, whether the hit has an effect at all, and how many shards land on
    // the ground.
    struct Row {
        Defs::Carry carry;
        bool affected;
        int shards; // new shard pickups
    };
    const Row rows[] = {
        {Defs::Carry::LOG, true, 0},
        {Defs::Carry::ORE, true, 0},
        {Defs::Carry::SHARD, true, 1},
        {Defs::Carry::NONE, false, 0},
    };
    MatchWorld w(MatchWorld::config("meadow"));
    w.play();
    Unit* u = w.match->units[0];
    Vec3 at = MatchWorld::open_spot(*w.match->map);
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.carry));
        MatchWorld::place(u, at);
        // The rows share one fighter and no tick runs between them, so the stun and the immunity
        // left by the previous row must be cleared or the next stun could be refused.
        u->stun_t = 0.0f;
        u->stun_immune_t = 0.0f;
        u->set_carry(r.carry);
        // The recorders keep counting across rows, so each row compares with the totals taken just
        // before its hit.
        size_t pickups = w.match->pickups.size();
        size_t puffs = size_t(w.services.count_fx("puff"));
        size_t texts = w.services.texts.size();
        w.match->knock_loose(u, Vec3(2.0f, 5.0f, 0.0f));
        EXPECT_EQ(u->carry, Defs::Carry::NONE);
        EXPECT_NEAR(u->stun_t, r.affected ? 0.4f : 0.0f, 1e-5f);
        EXPECT_EQ(w.match->pickups.size(), pickups + size_t(r.shards));
        if (r.shards) {
            // The shard lands about 2.5 along +x, the flat direction of the (2, 5, 0) knock; its
            // upward part plays no role. The 0.6 leaves room for scatter.
            EXPECT_NEAR(plat::flat_dist(w.match->pickups.back()->global_position(), at + Vec3(2.5f, 0, 0)),
                        0.0f, 0.6f);
        }
        // Logs and ore are destroyed in a puff. A shard survives as a pickup and makes none, and
        // empty hands give no puff, text or stun.
        bool lost = r.carry == Defs::Carry::LOG || r.carry == Defs::Carry::ORE;
        EXPECT_EQ(size_t(w.services.count_fx("puff")), puffs + (lost ? 1u : 0u));
        ASSERT_EQ(w.services.texts.size(), texts + (r.affected ? 1u : 0u));
        if (r.affected) {
            EXPECT_EQ(w.services.texts.back().message, "Knocked loose!");
        }
    }
}

} // namespace

// What the rules report, in order, as a display and a LAN host see it: the knockout with both names, then
// the score it brings, and last the end; the host's capture gets the announcements and one kill row.
TEST(MatchWiring, TheRulesReportKnockoutsScoresAndTheEndAsEvents) {
    MatchConfig c = MatchWorld::config("arena", 2, Defs::Mode::BRAWL);
    // A single knockout reaches the target, so one hit runs through the whole chain of death,
    // score and end.
    c.kill_target = 1;
    MatchWorld w(c);
    Match* m = w.match;
    w.play();
    // Set after the countdown, and the capture is emptied next, so the rows counted below come
    // from the knockout alone.
    w.services.host = true;
    w.services.captured.clear();
    std::vector<std::string> seen;
    m->events.connect([&](const MatchEvent& e) {
        if (const auto* d = std::get_if<MatchEvents::Died>(&e)) {
            seen.push_back("died " + d->killer_name + " " + d->victim_name);
            EXPECT_EQ(d->victim, m->units[0]);
        } else if (const auto* s = std::get_if<MatchEvents::Scored>(&e)) {
            EXPECT_EQ(s->how, MatchEvents::Scored::How::KNOCKOUT);
            seen.push_back("scored " + std::to_string(s->team) + " " + std::to_string(s->score));
        } else if (const auto* end = std::get_if<MatchEvents::Ended>(&e)) {
            seen.push_back("ended " + std::to_string(end->winner));
        } else if (std::holds_alternative<MatchEvents::Announced>(e)) {
            seen.push_back("announced");
        }
    });
    Unit* victim = m->units[0];
    Unit* killer = m->units[2];
    // More damage than a fighter has health. No tick follows, so the events checked below are all
    // delivered inside this call.
    victim->take_damage(1000.0f, killer);
    const std::string died = "died " + killer->display_name + " " + victim->display_name;
    const auto at = [&](const std::string& what) { return std::find(seen.begin(), seen.end(), what); };
    ASSERT_NE(at(died), seen.end());
    // "scored 1 1" is team 1 at score 1. The count also proves the entry exists before the next
    // line compares positions.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scored 1 1"), 1);
    EXPECT_LT(at(died), at("scored 1 1"));
    EXPECT_EQ(seen.back(), "ended 1");
    EXPECT_EQ(w.services.count_sound("defeat"), 1) << "the presenter plays the end";

    std::vector<std::string> rows;
    // Other event kinds may be captured as well; just the kill rows and announcements matter here.
    for (const plat::Array& e : w.services.captured)
        if (e[0].as_string() == "kill" || e[0].as_string() == "ann") rows.push_back(e[0].as_string());
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "kill"), 1);
    EXPECT_GE(std::count(rows.begin(), rows.end(), "ann"), 1) << "the winner's banner";
}
