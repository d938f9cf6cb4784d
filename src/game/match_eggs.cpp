/*
 * Runs the objectives: eggs, whelps, shards and the ball. The objects signal what happened to
 * them, and the handlers connected here turn that into score, energy, announcements and events.
 * Captures and goals both end in _check_win. A whelp enters through hatch and leaves through
 * _remove_dragon, which keep dragons and _combatants in step.
 */
#include "game/announcer.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/format.h"
#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "units/unit.h"
#include "world/level.h"

#include <algorithm>

using plat::Color;
using plat::Vec3;

namespace {

Color team_color(int team) {
    return Defs::team_color(team);
}

Color team_light(int team) {
    return Defs::team_light(team);
}

const char* const SHARD_BLUE = "aef9ff";

} // namespace

void Match::_setup_eggs() {
    for (int t = 0; t < team_count; ++t) {
        Egg* e = add_actor(std::make_unique<Egg>());
        // A map with fewer nests than teams gives the remaining eggs a null nest.
        e->setup(t, t < int(level->nests.size()) ? level->nests[size_t(t)] : nullptr);
        e->energy = std::clamp(config->start_energy[size_t(t)], 0.0f, Defs::MAX_ENERGY);
        e->taken.connect([this](Egg* egg, Unit* u, bool home) { on_egg_taken(egg, u, home); }, this);
        e->dropped.connect([this](Egg* egg) { on_egg_dropped(egg); }, this);
        e->returned.connect([this](Egg* egg, Unit* by) { on_egg_returned(egg, by); }, this);
        e->captured.connect([this](Egg* egg, Unit* carrier) { capture(egg, carrier); }, this);
        e->full.connect([this](Egg* egg) { hatch(egg); }, this);
        // Added in team order, so the index in eggs is the team number; lookups throughout the
        // match count on that.
        eggs.push_back(e);
    }
    // Runes wait until the list is complete, so anything set_rune sets off can look up any team's
    // egg.
    for (int t = 0; t < team_count; ++t)
        if (start_runes[size_t(t)] != Defs::Rune::NONE)
            eggs[size_t(t)]->set_rune(int(start_runes[size_t(t)]));
}

void Match::_setup_ball() {
    // In other modes ball stays null, which is why kick_ball and on_goal test it.
    if (config->mode != Defs::Mode::BALL) return;
    // The middle cell may be blocked, so the nearest walkable one is taken.
    plat::Vec2i middle = map->nearest_walkable({map->width / 2, map->height / 2});
    ball = add_actor(std::make_unique<Ball>());
    ball->setup(map->to_world(middle));
    // kick_ball refuses to act while this pause is above zero.
    ball->pause_t = 1.0f;
    ball->goal.connect([this](int team) { on_goal(team); }, this);
}

void Match::_music_follow_eggs() {
    // Tension while team 0's or team 1's egg is carried (a third team's egg is not looked at).
    bool carried = false;
    for (size_t t = 0; t < std::min<size_t>(2, eggs.size()); ++t)
        carried = carried || eggs[t]->state == Egg::State::CARRIED;
    // Nothing is remembered between calls: the mood goes out each time, changed or not.
    events.emit(MatchEvents::MusicMood{carried});
}

void Match::drop_carried_egg(Unit* u, Vec3 at) {
    if (!u) return;
    Egg* egg = u->egg;
    // The unit's own pointer is preferred. Only when it is null are the eggs searched for a
    // carried one that names this unit as carrier.
    for (Egg* e : eggs)
        if (!egg && e->state == Egg::State::CARRIED && e->carrier == u) egg = e;
    if (egg) egg->drop(at);
    if (u->carry == Defs::Carry::EGG) u->set_carry(Defs::Carry::NONE);
}

void Match::deliver_shard(int team, Unit* u) {
    if (team < 0 || team >= int(eggs.size())) return;
    // The announcement below spells out this 25, so the two have to change together. A null u
    // still delivers, just without the message.
    eggs[size_t(team)]->add_energy(25.0f);
    events.emit(MatchEvents::Delivered{MatchEvents::Delivered::What::SHARD, team, _nest_at(team)});
    if (u && u == player) announce(Defs::t("Splitter abgeliefert! Energie +25"), Color::hex(SHARD_BLUE));
}

void Match::on_egg_taken(Egg* egg, Unit* u, bool from_home) {
    // Picking an egg up from the ground or catching a pass says nothing.
    if (!from_home || !egg || !u) return;
    Color col = team_color(u->team);
    events.emit(MatchEvents::EggTaken{egg, u});
    // Two messages for one theft: an alarm addressed to the owners and a cheer addressed to the
    // thief's team.
    announce(plat::format(Defs::t("ALARM! Das %s wurde gestohlen!"), Defs::egg_name(egg->team)), col, true,
             egg->team);
    announce(
        plat::format(Announcer::line(Announcer::Key::STEAL), Announcer::who(u), Defs::egg_name(egg->team)),
        col, true, u->team);
}

void Match::on_egg_dropped(Egg* egg) {
    if (!egg) return;
    announce(plat::format(Announcer::line(Announcer::Key::DROP), Defs::egg_name(egg->team)),
             team_light(egg->team));
}

