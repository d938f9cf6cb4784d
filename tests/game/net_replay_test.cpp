/*
 * Checks how a LAN client's match replays the event lists its host sends. An event is a list whose
 * first value is a tag, such as "fx", "au", "ann", "kill", "proj" or "corpse", followed by values
 * of fixed number, type and range. ClientWorld builds a client from a roster and lets it settle;
 * tests pass events to replay_events() and read the outcome from recorded services, announcements,
 * deaths and scene actors. Well-formed events must show up exactly once, malformed ones must leave
 * no trace, and floods must stop at a limit. The last tests cover the host's side, other roles and
 * the messages outside the event list.
 */
#include "combat/projectile.h"
#include "match_world.h"
#include "platform/audio/audio_server.h"
#include "platform/core/utf8.h"
#include "services/audio.h"
#include "services/fx.h"
#include "services/net.h"
#include "units/corpse.h"
#include "world/altar.h"
#include "world/catapult.h"
#include "world/resource_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using plat::Array;
using plat::Color;
using plat::Value;
using plat::Vec3;

// A point inside the world, so events that use it are not refused for their position.
const Vec3 P(20.0f, 1.0f, 20.0f);
const Color GOLDEN{1.0f, 0.8f, 0.2f, 1.0f};
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Column order is team, name, seed, peer; peer 0 marks a bot. Whole numbers are stored as int64_t,
// the integer type events use too.
Value roster_row(int team, const char* name, int seed, int peer) {
    return Array{int64_t(team), name, int64_t(seed), int64_t(peer)};
}

// A LAN client's match: peer 2 of a roster of the host, two clients and a bot, with what its rules would
// report recorded. Its arms and altars have settled before a test replays anything.
struct ClientWorld : MatchWorld {
    // Copies of the Died events, kept because the event itself is valid only during the callback.
    std::vector<MatchEvents::Died> deaths;

    // The role, id and roster must be in place before build(), which makes the fighters from them.
    // Fighters follow the roster's order, so index 2 is Cara, the first of team 1.
    ClientWorld() : MatchWorld(config("meadow", 2), false) {
        services.lan = true;
        services.client = true;
        services.my_id = 2;
        services.roster = Array{roster_row(0, "Hostia", 11, 1), roster_row(0, "Gast", 12, 2),
                                roster_row(1, "Cara", 13, 3), roster_row(1, "Moosbart", 14, 0)};
        build(config("meadow", 2));
        // Connected after build(), next to the listener MatchWorld has already added, so
        // announcements still go to said.
        match->events.connect([this](const MatchEvent& e) {
            if (const auto* d = std::get_if<MatchEvents::Died>(&e)) deaths.push_back(*d);
        });
        // One second of ticks lets arms and altars come to rest. Whatever was recorded meanwhile
        // is then dropped, so the tests count from zero.
        step(60);
        services.clear();
        said.clear();
    }

    // The explicit Value makes the event one nested entry of the list instead of letting its
    // values become the list.
    void replay(const Array& event) { match->replay_events(Array{Value(event)}); }

    // Removed actors stay children until the tree deletes them, so those already queued are left
    // out. The result keeps child order, which is why the first replayed shot comes first.
    template <class T> std::vector<T*> actors() const {
        std::vector<T*> out;
        for (plat::Node* n : match->level->actors->children())
            if (auto* a = dynamic_cast<T*>(n); a && !a->is_queued_for_deletion()) out.push_back(a);
        return out;
    }
    ResourceField& field() const { return *match->level->resources; }
    Catapult& catapult(int i) const { return *match->level->catapults.at(size_t(i)); }
    Altar& altar(int team) const { return *match->level->altars.at(size_t(team)); }

    // Everything a replayed event can change, for checking that a bad one changed nothing.
    struct Seen {
        size_t sounds, effects, texts, said, deaths, actors;
        float flare;
        int shaking;
        bool swinging;
        // Compares every field exactly, the float too, which works because resting altars give the
        // same sum each time.
        bool operator==(const Seen&) const = default;
    };
    Seen seen() {
        // Looking therefore moves the match on by five ticks. Two looks are equal only while
        // nothing is flying, shaking or swinging.
        step(5); // a catapult swing shows in its arm only after a few ticks
        Seen s{services.sounds.size(),
               services.fx.size(),
               services.texts.size(),
               said.size(),
               deaths.size(),
               match->level->actors->children().size(),
               0.0f,
               0,
               false};
        for (int t = 0; t < match->team_count; ++t) s.flare += altar(t).flare_amount();
        for (const ResourceField::Node_& n : field().nodes) s.shaking += n.shake > 0.0f ? 1 : 0;
        // The margin of 0.1 keeps a resting arm from counting as a swing.
        for (Catapult* c : match->level->catapults) s.swinging |= c->arm_angle() > Catapult::ARM_READY + 0.1f;
        return s;
    }
};

