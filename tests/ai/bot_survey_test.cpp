// A survey of how bots play their objectives, for tuning the bots, not part of the suite: it plays many
// seeded matches and prints what came of each (captures, goals, kills, steals, carriers lost) and where the
// bots lose their time (seconds per goal kind, of that the seconds standing still, interact presses that
// find nothing to do, goals held for long). Run it by hand:
//
//   QV_BOT_SURVEY="meadow raid hard 4 10 480;meadow ball hard 3 10 300"
//   build/bin/test_ai --gtest_also_run_disabled_tests --gtest_filter='*BotSurvey*'
//
// A match has no time limit and ends at three captures or goals, at six knockouts in a brawl, or when its
// seconds are up. Each entry: map, mode, difficulty, fighters a side, seeds, seconds of play per match; "all"
// in place of the map, mode or difficulty plays each one. QV_BOT_TRACE=<unit index> also prints that
// fighter's role, goal and position twice a second in the first match; QV_BOT_FIRST=<seed> starts at that
// seed.
#include "ai/bot_play.h"
#include "ai/bot_world.h"
#include "game/interaction.h"
#include "objective/ball.h"
#include "objective/egg.h"
#include "world/altar.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/map_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plat::Vec3;

// Indexed by int(Defs::Mode), both to print a mode and to read one from QV_BOT_SURVEY, so the
// order must follow the enum.
const char* const MODE_NAMES[] = {"raid", "brawl", "ball", "reaper", "siege"};
const char* const DIFF_NAMES[] = {"easy", "normal", "hard"};
// Indexed by int(b->role) in the trace line without a range check, so each role a brain can hold
// needs its entry here, in enum order.
const char* const ROLE_NAMES[] = {"attack", "defend", "gather", "shard", "follow", "thief", "capture"};

// The returned text is more than a label: it is the key of Totals::kinds and what
// stands_on_arrival compares against, so a name changed here must change there too.
std::string goal_name(const AIBrain& b) {
    using G = AIBrain::Goal;
    switch (b.goal_kind) {
    case G::NONE: return "-";
    case G::CAPTURE: return "capture";
    case G::PILE: return "pile";
    case G::SOUL_HOME: return "soul_home";
    case G::NEST: return "nest";
    case G::RACK: return "rack";
    case G::PICKUP: return "pickup";
    case G::INTERCEPT: return "intercept";
    case G::RECOVER: return "recover";
    case G::FOLLOW: return "follow";
    case G::SOUL: return "soul";
    case G::PUSH: return "push";
    case G::ESCORT: return "escort";
    case G::EGG_GROUND: return "egg_ground";
    case G::LADDER: return "ladder";
    case G::CATAPULT: return "catapult";
    case G::RALLY: return "rally";
    case G::EGG: return "egg";
    case G::GUARD: return "guard";
    case G::BALL_SUPPORT: return "ball_support";
    case G::BALL_BEHIND: return "ball_behind";
    case G::BALL: return "ball";
    case G::BALL_KICK: return "ball_kick";
    case G::HOLD: return "hold";
    case G::PATROL: return "patrol";
    case G::SHRINE: return "shrine";
    case G::FORGE: return "forge";
    case G::REPAIR: return "repair";
    case G::INVEST: return "invest";
    case G::GATHER: return "gather";
    }
    // Reached by a goal kind without a case above; such kinds all share one "?" row in the totals.
    return "?";
}

// Goal kinds whose bots stand on arrival: standing there is no sign of being stuck.
bool stands_on_arrival(const std::string& k) {
    // Used for both the standing time and the long goals. "-" is listed too, since a bot without a
    // goal has nowhere to go. A kind left out, such as "pile" or "ball", counts as lost time when
    // its bot does not move.
    return k == "escort" || k == "follow" || k == "patrol" || k == "rally" || k == "hold" || k == "guard" ||
           k == "forge" || k == "invest" || k == "repair" || k == "gather" || k == "ball_support" || k == "-";
}

// Summed over all bots and all seeds of one survey entry.
struct KindStats {
    double seconds = 0.0; // bot-seconds with this goal kind
    double still = 0.0;   // of those, seconds in windows of a second that moved the bot less than 0.3 m
    int presses = 0;      // interact presses
    int wasted = 0;       // of those, presses that found nothing to do
    int long_goals = 0;   // goals held for more than 30 s
};