void Match::on_egg_returned(Egg* egg, Unit* by) {
    // An egg that goes home by itself (left lying, or after a capture) is not announced.
    if (!egg || !by) return;
    announce(
        plat::format(Announcer::line(Announcer::Key::RETURN), Announcer::who(by), Defs::egg_name(egg->team)),
        team_color(egg->team));
}

void Match::capture(Egg* egg, Unit* carrier) {
    // The range check on teams also covers eggs below, as both lists hold one entry per team.
    if (!egg || !carrier || carrier->team < 0 || carrier->team >= int(teams.size())) return;
    const int t = carrier->team;
    const int score = ++teams[size_t(t)]->score;
    carrier->captures += 1;
    events.emit(MatchEvents::EggCaptured{t, egg->team, carrier});
    announce(
        plat::format(Announcer::line(Announcer::Key::CAPTURE), Defs::team_name(t), Defs::egg_name(egg->team)),
        team_color(t), true);
    if (carrier == player) _achieve("first_capture");
    events.emit(MatchEvents::Scored{t, MatchEvents::Scored::How::CAPTURE, score, carrier});
    // The stolen egg loses 25, the capturing team's egg gains 20, the rune shatters and it goes home.
    egg->settle_capture(eggs[size_t(t)]);
    // Comes last, so a deciding capture is already scored, announced and settled when the match
    // may end.
    _check_win();
}

void Match::hatch(Egg* egg) {
    if (!egg || !config) return;
    // No whelp means no change: nothing is listed, announced or awarded.
    Dragon* d = egg->hatch_whelp(config->team_size);
    if (!d) return;
    d->net_id = _new_net_id();
    d->expired.connect([this](Dragon* dr) { on_dragon_expired(dr); }, this);
    d->slain.connect([this](Dragon* dr, Combatant* killer) { on_dragon_slain(dr, killer); }, this);
    dragons.push_back(d);
    // _combatants is a separate list, so it must be rebuilt whenever dragons changes; otherwise
    // blasts and target searches would miss the whelp.
    _rebuild_combatants();

    events.emit(MatchEvents::Hatched{egg, d});
    announce(plat::format(Announcer::line(Announcer::Key::HATCH), Defs::egg_name(egg->team)),
             team_color(egg->team), true);
    if (egg->team == player_team && !demo) _achieve("hatch");
}

// The common end of an expired and a slain whelp. It leaves both lists first, then its egg is
// released, and only then does it vanish, so no list keeps a pointer to it.
void Match::_remove_dragon(Dragon* d) {
    if (!d) return;
    std::erase(dragons, d);
    _rebuild_combatants();
    if (d->egg) d->egg->end_whelp();
    d->vanish();
}

void Match::on_dragon_expired(Dragon* d) {
    if (!d) return;
    announce(plat::format(Defs::t("Das Drachenjunge von %s kehrt ins Ei zurück."), Defs::team_name(d->team)),
             team_light(d->team));
    _remove_dragon(d);
}

void Match::on_dragon_slain(Dragon* d, Combatant* killer) {
    if (!d) return;
    // The reward goes to the next team in the raid circle, whoever struck the last blow.
    const int rival = other(d->team);
    if (rival < int(eggs.size())) eggs[size_t(rival)]->add_energy(20.0f);
    events.emit(MatchEvents::DragonSlain{d, killer});
    announce(plat::format(Announcer::line(Announcer::Key::SLAY),
                          killer ? Announcer::who(killer) : std::string("?")),
             team_color(rival), true);
    if (killer) {
        // Counts for the killer alone; unlike a knocked-out unit, a whelp adds nothing to the
        // team's kills.
        killer->kills += 1;
        if (killer == player) {
            _achieve("dragon_slayer");
            GameServices::get().add_stat("dragons_slain", 1.0);
        }
    }
    // Last, because the lines above still read the whelp and pass it to listeners.
    _remove_dragon(d);
}

void Match::on_goal(int team) {
    if (team < 0 || team >= int(teams.size())) return;
    const int score = ++teams[size_t(team)]->score;
    // The ball's position is read before kickoff() restarts play, so the event marks where the
    // goal fell.
    events.emit(MatchEvents::Goal{team, ball != nullptr, ball ? ball->global_position() : Vec3(0.0f)});
    announce(plat::format(Defs::t("TOR für %s!"), Defs::team_name(team)), team_color(team), true);
    if (ball) ball->kickoff();
    events.emit(MatchEvents::Scored{team, MatchEvents::Scored::How::GOAL, score, nullptr});
    _check_win();
}

void Match::_bot_emote(Unit* u, int kind, float delay) {
    if (!u || !tree()) return;
    // The unit may be gone when the timer fires, so only a weak pointer is kept. Whether it is
    // alive and the match still running is checked then, not now.
    plat::Weak<Unit> who(u);
    tree()->create_timer(
        delay,
        [this, who, kind] {
            Unit* bot = who.get();
            if (bot && bot->alive && state == State::PLAYING) bot->emote(kind);
        },
        this, plat::Timer::Clock::GAME, plat::Node::ProcessMode::ALWAYS);
}