// Builds a shot event in the order the replay reads it: ten values with the tag. The last three,
// start, target and flight time, matter to bombs; other shots pass fillers.
Array proj(int64_t kind, int64_t team, Vec3 pos, Vec3 vel, double life, double size, Vec3 from, Vec3 to,
           double duration) {
    return Array{"proj", kind, team, pos, vel, life, size, from, to, duration};
}

} // namespace

TEST(NetReplay, HostEffectsAndSoundsReplayThroughTheClientsOwnServices) {
    // What the host's real effect and sound services queue, in the host's own format.
    Array list;
    {
        // The block ends the real services before ClientWorld brings its recorders; the event list
        // is all that outlives it.
        Net net;
        // Role and match state come first, so that the calls below are queued as a host's events.
        net.set_role(Net::Role::HOST);
        net.set_in_match(true);
        Fx fx;
        // No sound device is needed: the test wants the queued events, not audible sound.
        plat::AudioServer server{plat::AudioServer::Backend::NONE};
        Audio audio(server);
        const Vec3 d(0.0f, 0.0f, 1.0f);
        fx.burst(P, GOLDEN);
        fx.puff(P);
        fx.splash(P);
        fx.fire(P);
        fx.frost(P);
        fx.heal(P);
        fx.magic(P, GOLDEN);
        fx.confetti(P);
        fx.hit(P, GOLDEN, d);
        fx.explosion(P, 2.5f);
        fx.ring(P, 2.0f, GOLDEN);
        fx.text(P, "+1 Wood", GOLDEN, 1.3f);
        fx.splat(P);
        audio.play("whistle");
        audio.play_at("egg_cry", P, -2.0, 0.1, 1.4);
        list = net.take_events();
    }
    // Thirteen effects and two sounds, one event per call. The calls leave many arguments at their
    // defaults, so this also proves that the sender writes out the full value count the replay
    // demands.
    ASSERT_EQ(list.size(), 15u);
    ClientWorld w;
    w.match->replay_events(list);
    EXPECT_EQ(w.services.fx, (std::vector<std::string>{"burst", "puff", "splash", "fire", "frost", "heal", "magic",
                                                       "confetti", "hit", "explosion", "ring", "text", "splat"}));
    ASSERT_EQ(w.services.texts.size(), 1u);
    EXPECT_EQ(w.services.texts[0].message, "+1 Wood");
    EXPECT_FLOAT_EQ(w.services.texts[0].size, 1.3f);
    EXPECT_EQ(w.services.texts[0].color, GOLDEN);
    // Plain and positional sounds travel under different tags but end in the same record, in the
    // order they were sent.
    EXPECT_EQ(w.services.sounds, (std::vector<std::string>{"whistle", "egg_cry"}));
}