// Sums over the matches of one entry; print_totals turns them into averages. first_score adds up
// only the matches that scored, so it is divided by `scored` and not by `matches`.
struct Totals {
    int matches = 0, ended = 0, scored = 0, score = 0, kills = 0, steals = 0, carriers_lost = 0;
    double seconds = 0.0, first_score = 0.0;
    std::map<std::string, KindStats> kinds;
    std::map<std::string, int> wasted_by_offer; // what a wasted press found instead ("hint: ...", "none")
};

// Watches one bot: forwards to its brain and records what each interact press finds.
class Watched : public Controller {
public:
    // Takes over the brain but only refers to the totals and the match, so both must outlive this
    // controller.
    Watched(std::unique_ptr<Controller> inner, Totals& totals, const Match& m)
        : _inner(std::move(inner)), _totals(totals), _m(m) {}

    // Counts a press only when the flag goes from false to true within the brain's own call. A
    // flag already set on entry is not counted again.
    void drive(Unit& unit, float delta) override {
        bool before = unit.interact_pressed;
        _inner->drive(unit, delta);
        if (!unit.interact_pressed || before) return;
        auto* b = brain();
        if (!b) return;
        // Read after the brain has run, so the press is booked under the goal the bot holds once
        // the call is over.
        KindStats& k = _totals.kinds[goal_name(*b)];
        ++k.presses;
        Interaction it = _m.find_interaction(&unit);
        // A hint offers text and no action here, so it counts as wasted just like an empty result.
        // The key then reads, for example, "pile -> nothing".
        if (it.empty() || it.kind == Interaction::Kind::HINT) {
            ++k.wasted;
            ++_totals.wasted_by_offer[goal_name(*b) + " -> " + (it.empty() ? "nothing" : "hint " + it.label)];
        }
    }
    void on_damaged(Combatant* src) override { _inner->on_damaged(src); }
    // Null when the wrapped controller is not an AIBrain; drive then records nothing and the
    // survey passes over the unit.
    AIBrain* brain() const { return dynamic_cast<AIBrain*>(_inner.get()); }

private:
    std::unique_ptr<Controller> _inner;
    Totals& _totals;
    const Match& _m;
};

// Per-bot memory between ticks, with two separate clocks: a window of 60 ticks that measures
// standing still, and the age of the current goal.
struct BotTrack {
    Vec3 window_pos{0.0f};
    int window_ticks = 0;
    std::map<std::string, int> window_kinds; // ticks per goal kind in the running window
    std::string goal;
    Vec3 goal_point{0.0f};
    double goal_since = 0.0;
    bool counted_long = false;
};

struct Entry {
    std::string map;
    Defs::Mode mode = Defs::Mode::RAID;
    Defs::Difficulty diff = Defs::Difficulty::HARD;
    int size = 3, seeds = 10;
    float seconds = 300.0f;
};

// Expands each item into one Entry per map, mode and difficulty it covers, in that nesting order.
// "meadow all hard 3 5 300" gives four entries, raid, brawl, ball and siege, because meadow does
// not allow reaper.
std::vector<Entry> entries_from_env() {
    std::vector<Entry> out;
    const char* env = std::getenv("QV_BOT_SURVEY");
    if (!env) return out;
    std::stringstream all(env);
    std::string item;
    while (std::getline(all, item, ';')) {
        std::stringstream in(item);
        Entry e;
        std::string mode, diff;
        // All six fields must parse or the item is skipped without a message. That also covers a
        // blank item between two semicolons.
        if (!(in >> e.map >> mode >> diff >> e.size >> e.seeds >> e.seconds)) continue;
        // "all" in place of a map, mode or difficulty stands for each one the map allows.
        for (const char* map : MapCatalog::ORDER) {
            if (e.map != "all" && e.map != map) continue;
            for (int mi = 0; mi < 5; ++mi) {
                // A mode the map does not allow is dropped even when it is named outright, so such
                // an item yields no entry.
                if ((mode != "all" && mode != MODE_NAMES[mi]) || !MapCatalog::allows(map, Defs::Mode(mi))) continue;
                for (int di = 0; di < 3; ++di) {
                    if (diff != "all" && diff != DIFF_NAMES[di]) continue;
                    Entry one = e;
                    one.map = map;
                    one.mode = Defs::Mode(mi);
                    one.diff = Defs::Difficulty(di);
                    out.push_back(one);
                }
            }
        }
    }
    return out;
}