TEST(NetReplay, AnnouncementsAndKnockoutsReachTheDisplayAsPlainText) {
    ClientWorld w;
    // A host's text is shown as it came, never read as a format; control characters are dropped.
    w.replay(Array{"ann", "Hostia raubt das %s!\n%d\x1b[1m", GOLDEN, true, int64_t(1)});
    // Team -1 addresses everybody; 0 and up address one team.
    w.replay(Array{"ann", "Noch eine Minute!", GOLDEN, false, int64_t(-1)});
    ASSERT_EQ(w.said.size(), 2u);
    // The newline and the escape character are gone, while "%s", "%d" and the printable "[1m"
    // behind the escape stay as ordinary text.
    EXPECT_EQ(w.said[0].text, "Hostia raubt das %s!%d[1m");
    EXPECT_EQ(w.said[0].color, GOLDEN);
    EXPECT_TRUE(w.said[0].big);
    EXPECT_EQ(w.said[0].for_team, 1);
    EXPECT_EQ(w.said[1].for_team, -1);

    // Values are killer name, killer team, victim name, victim team.
    w.replay(Array{"kill", "Hostia", int64_t(0), "Cara", int64_t(1)});
    ASSERT_EQ(w.deaths.size(), 1u);
    const MatchEvents::Died& d = w.deaths[0];
    EXPECT_EQ(d.killer_name, "Hostia");
    EXPECT_EQ(d.killer_team, 0);
    EXPECT_EQ(d.victim_name, "Cara");
    EXPECT_EQ(d.victim_team, 1);
    // The row carries names and no fighters, so a replayed death has null pointers and a display
    // must work from the names and teams.
    EXPECT_EQ(d.victim, nullptr);
    EXPECT_EQ(d.killer, nullptr);

    // A text too long for a banner is cut, counting characters, not bytes.
    std::string long_text;
    // The letter takes two bytes in UTF-8: 400 letters are 800 bytes. The cut at 160 characters
    // leaves 320 bytes; a cut at 160 bytes would leave 80 letters.
    for (int i = 0; i < 400; ++i) long_text += "ä";
    w.replay(Array{"ann", long_text, GOLDEN, false, int64_t(0)});
    ASSERT_EQ(w.said.size(), 3u);
    EXPECT_EQ(plat::Utf8::length(w.said[2].text), 160u);
    EXPECT_EQ(w.said[2].text.size(), 320u);
}

TEST(NetReplay, ShotsFlyAsCosmeticCopiesUnderTheActors) {
    ClientWorld w;
    const Vec3 vel(22.0f, 0.0f, 0.0f);
    w.replay(proj(int64_t(Projectile::Kind::FIREBALL), 1, P, vel, 0.65, 0.55, Vec3(0.0f), Vec3(0.0f), 0.8));
    const Vec3 from = P + Vec3(0.0f, 1.2f, 0.0f);
    const Vec3 to = P + Vec3(6.0f, -1.0f, 0.0f);
    // The bomb flies by start, target and duration, so its velocity is zero.
    w.replay(proj(int64_t(Projectile::Kind::BOMB), 0, from, Vec3(0.0f), 1.0, 1.0, from, to, 0.5));
    std::vector<Projectile*> shots = w.actors<Projectile>();
    ASSERT_EQ(shots.size(), 2u);
    Projectile* fireball = shots[0];
    EXPECT_TRUE(fireball->cosmetic);
    EXPECT_EQ(fireball->kind, Projectile::Kind::FIREBALL);
    EXPECT_EQ(fireball->team, 1);
    EXPECT_EQ(fireball->vel, vel);
    EXPECT_FLOAT_EQ(fireball->size, 0.55f);
    EXPECT_FLOAT_EQ(fireball->life, 0.65f);
    Projectile* bomb = shots[1];
    EXPECT_EQ(bomb->bomb_start, from);
    EXPECT_EQ(bomb->bomb_target, to);
    EXPECT_FLOAT_EQ(bomb->bomb_duration, 0.5f);
    // A copy that reported itself would send the host's shot out a second time.
    EXPECT_TRUE(w.services.captured.empty()) << "a copy tells nobody about itself";

    // Half way the bomb is high above the line from start to target; it lands and goes in its flight time.
    w.step(15);
    // The flight lasts 0.5 s or 30 ticks, so 15 ticks is half way. Start height is 2.2 and target
    // height 0, raised by 0.25, which puts the straight line at 1.225; the bomb must be above
    // 3.725.
    EXPECT_GT(bomb->global_position().y, plat::lerp(from.y, to.y + 0.25f, 0.5f) + 2.5f);
    // 15 and 16 make 31 ticks, one past the end of the bomb's flight.
    w.step(16);
    EXPECT_TRUE(w.actors<Projectile>().empty()) << "the fireball's life and the bomb's flight are over";
    EXPECT_TRUE(w.services.sounds.empty());
    EXPECT_TRUE(w.services.fx.empty()) << "its impact arrives as the host's own events";
}

TEST(NetReplay, BodiesShakesFlaresAndCatapultSwingsAppearOnTheirObjects) {
    ClientWorld w;
    Unit* cara = w.match->units[2];
    // The values are the fighter's index and the direction of the fling; the body appears where
    // that fighter stands on the client.
    w.replay(Array{"corpse", int64_t(2), Vec3(3.0f, 0.0f, 0.0f)});
    std::vector<Corpse*> bodies = w.actors<Corpse>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(plat::flat_dist(bodies[0]->global_position(), cara->global_position()), 0.0f, 1e-4f);
    EXPECT_GT(bodies[0]->velocity().x, 0.0f) << "flung along the host's direction";

    // Guards the index 4 used next.
    ASSERT_GT(w.field().nodes.size(), 4u);
    w.replay(Array{"shake", int64_t(4)});
    // Read before any tick, so the timer still holds its full value. The neighbouring node shows
    // that the index picks one object.
    EXPECT_FLOAT_EQ(w.field().nodes[4].shake, ResourceField::SHAKE_TIME);
    EXPECT_EQ(w.field().nodes[3].shake, 0.0f);

    w.replay(Array{"flare", int64_t(1)});
    EXPECT_FLOAT_EQ(w.altar(1).flare_amount(), 1.0f);
    EXPECT_EQ(w.altar(0).flare_amount(), 0.0f);

    // The throw swings the arm; its sound and dust arrive as the host's own sound and effect events.
    w.services.clear();
    w.replay(Array{"cat", int64_t(1)});
    // 29 ticks, just under half a second, bring the arm to its throwing angle while the other
    // catapult stays at rest.
    w.step(29);
    EXPECT_NEAR(w.catapult(1).arm_angle(), Catapult::ARM_THROW, 0.02f);
    EXPECT_NEAR(w.catapult(0).arm_angle(), Catapult::ARM_READY, 0.02f);
    // If the swing made its own sound and dust, the client would get both twice.
    EXPECT_EQ(w.services.count_sound("bomb_throw"), 0);
    EXPECT_EQ(w.services.count_fx("puff"), 0);
}

TEST(NetReplay, ACatapultLaunchOnTheHostSendsOneSwingOneSoundAndOnePuff) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    w.play();
    // The match is built and played offline and becomes a host just before the launch, so nothing
    // earlier is sent. Both records are emptied for the same reason.
    w.services.lan = true;
    w.services.host = true;
    Catapult* c = w.match->level->catapults.at(0);
    Unit* u = w.match->units.at(0);
    w.services.clear();
    w.services.captured.clear();
    ASSERT_TRUE(c->launch(u, Vec3(0.0f)));
    int swings = 0;
    // Counted by tag, because the launch may send other events too.
    for (const Array& e : w.services.captured) swings += e[0].as_string() == "cat" ? 1 : 0;
    EXPECT_EQ(swings, 1);
    EXPECT_EQ(w.services.count_sound("bomb_throw"), 1);
    EXPECT_EQ(w.services.count_fx("puff"), 1);
}