// Plays one seeded match, observes it after every tick, then adds the outcome to `tot` and prints
// one line. `trace` is the index of the unit to follow, or -1 for none.
void survey_match(const Entry& e, int variant, int trace, Totals& tot) {
    BotPlay play(e.map.c_str(), e.mode, e.diff, e.size, 0.0f, variant);
    Match* m = play.m;
    // Has to follow the BotPlay constructor, which installs the brains. Each brain moves into its
    // wrapper, so from here on it is reached through Watched::brain().
    for (Unit* u : m->units) u->controller = std::make_unique<Watched>(std::move(u->controller), tot, *m);
    std::vector<BotTrack> tracks(m->units.size());
    std::vector<int> egg_state(m->eggs.size(), 0);
    // The last opposing unit seen taking each egg, kept so that a later drop or throw can still be
    // tied to its carrier.
    std::vector<Unit*> carrier(m->eggs.size(), nullptr);
    // Any value of QV_BOT_EVENTS, even an empty one, turns the egg messages on. They only add
    // output: steals and losses are counted either way.
    const bool show_events = std::getenv("QV_BOT_EVENTS") != nullptr;
    int steals = 0, lost = 0;
    double first_score = -1.0;
    // Seconds at which each gate was first seen open, -1 while it has not been.
    std::vector<double> gate_fell(m->level->gates.size(), -1.0);
    // BotPlay::run turns seconds into ticks at 60 a second, so each observed tick stands for this
    // much time.
    const double dt = 1.0 / 60.0;
    auto each_tick = [&] {
        // The callback also runs after the step that ends the match; that tick adds nothing.
        if (m->state != Match::State::PLAYING) return;
        double now = m->elapsed;
        int score = 0;
        for (auto& ts : m->teams) score += ts->score;
        if (score > 0 && first_score < 0.0) first_score = now;
        // The index is also the owning team: egg t belongs to team t, which is how a steal is told
        // from a team carrying its own egg.
        for (size_t t = 0; t < m->eggs.size(); ++t) {
            Egg* egg = m->eggs[t];
            if (!egg) continue;
            int s = int(egg->state);
            // Only changes of state matter, and the state is sampled once a tick, so two changes
            // within one tick show up as one.
            if (s != egg_state[t]) {
                Vec3 at = egg->global_position();
                Egg::State was = Egg::State(egg_state[t]);
                // Picking the egg up from the ground counts as well. Taken from the nest, dropped
                // and taken again by the same side gives two steals and one carrier lost.
                if (egg->state == Egg::State::CARRIED && egg->carrier && egg->carrier->team != int(t)) {
                    ++steals;
                    carrier[t] = egg->carrier;
                    Vec3 altar = m->level->altars[size_t(egg->carrier->team)]->global_position();
                    if (show_events)
                        std::printf(
                            "    %5.0f s: egg %zu (rune %d) taken by unit %d (cls %d, hp %.2f) %.0f m from "
                            "its "
                            "altar, %s\n",
                            now, t, int(egg->rune),
                            int(std::find(m->units.begin(), m->units.end(), egg->carrier) - m->units.begin()),
                            int(egg->carrier->cls), egg->carrier->hp_ratio(), plat::flat_dist(at, altar),
                            was == Egg::State::HOME ? "from its nest" : "from the ground");
                }
                // Only a direct step from CARRIED to DROPPED is a loss. A thrown egg passes
                // through FLYING and is not counted, even if it lands on the ground afterwards.
                if (was == Egg::State::CARRIED && egg->state != Egg::State::CARRIED) {
                    Unit* c = carrier[t];
                    if (egg->state == Egg::State::DROPPED) ++lost;
                    // The carrier is null until an opposing unit has taken this egg, so there may
                    // be nobody to report on.
                    if (show_events && c) {
                        Vec3 altar = m->level->altars[size_t(c->team)]->global_position();
                        int foes = 0, friends = 0;
                        for (Unit* o : m->units)
                            if (o != c && o->alive && plat::flat_dist(o->global_position(), at) < 14.0f)
                                ++(o->team == c->team ? friends : foes);
                        std::printf("    %s the egg's castle, %d foes and %d friends within 14 m\n",
                                    m->map->is_inside_castle(int(t), at) ? "inside" : "outside", foes, friends);
                        std::printf("    %5.0f s: egg %zu %s, %.0f m from the carrier's altar, carrier %s\n", now, t,
                                    egg->state == Egg::State::DROPPED  ? "dropped"
                                    : egg->state == Egg::State::FLYING ? "thrown"
                                                                       : "home",
                                    plat::flat_dist(at, altar), c->alive ? "alive" : "dead");
                    }
                }
                if (show_events && egg->state == Egg::State::HOME && was == Egg::State::DROPPED)
                    std::printf("    %5.0f s: egg %zu returned home\n", now, t);
                // Without this update the same change would be counted again on every following
                // tick.
                egg_state[t] = s;
            }
        }
        // Only the first opening is kept; a gate that blocks again later does not clear its time.
        for (size_t g = 0; g < m->level->gates.size(); ++g)
            if (Gate* gate = m->level->gates[g]; gate && !gate->is_blocking() && gate_fell[g] < 0.0) gate_fell[g] = now;
        for (size_t i = 0; i < m->units.size(); ++i) {
            Unit* u = m->units[i];
            auto* w = dynamic_cast<Watched*>(u->controller.get());
            AIBrain* b = w ? w->brain() : nullptr;
            // Dead bots are left out, so their time is in no goal's seconds and their window
            // pauses until they live again.
            if (!b || !u->alive) continue;
            BotTrack& tr = tracks[i];
            std::string k = goal_name(*b);
            tot.kinds[k].seconds += dt;
            // Ticks with a target are left out of the window: a bot that stands while fighting is
            // not losing time.
            if (!b->target) ++tr.window_kinds[k];
            if (++tr.window_ticks >= 60) {
                // Compares only the two ends of the window, so a bot that circles back to its
                // start counts as still. With 40 ticks of "pile" and 20 of "gather" in such a
                // window, "pile" gains 40/60 = 0.67 s and "gather" nothing, as it stands on
                // arrival.
                if (glm::distance(u->global_position(), tr.window_pos) < 0.3f)
                    for (auto& [kind, ticks] : tr.window_kinds)
                        if (!stands_on_arrival(kind)) tot.kinds[kind].still += ticks * dt;
                tr.window_kinds.clear();
                tr.window_ticks = 0;
                tr.window_pos = u->global_position();
            }
            // The point is compared with where the goal began, not with the last tick. A goal that
            // shifts by 2 m stays the same one; a second 2 m in the same direction makes 4 m and
            // restarts its age.
            if (k != tr.goal || plat::flat_dist(b->goal, tr.goal_point) > 3.0f) {
                tr.goal = k;
                tr.goal_point = b->goal;
                tr.goal_since = now;
                tr.counted_long = false;
            } else if (!tr.counted_long && now - tr.goal_since > 30.0 && !stands_on_arrival(k)) {
                // Marks the goal as counted, so one held for minutes adds one long goal and not
                // one per tick.
                tr.counted_long = true;
                ++tot.kinds[k].long_goals;
            }
            // Rounds the time to a whole tick before the test, since 2.5 s times 60 could come out
            // just under 150 and be cut to 149. Every 30th tick prints, and a trace of -1 matches
            // no unit.
            if (int(i) == trace && int(now * 60.0 + 0.5) % 30 == 0) {
                Combatant* t = b->target.get();
                int foes = 0, friends = 0;
                for (Unit* o : m->units)
                    if (o != u && o->alive && plat::flat_dist(o->global_position(), u->global_position()) < 10.0f)
                        ++(o->team == u->team ? friends : foes);
                // The opposing team's gate, the one this bot's side has to break.
                Gate* eg = m->level->gates[size_t(m->other(u->team))];
                std::printf("  gate %3.0f foes %d friends %d", eg ? eg->hp : 0.0f, foes, friends);
                std::printf("  t %6.1f unit %zu %-7s %-7s cls %d carry %d hp %.2f at (%6.1f %6.1f) goal %-12s "
                            "(%6.1f %6.1f) d %5.1f%s\n",
                            now, i, ROLE_NAMES[int(b->role)], u->alive ? "alive" : "dead", int(u->cls),
                            int(u->carry), u->hp_ratio(), u->global_position().x, u->global_position().z,
                            k.c_str(), b->goal.x, b->goal.z, plat::flat_dist(u->global_position(), b->goal),
                            t ? " fighting" : "");
            }
        }
    };
    BotPlay::Result r = play.run(e.seconds, each_tick);
    ++tot.matches;
    tot.ended += r.ended ? 1 : 0;
    tot.scored += r.score > 0 ? 1 : 0;
    tot.score += r.score;
    tot.kills += r.kills;
    tot.steals += steals;
    tot.carriers_lost += lost;
    tot.seconds += r.seconds;
    // A match without a score keeps -1 and must not be added, or it would pull the average down.
    if (first_score >= 0.0) tot.first_score += first_score;
    std::string teams;
    for (auto& ts : m->teams) teams += (teams.empty() ? "" : "-") + std::to_string(ts->score);
    std::string gates;
    // Gives whole seconds, cut off, or "-" for a gate that never opened: " 74 -" means that the
    // first fell after 74 s and the second held.
    for (double g : gate_fell) gates += g < 0.0 ? " -" : " " + std::to_string(int(g));
    std::printf("%s %s %s %d a side, seed %d: ended %d after %.0f s, score %s, first at %.0f s, kills %d, "
                "steals %d, carriers lost %d, gates fell at%s\n",
                e.map.c_str(), MODE_NAMES[int(e.mode)], DIFF_NAMES[int(e.diff)], e.size, variant, int(r.ended),
                r.seconds, teams.c_str(), first_score, r.kills, steals, lost, gates.c_str());
}