// Each bad event must be dropped whole, without a partial effect and without stopping the match.
TEST(NetReplay, HostileEventsChangeNothing) {
    const Vec3 d(0.0f, 0.0f, 1.0f);
    // Finite, so a check for NaN and infinity alone would let it through; it takes a bound on the
    // world's size to refuse it.
    const Vec3 far(1e30f, 0.0f, 0.0f);
    const int64_t arrow = int64_t(Projectile::Kind::ARROW);
    struct Case {
        const char* what;
        // A Value and not an Array, so that a case can be something other than a list.
        Value event;
    };
    // Many rows are a valid event with one thing wrong: a missing or extra value, a wrong type, or
    // a number out of range. Types count strictly, so 1.0 is no index and the integer 1 is no
    // bool. With two teams the valid numbers are 0 and 1; -1 is allowed for announcements but not
    // for knockouts or flares.
    const std::vector<Case> cases = {
        {"not a list", Value(5)},
        {"an empty list", Array{}},
        {"a tag that is no text", Array{int64_t(3), int64_t(1)}},
        {"an unknown tag", Array{"boom", P}},
        {"a call by another name", Array{"queue_free"}},
        {"a sound without its values", Array{"au", "hit"}},
        {"a sound named by a number", Array{"au", int64_t(5), 0.0, 0.0}},
        {"a sound at NaN volume", Array{"au", "hit", double(NaN), 0.0}},
        {"a sound with a huge name", Array{"au", std::string(1000, 'x'), 0.0, 0.0}},
        {"a sound with one value too many", Array{"au", "hit", 0.0, 0.0, 0.0}},
        {"a positional sound at infinity", Array{"au3", "hit", Vec3(INF, 0.0f, 0.0f), 0.0, 0.08, 1.0}},
        {"a positional sound far outside the world", Array{"au3", "hit", far, 0.0, 0.08, 1.0}},
        {"an effect without a kind", Array{"fx"}},
        {"an effect kind that is no text", Array{"fx", int64_t(2), P}},
        {"an unknown effect", Array{"fx", "nova", P}},
        {"an effect called by its service's name", Array{"fx", "clear"}},
        {"a burst without its amount", Array{"fx", "burst", P, GOLDEN}},
        {"a burst whose amount is a fraction", Array{"fx", "burst", P, GOLDEN, 8.5, 4.0, d}},
        {"a hit along NaN", Array{"fx", "hit", P, GOLDEN, Vec3(NaN, 0.0f, 0.0f)}},
        {"a puff at NaN", Array{"fx", "puff", Vec3(0.0f, NaN, 0.0f), GOLDEN}},
        {"a ring of NaN colour", Array{"fx", "ring", P, 2.0, Color{NaN, 0.0f, 0.0f, 1.0f}, 0.45}},
        {"a ring of infinite radius", Array{"fx", "ring", P, double(INF), GOLDEN, 0.45}},
        {"a text that is a number", Array{"fx", "text", P, int64_t(7), GOLDEN, 1.0}},
        {"a splat with one value too many", Array{"fx", "splat", P, 1.0, 1.0}},
        {"a splat far outside the world", Array{"fx", "splat", far, 1.0}},
        {"an announcement for team 7", Array{"ann", "Hallo", GOLDEN, true, int64_t(7)}},
        {"an announcement for team -2", Array{"ann", "Hallo", GOLDEN, true, int64_t(-2)}},
        {"an announcement for the third team of two", Array{"ann", "Hallo", GOLDEN, true, int64_t(2)}},
        {"an announcement whose size is a number", Array{"ann", "Hallo", GOLDEN, int64_t(1), int64_t(0)}},
        {"an announcement coloured by text", Array{"ann", "Hallo", "ffffff", false, int64_t(0)}},
        {"a knockout by team 5", Array{"kill", "A", int64_t(5), "B", int64_t(1)}},
        {"a knockout of team -1", Array{"kill", "A", int64_t(0), "B", int64_t(-1)}},
        {"a knockout of numbers", Array{"kill", int64_t(1), int64_t(0), int64_t(2), int64_t(1)}},
        {"a shot of kind 9", proj(9, 0, P, d, 0.6, 1.0, Vec3(0.0f), Vec3(0.0f), 0.8)},
        {"a shot of team 5", proj(arrow, 5, P, d, 0.6, 1.0, Vec3(0.0f), Vec3(0.0f), 0.8)},
        {"a shot at NaN speed", proj(arrow, 0, P, Vec3(NaN), 0.6, 1.0, Vec3(0.0f), Vec3(0.0f), 0.8)},
        {"a shot that lives for ever", proj(arrow, 0, P, d, 1e9, 1.0, Vec3(0.0f), Vec3(0.0f), 0.8)},
        {"a shot the size of the map", proj(arrow, 0, P, d, 0.6, 1e6, Vec3(0.0f), Vec3(0.0f), 0.8)},
        {"a shot from outside the world", proj(arrow, 0, far, d, 0.6, 1.0, Vec3(0.0f), Vec3(0.0f), 0.8)},
        {"a shot without its bomb time", Array{"proj", arrow, int64_t(0), P, d, 0.6, 1.0, Vec3(0.0f), Vec3(0.0f)}},
        {"a body of fighter 99", Array{"corpse", int64_t(99), d}},
        {"a body of fighter -1", Array{"corpse", int64_t(-1), d}},
        {"a body named by a fraction", Array{"corpse", 1.0, d}},
        {"a body flung along NaN", Array{"corpse", int64_t(1), Vec3(NaN)}},
        {"a shake of node 1000000", Array{"shake", int64_t(1000000)}},
        {"a shake of node -1", Array{"shake", int64_t(-1)}},
        {"a flare of the third team of two", Array{"flare", int64_t(2)}},
        {"a flare of team -1", Array{"flare", int64_t(-1)}},
        {"a swing of catapult 5", Array{"cat", int64_t(5)}},
        {"a swing of catapult -1", Array{"cat", int64_t(-1)}},
        {"a swing named by text", Array{"cat", "0"}},
    };
    ClientWorld w;
    // Taken once and used for every case: the records add up, so a trace left by any event would
    // also fail the cases after it.
    const ClientWorld::Seen before = w.seen();
    Array all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.match->replay_events(Array{c.event});
        EXPECT_EQ(w.seen(), before);
        all.push_back(c.event);
    }
    // Together in one list, to show that dropping one event doesn't make the replay misread the
    // next.
    w.match->replay_events(all);
    EXPECT_EQ(w.seen(), before) << "all of them in one list";
}

TEST(NetReplay, AHostileHostCannotMakeTheClientBuildWithoutLimit) {
    ClientWorld w;
    Array shots;
    // These arrows are well formed and live ten seconds, so just the number of them can hold them
    // back.
    for (int i = 0; i < 5000; ++i)
        shots.push_back(proj(int64_t(Projectile::Kind::ARROW), 0, P, Vec3(0.0f, 0.0f, 1.0f), 10.0, 1.0,
                             Vec3(0.0f), Vec3(0.0f), 0.8));
    w.match->replay_events(shots);
    const size_t first = w.actors<Projectile>().size();
    EXPECT_GE(first, 64u) << "a busy match's shots all fly";
    EXPECT_LE(first, 256u);
    // No tick has run since the first list, so the same shots are still there. A limit counted per
    // list would let the number double here.
    w.match->replay_events(shots);
    EXPECT_EQ(w.actors<Projectile>().size(), first) << "the limit counts the shots still flying";

    Array bodies;
    // The index runs through the four fighters again and again, so every event names a real one
    // and the cap alone limits the bodies.
    for (int i = 0; i < 1000; ++i) bodies.push_back(Array{"corpse", int64_t(i % 4), Vec3(0.0f)});
    w.match->replay_events(bodies);
    EXPECT_GE(w.actors<Corpse>().size(), 21u) << "every fighter of a full match may fall at once";
    EXPECT_LE(w.actors<Corpse>().size(), 48u);

    // Sizes and amounts are clamped to what the effects can show.
    w.replay(Array{"fx", "text", P, std::string(500, 'x'), GOLDEN, 1e9});
    ASSERT_EQ(w.services.texts.size(), 1u);
    // A floating text is cut to 48 characters, shorter than a banner's 160, and the size of 1e9
    // comes down to 4. The event is shown in reduced form, not dropped.
    EXPECT_EQ(w.services.texts[0].message.size(), 48u);
    EXPECT_FLOAT_EQ(w.services.texts[0].size, 4.0f);
}

TEST(NetReplay, OnlyAClientsMatchReplays) {
    // Neither a host nor an offline match may replay, since both run the rules themselves.
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "offline");
        MatchWorld w(MatchWorld::config("meadow", 1), false);
        w.services.lan = host;
        w.services.host = host;
        w.build(MatchWorld::config("meadow", 1));
        w.services.clear();
        // Both events are well formed, so the match's role is what must stop them.
        w.match->replay_events(
            Array{Array{"au", "hit", 0.0, 0.0}, Array{"ann", "Hallo", GOLDEN, true, int64_t(-1)}});
        EXPECT_TRUE(w.services.sounds.empty());
        EXPECT_TRUE(w.said.empty());
    }
}

TEST(NetReplay, TheRunesTellOpensTheRuneMenuAndNothingElseDoes) {
    ClientWorld w;
    int opened = 0;
    w.match->rune_menu_requested.connect([&] { ++opened; });
    w.match->on_tell("dance", Value());
    // A name that merely resembles the right one must not open the menu; the tag has to match in
    // full.
    w.match->on_tell("rune_menu", Value());
    EXPECT_EQ(opened, 0);
    w.match->on_tell("runes", Value());
    EXPECT_EQ(opened, 1);
}

TEST(NetReplay, TheClientsRespawnChoiceGoesToTheHost) {
    ClientWorld w;
    ASSERT_NE(w.match->player, nullptr);
    // Moves on to the next respawn choice on the client and sends it as an action.
    w.match->cycle_player_spawn();
    ASSERT_EQ(w.services.actions.size(), 1u);
    EXPECT_EQ(w.services.actions[0].first, "spawn");
    // The value sent must be the choice the client now holds, after the change and not before it.
    EXPECT_EQ(w.services.actions[0].second, Value(int64_t(w.match->player->spawn_pref)));
}