// Counts are printed per match, the goal table as plain sums over all matches. The maps keep their
// rows sorted by name, so two surveys can be compared line by line.
void print_totals(const Entry& e, const Totals& t) {
    std::printf("== %s %s %s %d a side: %d matches, %d scored, %d ended, score %.2f, kills %.1f, steals %.1f, "
                "carriers lost %.1f a match; first score after %.0f s on average\n",
                e.map.c_str(), MODE_NAMES[int(e.mode)], DIFF_NAMES[int(e.diff)], e.size, t.matches, t.scored,
                t.ended, double(t.score) / t.matches, double(t.kills) / t.matches, double(t.steals) / t.matches,
                double(t.carriers_lost) / t.matches, t.scored ? t.first_score / t.scored : 0.0);
    std::printf("   %-13s %9s %7s %8s %7s %5s\n", "goal", "bot-s", "still%", "presses", "wasted", "long");
    for (const auto& [kind, k] : t.kinds)
        std::printf("   %-13s %9.0f %6.0f%% %8d %7d %5d\n", kind.c_str(), k.seconds,
                    k.seconds > 0 ? 100.0 * k.still / k.seconds : 0.0, k.presses, k.wasted, k.long_goals);
    for (const auto& [what, n] : t.wasted_by_offer) std::printf("   wasted press: %s x%d\n", what.c_str(), n);
}

} // namespace

// Holds no expectations: it only prints, and skips itself when no entry could be read.
TEST(BotSurvey, DISABLED_PlaysSeedsAndPrintsWhereBotsLoseTime) {
    std::vector<Entry> entries = entries_from_env();
    if (entries.empty()) GTEST_SKIP() << "set QV_BOT_SURVEY (see the head of this file)";
    const char* trace_env = std::getenv("QV_BOT_TRACE");
    // -1 when unset, which traces nobody. Text that is not a number reads as 0 and so traces the
    // first unit.
    int trace = trace_env ? std::atoi(trace_env) : -1;
    const char* first_env = std::getenv("QV_BOT_FIRST");
    int first = first_env ? std::atoi(first_env) : 0;
    for (const Entry& e : entries) {
        // Fresh for each entry, because survey_match only ever adds to it.
        Totals t;
        // With QV_BOT_FIRST=20 and 10 seeds this plays 20 to 29 and traces only seed 20. To look
        // closely at one match of a long survey, start at its printed seed with a seed count of 1.
        for (int v = first; v < first + e.seeds; ++v) survey_match(e, v, v == first ? trace : -1, t);
        print_totals(e, t);
    }
}
